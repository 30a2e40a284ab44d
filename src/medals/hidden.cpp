// The hidden gags placed in the scenes: five one-tap gags and the five-letter puzzle. They never
// touch the story timeline; their only lasting effect is their medal.
#include <array>
#include <string>
#include <vector>

#include "game.h"
#include "record/award.h"
#include "medals/medals.h"

namespace corv {
namespace {

// A one-tap gag: idle on frame 1, the gag from frame 2, and on its award frame the medal and a hold.
struct Gag {
  const char* clip;
  const char* button;  // its handler is the button's name followed by "Clicked"
  int awardFrame;
  Medal medal;
};

constexpr Gag kGags[] = {
    {"Butterfingers_518", "butterfingers", 18, Medal::Butterfingers},
    {"FirinLazerMoon_575", "shoop", 171, Medal::Shoop},
    {"GoldenBananaMain_748", "banana", 79, Medal::Banana},
    {"LOLROFLMEDALSSS_868", "rofl", 37, Medal::Rofl},
    {"ScoutBEEHH_545", "tf2", 31, Medal::Bee},
};

void bindGag(Binder& b, Game& g, const Gag& gag) {
  const std::string handler = std::string(gag.button) + "Clicked";
  auto clip = b.clip(gag.clip);
  clip.onFrame(
      Frame{1},
      [button = gag.button, handler](Clip& self) {
        self.stop();
        self.addHandler(button, handler);
      },
      Uses{{gag.button}});
  // The handler stays: a tap while the gag plays, or after it, starts it again.
  clip.handler(handler, [](Clip& self) { self.gotoAndPlay(Frame{2}); }, Uses{{gag.button}});
  clip.onFrame(Frame{gag.awardFrame}, [&g, gag](Clip& self) {
    awardMedal(g, gag.medal);
    self.stop();
  });
}

// The letter puzzle: one stage per frame, every button of a stage a right answer. A stage's
// letters get handlers only when it is entered and lose them all at the first tap, so the word
// can only be spelled forwards and a letter of an earlier stage does nothing.
constexpr const char* kPuzzle = "MedalMulan_693";
constexpr int kClosingFrame = 6;
constexpr int kHoldFrame = 66;

struct Letter {
  std::vector<std::string> buttons;
};

const std::array<Letter, 5>& puzzleStages() {
  static const std::array<Letter, 5> stages = {{
      {{"letterm1", "letterm2"}},
      {{"letteru1", "letteru2", "letteru3", "letteru4"}},
      {{"letterl1"}},
      {{"lettera1"}},
      {{"lettern1"}},
  }};
  return stages;
}

void bindPuzzle(Binder& b, Game& g) {
  auto clip = b.clip(kPuzzle);
  const auto& stages = puzzleStages();
  for (size_t i = 0; i < stages.size(); ++i) {
    const Letter& stage = stages[i];
    const Frame frame{static_cast<int32_t>(i + 1)};
    const bool last = i + 1 == stages.size();
    clip.onFrame(
        frame,
        [&stage](Clip& self) {
          self.stop();
          for (const auto& button : stage.buttons) self.addHandler(button, button + "Clicked");
        },
        Uses{stage.buttons});
    for (const auto& button : stage.buttons) {
      clip.handler(
          button + "Clicked",
          [&stage, frame, last](Clip& self) {
            for (const auto& x : stage.buttons) self.removeHandler(x, x + "Clicked");
            if (last) self.gotoAndPlay(Frame{kClosingFrame});
            else self.gotoAndStop(Frame{frame.value + 1});
          },
          Uses{stage.buttons});
    }
  }
  clip.onFrame(Frame{kClosingFrame}, [&g](Clip&) { awardMedal(g, Medal::Mulan); });
  clip.onFrame(Frame{kHoldFrame}, [](Clip& self) { self.stop(); });
}

}  // namespace

void bindHiddenMedals(Binder& b, Game& g) {
  for (const Gag& gag : kGags) bindGag(b, g, gag);
  bindPuzzle(b, g);
}

}  // namespace corv

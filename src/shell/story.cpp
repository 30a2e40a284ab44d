// The story's own frames: the choice screens (one piece of code over the table in labels.h, each
// on the frame of its entry label), the branch at 747, the end of the biggoron sequence, the
// monitor room's debug lines, the door-code screen, and the held frames where the timeline waits
// for the clip standing on it.
#include <algorithm>
#include <string>
#include <vector>

#include "game.h"
#include "record/award.h"
#include "record/keys.h"
#include "story/labels.h"
#include "shell/shell.h"

namespace corv {
namespace {

using namespace story;

Uses optionButtons(const ChoiceScreen& s) {
  Uses u;
  for (const auto& o : s.options)
    if (!o.button.empty()) u.buttons.emplace_back(o.button);
  return u;
}

void openOptions(Clip& self, const ChoiceScreen& s) {
  for (const auto& o : s.options)
    if (!o.button.empty()) self.addHandler(o.button, o.handler);
}

void closeOptions(Clip& self, const ChoiceScreen& s) {
  for (const auto& o : s.options)
    if (!o.button.empty()) self.removeHandler(o.button, o.handler);
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The content says which buttons a screen shows and in what order; the table says what each
// does. They must name the same buttons in the same order, so neither can drift from the other.
// A button the content lacks is the binder's to report (through the screen's Uses).
void checkOptionsAgainstContent(Binder& b, const ClipClass& story, const ChoiceScreen& s, int frame) {
  std::vector<std::string> shown, offered;
  for (const ButtonDef& def : story.buttons)
    if (def.covers(Frame{frame})) shown.push_back(def.name);
  for (const auto& o : s.options)
    if (!o.button.empty()) offered.emplace_back(o.button);
  if (shown == offered) return;
  const std::string screen = "choice screen \"" + std::string(s.entry) + "\" (frame " + std::to_string(frame) + ")";
  const std::string at = story.file + ": clips." + story.name + ".buttons";
  bool extra = false;
  for (const auto& name : shown)
    if (std::find(offered.begin(), offered.end(), name) == offered.end()) {
      b.problem(at, "button \"" + name + "\" stands on " + screen + ", which has no option for it");
      extra = true;
    }
  std::vector<std::string> sorted1 = shown, sorted2 = offered;
  std::sort(sorted1.begin(), sorted1.end());
  std::sort(sorted2.begin(), sorted2.end());
  if (!extra && sorted1 == sorted2)
    b.problem(at, screen + " shows its buttons in the order " + joined(shown) + ", but its options are " + joined(offered));
}

void bindChoiceScreens(Binder& b, Game& g, ClassBinder& timeline, const StoryFrames& frames) {
  for (const ChoiceScreen& s : kChoiceScreens) {
    if (frames.screen(s) > 0) checkOptionsAgainstContent(b, *timeline.cls(), s, frames.screen(s));
    const Uses uses = optionButtons(s);
    // The monitor room writes what the prison stretch left in the record before it offers its
    // options; the values help trace how a player got here.
    const bool monitorRoom = s.entry == "monitorroom";
    auto enter = [&g, &s, monitorRoom](Clip& self) {
      // Timed screens let play run on towards their timed-out fail screen.
      if (!s.timed()) self.stop();
      if (monitorRoom) {
        g.logValue(key::goronkey);
        g.logValue(key::policefree);
      }
      openOptions(self, s);
    };
    // A missing entry label is reported with the labels below; the screen then has no frame.
    if (frames.screen(s) > 0) timeline.onFrame(Frame{frames.screen(s)}, enter, uses);
    // One click per visit: every option of the screen is closed before play moves on.
    for (const Option& o : s.options) {
      if (o.button.empty()) continue;
      timeline.handler(
          std::string(o.handler),
          [&s, target = b.label(kStoryTimeline, o.label)](Clip& self) {
            closeOptions(self, s);
            self.gotoAndPlay(target);
          },
          uses);
    }
  }
}

void bindSpecialFrames(Binder& b, Game& g, ClassBinder& timeline) {
  timeline.onFrame(Frame{kBranchFrame},
                   [&g, biggoron = b.label(kStoryTimeline, "biggoron"), hallway = b.label(kStoryTimeline, "hallwayrun")](Clip& self) {
                     self.gotoAndPlay(g.record().is(key::goronok, 1) ? biggoron : hallway);
                   });

  // goronok stays 1: the door stays open (and the keypad stays away) until the data erase.
  struct Way {
    const char* button;
    const char* handler;
    const char* target;
  };
  static constexpr Way kBiggoronWays[] = {
      {"retry", "retryClicked", "hallwayrun"},
      {"returnstart", "returnstartClicked", "mainchoice"},
      {"menu", "menuClicked", "title"},
  };
  Uses ways;
  for (const auto& w : kBiggoronWays) ways.buttons.emplace_back(w.button);
  timeline.onFrame(
      Frame{kBiggoronEnd},
      [&g](Clip& self) {
        awardMedal(g, Medal::Biggoron);
        self.stop();
        for (const auto& w : kBiggoronWays) self.addHandler(w.button, w.handler);
      },
      ways);
  for (const auto& w : kBiggoronWays)
    timeline.handler(
        w.handler, [target = b.label(kStoryTimeline, w.target)](Clip& self) { self.gotoAndPlay(target); }, ways);

  // The door-code screen shows the code the keypad expects, so learning it here is real.
  std::string code;
  if (const ClipClass* keypad = b.content().find("CodeEnterScene_642")) {
    if (auto it = keypad->data.find("code"); it != keypad->data.end()) code = it->second;
    else b.problem(keypad->file + ": clips.CodeEnterScene_642.data", "the door-code screen shows data \"code\", which the keypad lacks");
  }
  const Uses secret{{"secretback"}, {"doorcode"}};
  timeline.onFrame(
      Frame{kDoorCodeScreen},
      [code](Clip& self) {
        self.stop();
        self.setText("doorcode", code);
        self.addHandler("secretback", "secretbackClicked");
      },
      secret);
  // codelearn waits in the open record for the next store, like every story flag.
  timeline.handler(
      "secretbackClicked",
      [&g, bfinal = b.label(kStoryTimeline, "bfinal")](Clip& self) {
        self.removeHandler("secretback", "secretbackClicked");
        g.record().set(key::codelearn, 1);
        self.gotoAndPlay(bfinal);
      },
      {{"secretback"}});
}

void bindHeldFrames(Binder& b, ClassBinder& timeline, const StoryFrames& frames) {
  for (size_t i = 0; i < kHeldClips.size(); ++i)
    if (frames.held[i] == 0)
      b.problem(timeline.cls()->file + ": clips." + timeline.cls()->name + ".children",
                "the story holds on the frame of clip " + std::string(kHeldClips[i]) + ", which is not placed on it");
  for (int f : frames.heldFrames()) timeline.onFrame(Frame{f}, [](Clip& self) { self.stop(); });
}

}  // namespace

void bindStory(Binder& b, Game& g) {
  auto timeline = b.clip(kStoryTimeline);
  if (!timeline.cls()) return;  // reported by the binder
  const StoryFrames frames = findFrames(*timeline.cls());
  bindChoiceScreens(b, g, timeline, frames);
  bindSpecialFrames(b, g, timeline);
  bindHeldFrames(b, timeline, frames);
  // Every label play is sent to must be on the timeline; the story check says where each leads.
  for (const auto& l : kStoryLabels) b.label(kStoryTimeline, l.label);
}

}  // namespace corv

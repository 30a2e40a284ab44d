// The door keypad: the code-entry button on the boardroom screen and the keypad itself, four
// stages of one digit each, one row of twelve buttons per stage. The door code is content data
// on the keypad, so the screen that teaches it and the keypad read the same digits.
#include <algorithm>
#include <array>
#include <string>

#include "game.h"
#include "interactive/interactive.h"
#include "record/keys.h"

namespace corv {
namespace {

constexpr const char* kOpener = "CodeOpener_623";
constexpr const char* kKeypad = "CodeEnterScene_642";

// One digit of the code per stage, in the order the player enters them. A stage's frame holds
// with its row live; its label's animation runs into the next stage's frame (after the last,
// into the door opening).
struct KeypadStage {
  char row;
  Frame frame;
  const char* label;
};

constexpr auto kStages = std::to_array<KeypadStage>({
    {'c', Frame{1}, "num1"},
    {'d', Frame{11}, "num2"},
    {'b', Frame{22}, "num3"},
    {'a', Frame{31}, "num4"},
});

constexpr std::array kKeys = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'x', 'v'};

constexpr Frame kDoorOpens{133};
constexpr Frame kWrongEnds{152};

std::vector<std::string> rowButtons(char row) {
  std::vector<std::string> names;
  for (char k : kKeys) names.push_back(std::string{row, k});
  return names;
}

}  // namespace

std::string doorCode(const Content& content) {
  const ClipClass* keypad = content.find(kKeypad);
  if (!keypad) return {};
  auto it = keypad->data.find("code");
  return it == keypad->data.end() ? std::string{} : it->second;
}

void bindKeypad(Binder& b, Game& g) {
  const Label codeenter = b.label(kStoryTimeline, "codeenter");
  const Label boardroom = b.label(kStoryTimeline, "boardroomchoice");

  // The opener offers its button only to a player who has learned the code and not yet used it.
  auto opener = b.clip(kOpener);
  opener.onFrame(Frame{1}, [&g](Clip& self) {
    self.stop();
    const Record& r = g.record();
    if (r.is(key::codelearn, 1) && !r.is(key::goronok, 1)) self.gotoAndPlay(Frame{3});
  });
  opener.onFrame(
      Frame{3},
      [](Clip& self) {
        self.stop();
        self.addHandler("codeenter", "codeenterClicked");
      },
      Uses{{"codeenter"}});
  opener.handler(
      "codeenterClicked",
      [&g, codeenter](Clip& self) {
        g.stage().stopAllSounds();
        self.root().gotoAndPlay(codeenter);
      },
      Uses{{"codeenter"}});

  const std::string code = doorCode(b.content());
  const bool codeOk = code.size() == kStages.size() &&
                      std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (b.content().find(kKeypad) && !codeOk)
    b.problem(b.content().find(kKeypad)->file + ": clips." + kKeypad + ".data",
              "the keypad's \"code\" must be " + std::to_string(kStages.size()) + " digits, one per stage");

  auto keypad = b.clip(kKeypad);
  const Label wrong = b.label(kKeypad, "wrong");
  for (size_t i = 0; i < kStages.size(); ++i) {
    const KeypadStage& s = kStages[i];
    const Uses row{rowButtons(s.row), {}};
    keypad.onFrame(
        s.frame,
        [row](Clip& self) {
          self.stop();
          for (const auto& button : row.buttons) self.addHandler(button, button + "Clicked");
        },
        row);
    const Label next = b.label(kKeypad, s.label);
    const char digit = codeOk ? code[i] : '\0';
    for (char k : kKeys) {
      // The whole row goes quiet on the first tap, so one tap is one step of the code.
      keypad.handler(
          std::string{s.row, k} + "Clicked",
          [row, target = k == digit ? next : wrong](Clip& self) {
            for (const auto& button : row.buttons) self.removeHandler(button, button + "Clicked");
            self.gotoAndPlay(target);
          },
          row);
    }
  }
  // The flag waits in memory for the record's next store, as every story flag does.
  keypad.onFrame(kDoorOpens, [&g, boardroom](Clip& self) {
    self.stop();
    g.record().set(key::goronok, 1);
    self.root().gotoAndPlay(boardroom);
  });
  // A wrong key at any stage starts the whole code again.
  keypad.onFrame(kWrongEnds, [](Clip& self) { self.gotoAndPlay(Frame{1}); });
}

}  // namespace corv

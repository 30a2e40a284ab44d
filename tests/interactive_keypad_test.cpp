// The door keypad: when the boardroom offers the code-entry button, how taps move the keypad
// through its four stages (checked against a model of the code after every tap), that only the
// live row answers, and what the right code leaves in the record and the story.
#include <optional>

#include "interactive/interactive.h"
#include "record/keys.h"
#include "interactive_support.h"

namespace corv {
namespace {

constexpr const char* kKeypad = "CodeEnterScene_642";
constexpr const char* kOpener = "CodeOpener_623";
constexpr int kBoardroom = 2643;  // the "boardroomchoice" screen, carrying the opener
constexpr int kKeypadHeld = 2679;  // the held frame carrying the keypad

// Entry order of the stages: the row each one listens on and the frame it holds on.
constexpr char kRows[] = {'c', 'd', 'b', 'a'};
constexpr int kStageFrames[] = {1, 11, 22, 31};

std::string code() { return doorCode(test::builtIn()); }

// The rows whose buttons have handlers now, as letters in row order.
std::string liveRows(test::Run& run) {
  std::string rows;
  for (char r : {'a', 'b', 'c', 'd'}) {
    int live = 0;
    for (char k : std::string("0123456789xv"))
      if (!run.handlersOf(std::string{r, k}).empty()) ++live;
    if (live == 12) rows += r;
    else if (live) rows += '?';  // a row half live is a fault of its own
  }
  return rows;
}

void openKeypad(test::Run& run) {
  run.toTitle();
  test::showHeld(run, kKeypadHeld);
  ASSERT_NE(test::untilHeld(run, kKeypad), nullptr);
}

TEST(CodeOpener, OffersTheKeypadOnlyBetweenLearningTheCodeAndUsingIt) {
  struct Case {
    std::optional<double> codelearn, goronok;
    bool offered;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false},  // a fresh record
      {0, std::nullopt, false},
      {1, 1, false},
      {1, std::nullopt, true},
      {1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "codelearn " << (c.codelearn ? *c.codelearn : -1) << ", goronok "
                                    << (c.goronok ? *c.goronok : -1));
    test::Run run;
    run.toTitle();
    if (c.codelearn) run.record().set("codelearn", *c.codelearn);
    if (c.goronok) run.record().set("goronok", *c.goronok);
    test::showHeld(run, kBoardroom);
    run.frames(3);
    EXPECT_EQ(test::frameOf(run, kOpener), c.offered ? 3 : 1);
    EXPECT_EQ(!run.handlersOf("codeenter").empty(), c.offered);
  }
}

TEST(CodeOpener, TapStopsEverySoundBeforeTheStoryGoesToTheKeypad) {
  test::Run run;
  run.toTitle();
  run.record().set("codelearn", 1);
  test::showHeld(run, 2126);  // a battle, whose theme loops on after it leaves
  run.frames(2);
  test::showHeld(run, kBoardroom);
  run.untilTappable("codeenter", 10);
  ASSERT_FALSE(run.stage().sounds().empty());
  run.trace.clear();
  run.tap("codeenter");
  EXPECT_TRUE(run.stage().sounds().empty());
  const auto& ev = run.trace.events;
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[0]["event"], "stopsounds");
  EXPECT_EQ(ev[1]["event"], "jump");
  EXPECT_EQ(ev[1]["clip"], "root");
  EXPECT_EQ(ev[1]["to"], "codeenter");
}

// Every sequence is played tap by tap; after each tap the keypad must hold on the stage a plain
// model of the code gives (right digit: next stage; anything else: stage 1), with only that
// stage's row live.
TEST(Keypad, EachTapMovesToTheStageTheCodeGives) {
  const std::string c = code();
  ASSERT_EQ(c.size(), 4u);
  auto right = [&](int s) { return std::string{kRows[s], c[s]}; };
  auto wrongDigit = [&](int s) { return std::string{kRows[s], c[s] == '0' ? '1' : '0'}; };
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"x at stage 1", {"cx"}},
      {"a wrong digit at stage 1", {wrongDigit(0)}},
      {"v at stage 2", {right(0), "dv"}},
      {"x at stage 3", {right(0), right(1), "bx"}},
      {"v at stage 4", {right(0), right(1), right(2), "av"}},
      {"three right, a wrong fourth", {right(0), right(1), right(2), wrongDigit(3)}},
      {"wrong, then right from the start", {right(0), wrongDigit(1), right(0), right(1), right(2)}},
  };
  for (const auto& [name, taps] : cases) {
    SCOPED_TRACE(name);
    test::Run run;
    openKeypad(run);
    const RecordValues before = run.record().values();
    const size_t storesBefore = test::count(run.trace, "store");
    int stage = 0;
    for (const auto& t : taps) {
      SCOPED_TRACE("tap " + t);
      stage = t == right(stage) ? stage + 1 : 0;
      run.tap(t);
      run.frames(1);  // the keypad moves off its stage
      const Clip* k = test::untilHeld(run, kKeypad, 400);
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(k->currentFrame().value, kStageFrames[stage]);
      EXPECT_EQ(liveRows(run), std::string(1, kRows[stage]));
    }
    EXPECT_EQ(run.record().values(), before) << "a wrong key writes nothing";
    EXPECT_EQ(test::count(run.trace, "store"), storesBefore);
  }
}

TEST(Keypad, ButtonsOfRowsThatAreNotLiveDoNothing) {
  const std::string c = code();
  test::Run run;
  openKeypad(run);
  for (int stage = 0; stage < 4; ++stage) {
    SCOPED_TRACE(testing::Message() << "stage " << stage + 1);
    run.trace.clear();
    for (int other = 0; other < 4; ++other)
      if (other != stage) run.tap(std::string{kRows[other], c[stage]});  // the tempting digit, wrong row
    run.frames(5);
    EXPECT_TRUE(run.trace.of("jump").empty());
    EXPECT_EQ(test::frameOf(run, kKeypad), kStageFrames[stage]);
    run.tap(std::string{kRows[stage], c[stage]});
    if (stage < 3) {
      run.frames(1);
      test::untilHeld(run, kKeypad, 400);
    }
  }
}

TEST(Keypad, TheRightCodeOpensTheDoorInMemoryAndBackInTheBoardroomOffersNothing) {
  const std::string c = code();
  test::Run run;
  openKeypad(run);
  run.record().set("codelearn", 1);
  for (int s = 0; s < 4; ++s) {
    run.untilTappable(std::string{kRows[s], c[s]}, 400);
    run.tap(std::string{kRows[s], c[s]});
  }
  run.trace.clear();
  run.untilLabel("boardroomchoice", 400);
  EXPECT_TRUE(run.record().is("goronok", 1));
  EXPECT_TRUE(run.trace.of("store").empty());
  const auto stored = run.store->readStored(std::string(kRecordName));
  EXPECT_TRUE(!stored || !stored->contains("goronok")) << "the flag waits for the next store";
  run.frames(3);
  EXPECT_EQ(test::findClip(run, kKeypad), nullptr);
  EXPECT_EQ(test::frameOf(run, kOpener), 1);
  EXPECT_FALSE(run.onScreen("codeenter"));
}

}  // namespace
}  // namespace corv

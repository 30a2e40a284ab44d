// The power room: where each switch leads, that the choices wait through the idle loop, that the
// animal noise gives its medal once and returns to loop B with all four switches, that a second
// tap while a switch's animation plays does nothing, and the way back from both fail screens.
#include "interactive_support.h"

namespace corv {
namespace {

constexpr int kPowerVent = 3643;  // the held frame carrying MEPower
constexpr const char* kPower = "MEPowerScene_699";
constexpr const char* kChoices = "MEChoices_700";
const char* const kSwitches[] = {"botright", "midright", "topright", "midleft"};

std::vector<std::string> jumpsOf(const test::MemoryTrace& t, const std::string& clip) {
  std::vector<std::string> to;
  for (const auto& e : t.of("jump"))
    if (e["clip"] == clip && e["to"].is_string()) to.push_back(e["to"]);
  return to;
}

bool allSwitchesLive(test::Run& run) {
  for (const char* s : kSwitches)
    if (run.handlersOf(s).empty()) return false;
  return true;
}

void enterPowerRoom(test::Run& run) {
  run.toTitle();
  test::showHeld(run, kPowerVent);
  run.untilTappable("botright", 200);
}

TEST(PowerRoom, TheSwitchesWaitThroughTheIdleLoop) {
  test::Run run;
  enterPowerRoom(run);
  const Clip* choices = test::findClip(run, kChoices);
  run.frames(600);  // loop A wraps more than twice
  EXPECT_EQ(test::findClip(run, kChoices), choices) << "the same choices, not a new clip";
  const int f = test::frameOf(run, kPower);
  EXPECT_TRUE(f >= 20 && f <= 239) << f;
  EXPECT_TRUE(allSwitchesLive(run));
}

TEST(PowerRoom, EachSwitchSendsThePowerSceneToItsOutcomeOnce) {
  struct Case {
    const char* tapped;
    const char* powerLabel;
    const char* storyLabel;  // where the story goes, or nullptr for staying in the room
  };
  const Case cases[] = {
      {"botright", "nohelp", "menohelp"},
      {"midright", "powerreroute", "mepowerreroute"},
      {"topright", "poweroff", "meoff"},
      {"midleft", "animalnoise", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tapped);
    test::Run run;
    enterPowerRoom(run);
    run.trace.clear();
    run.tap(c.tapped);
    for (const char* other : kSwitches) run.tap(other);  // while the switch's animation plays
    run.frames(30);
    for (const char* other : kSwitches) {
      if (run.onScreen(other)) run.tap(other);
    }
    EXPECT_EQ(jumpsOf(run.trace, "root/MEPower"), std::vector<std::string>{c.powerLabel});
    EXPECT_EQ(test::findClip(run, kChoices), nullptr) << "the switches leave with the idle loop";
    if (c.storyLabel) {
      for (int i = 0; i < 400 && jumpsOf(run.trace, "root").empty(); ++i) run.frames(1);
      EXPECT_EQ(jumpsOf(run.trace, "root"), std::vector<std::string>{c.storyLabel});
    } else {
      run.untilTappable("botright", 200);
      EXPECT_TRUE(jumpsOf(run.trace, "root").empty());
    }
  }
}

TEST(PowerRoom, TheAnimalNoiseTwiceGivesOneMedalAndBothTimesReturnsToLoopB) {
  test::Run run;
  enterPowerRoom(run);
  run.trace.clear();
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(testing::Message() << "animal noise " << time);
    run.tap("midleft");
    run.frames(1);
    run.untilTappable("midleft", 400);
    const int f = test::frameOf(run, kPower);
    EXPECT_TRUE(f >= 276 && f <= 502) << f;
    EXPECT_TRUE(allSwitchesLive(run));
    EXPECT_EQ(test::count(run.trace, "banner"), 1u);
    EXPECT_EQ(test::count(run.trace, "store"), 1u);
    EXPECT_TRUE(run.record().is("animalach", 1));
  }
  // Rerouting from loop B works as from loop A.
  run.trace.clear();
  run.tap("midright");
  for (int i = 0; i < 400 && jumpsOf(run.trace, "root").empty(); ++i) run.frames(1);
  EXPECT_EQ(jumpsOf(run.trace, "root"), std::vector<std::string>{"mepowerreroute"});
}

TEST(PowerRoom, TheRerouteGoesOnToTheFinalHall) {
  test::Run run;
  enterPowerRoom(run);
  run.tap("midright");
  run.untilLabel("afinal", 2000);
  EXPECT_TRUE(run.record().is("totalfails", 0));
}

TEST(PowerRoom, RetryFromBothFailScreensReturnsToTheIdleLoopWithAllSwitches) {
  for (const char* tapped : {"botright", "topright"}) {
    SCOPED_TRACE(tapped);
    test::Run run;
    enterPowerRoom(run);
    run.tap(tapped);
    run.untilTappable("retry", 2000);
    run.trace.clear();
    run.tap("retry");
    EXPECT_EQ(jumpsOf(run.trace, "root"), std::vector<std::string>{"powervent"});
    run.untilTappable("botright", 400);
    const int f = test::frameOf(run, kPower);
    EXPECT_TRUE(f >= 20 && f <= 239) << f;
    EXPECT_TRUE(allSwitchesLive(run));
  }
}

}  // namespace
}  // namespace corv

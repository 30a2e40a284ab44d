// The menu battles: every losing command ends on its own fail screen and key and retries to the
// battle choice; the winning command awards its own medal once and always leaves for "aftervg";
// the second battle's load bar never plays a command by itself.
#include "interactive_support.h"
#include "record/keys.h"

namespace corv {
namespace {

// Plays both battles from the title, taps a command and reads the outcome from the record, the
// clips on show and the trace of events. The trace is cleared just before a step whose jumps,
// banners or stores matter, since jumped finds a match anywhere in what the trace holds. Losing
// and winning commands have a test each, and a third leaves the menu untouched to see that nothing
// moves.
constexpr int kFFVI = 2126;        // held frames carrying the battles
constexpr int kEarthbound = 2134;

// Both clip and target must match exactly.
bool jumped(const test::MemoryTrace& t, const std::string& clip, const std::string& to) {
  for (const auto& e : t.of("jump"))
    if (e["clip"] == clip && e["to"] == to) return true;
  return false;
}

TEST(Battles, EachLosingCommandEndsOnItsOwnFailScreenAndRetriesToTheBattleChoice) {
  struct Case {
    int battle;
    const char* command;
    const char* failScreen;
    const char* key;
  };
  const Case cases[] = {
      {kEarthbound, "bash", "FAILEBBash_451", "ebbash"},  {kEarthbound, "psi", "FAILEBPSI_456", "ebpsi"},
      {kEarthbound, "defend", "FAILEBDefend_452", "ebdefend"}, {kFFVI, "fight", "FAILFFVIFight_402", "ffattack"},
      {kFFVI, "blitz", "FAILFFVIBlitz_412", "ffblitz"},     {kFFVI, "magic", "FAILFFVIMagic_421", "ffmagic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    test::Run run;
    run.toTitle();
    test::showHeld(run, c.battle);
    run.untilTappable(c.command, 400);
    run.tap(c.command);
    run.untilTappable("retry", 2000);
    EXPECT_NE(test::findClip(run, c.failScreen), nullptr);
    // Goes through every fail flag, so a command that set a second one would be caught: after
    // "bash" only ebbash may be 1.
    for (std::string_view k : kFailFlags) EXPECT_EQ(run.record().is(k, 1), k == c.key) << k;
    EXPECT_TRUE(run.record().is("uniquefails", 1));
    EXPECT_TRUE(run.record().is("ebach", 0) && run.record().is("ffach", 0));
    // Leaves only what the retry tap causes for the jump check.
    run.trace.clear();
    run.tap("retry");
    EXPECT_TRUE(jumped(run.trace, "root", "vgbattles"));
  }
}

TEST(Battles, WinningAwardsOnlyThatBattlesMedalOnceAndAlwaysLeavesForAftervg) {
  struct Case {
    int battle;
    const char* command;
    const char* medal;
    const char* banner;
    const char* otherMedal;
  };
  const Case cases[] = {
      {kEarthbound, "goods", "ebach", "EB", "ffach"},
      {kFFVI, "tools", "ffach", "FF", "ebach"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // One Run serves both visits, so the second win meets the record left by the first; a fresh
    // Run would award the medal again.
    test::Run run;
    run.toTitle();
    for (int visit = 1; visit <= 2; ++visit) {
      SCOPED_TRACE(testing::Message() << "win " << visit);
      test::showHeld(run, c.battle);
      run.untilTappable(c.command, 400);
      run.trace.clear();
      run.tap(c.command);
      // Steps a frame at a time and stops at the jump, or gives up after 2000 frames.
      for (int i = 0; i < 2000 && !jumped(run.trace, "root", "aftervg"); ++i) run.frames(1);
      EXPECT_TRUE(jumped(run.trace, "root", "aftervg"));
      const auto banners = run.trace.of("banner");
      if (visit == 1) {
        // Must be an ASSERT, because the next line reads the first banner.
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0]["label"], c.banner);
        EXPECT_EQ(test::count(run.trace, "store"), 1u);
      } else {
        // The second win still has to leave for "aftervg", but without a banner or a store.
        EXPECT_TRUE(banners.empty());
        EXPECT_EQ(test::count(run.trace, "store"), 0u);
      }
      EXPECT_TRUE(run.record().is(c.medal, 1));
      EXPECT_TRUE(run.record().is(c.otherMedal, 0));
      EXPECT_TRUE(run.record().is("totalfails", 0)) << "a win is no failure";
    }
  }
}

TEST(Battles, TheFilledLoadBarMovesNoBattle) {
  test::Run run;
  run.toTitle();
  test::showHeld(run, kFFVI);
  run.trace.clear();
  const Clip* bar = test::untilHeld(run, "FFVILoadBar_372", 200);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->currentFrame().value, 60);
  const Clip* battle = test::untilHeld(run, "FFVIScene_368", 200);
  ASSERT_NE(battle, nullptr);
  // Time for a stray command to start after the bar has filled.
  run.frames(300);
  EXPECT_EQ(test::frameOf(run, "FFVIScene_368"), 89) << "the battle waits on its menu for a tap";
  EXPECT_TRUE(run.trace.of("jump").empty());
  // Live handlers show that the battle is waiting for a choice and has not merely stopped.
  EXPECT_FALSE(run.handlersOf("tools").empty());
}

}  // namespace
}  // namespace corv

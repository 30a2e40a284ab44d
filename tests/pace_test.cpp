// The host's frame clock and the player's pause and hurry, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <vector>

#include "host/pace.h"
#include "support/harness.h"

namespace corv {
namespace {

using Nanos = FrameClock::Nanos;
constexpr Nanos kPeriod = 1'000'000'000LL / 24;

TEST(FrameClock, PlaysAtTheFrameRateAndDropsWhatAStallLeavesBeyondTheCatchUp) {
  struct Case {
    const char* what;
    std::vector<Nanos> waits;  // wall time between calls
    std::vector<int> due;      // frames due at each call
  };
  const Case cases[] = {
      {"steady frames", {kPeriod, kPeriod, kPeriod}, {1, 1, 1}},
      {"half periods add up", {kPeriod / 2, kPeriod / 2 + 1, kPeriod / 2}, {0, 1, 0}},
      {"a short stall is caught up", {3 * kPeriod}, {3}},
      {"a long stall plays only the catch-up", {100 * kPeriod, kPeriod}, {FrameClock::kMaxCatchUp, 1}},
      {"after a long stall nothing more is owed", {100 * kPeriod + kPeriod / 2, kPeriod / 2 - 1},
       {FrameClock::kMaxCatchUp, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Nanos t = 1000;
    FrameClock clock(24, t);
    for (size_t i = 0; i < c.waits.size(); ++i) {
      t += c.waits[i];
      EXPECT_EQ(clock.due(t), c.due[i]) << "call " << i;
    }
  }
}

TEST(FrameClock, PauseStopsTheClockAndResumingGoesOnWhereItWas) {
  Nanos t = 0;
  FrameClock clock(24, t);
  t += kPeriod / 2;
  clock.setPaused(true, t);
  t += 50 * kPeriod;
  EXPECT_EQ(clock.due(t), 0);
  clock.setPaused(false, t);
  EXPECT_EQ(clock.due(t + kPeriod / 2 - 1), 0) << "the half period before the pause still counts";
  EXPECT_EQ(clock.due(t + kPeriod / 2), 1);
  EXPECT_EQ(clock.nextAt(), t + kPeriod / 2 + kPeriod);
}

TEST(FrameClock, HurryPlaysFourFramesAPeriod) {
  Nanos t = 0;
  FrameClock clock(24, t);
  clock.setSpeed(4, t);
  EXPECT_EQ(clock.due(t += kPeriod), 4);
  EXPECT_EQ(clock.due(t += (kPeriod + 3) / 4), 1);
  EXPECT_EQ(clock.nextAt(), t + kPeriod / 4);
}

// Every event the game reports, in order: jumps, stores, banners, sounds stopped.
std::vector<nlohmann::ordered_json> eventsOf(test::Run& r) { return r.trace.events; }

TEST(Pacer, HurryPlaysEveryFrameInOrderAndDropsTo1xWhenAButtonComesAlive) {
  // Two games from the same seed to the same point; one then watches at 1x, one holds hurry.
  test::Run plain, hurried;
  for (test::Run* r : {&plain, &hurried}) {
    r->toTitle();
    r->tap("playbutton");
    r->untilTappable("skipbutton");
    r->tap("skipbutton");
    r->untilTappable("earpiece");
    r->tap("earpiece");
    r->trace.clear();
  }
  ASSERT_FALSE(hurried.session->anyTappable()) << "the scene after the choice has nothing to tap";
  const uint64_t from = hurried.session->frame();

  Nanos t = 0;
  Pacer pacer(*hurried.session, t);
  pacer.holdHurry(true, t);
  int calls = 0, hurriedCalls = 0;
  while (!hurried.session->anyTappable()) {
    ASSERT_LT(calls, 2000) << "never reached a screen with something to tap";
    const bool fast = pacer.hurrying();
    t += kPeriod;
    const int n = pacer.run(t);
    ++calls;
    if (fast) ++hurriedCalls;
    EXPECT_EQ(n, fast ? Pacer::kHurrySpeed : 1) << "a whole period plays 4 frames in hurry, else 1";
    // The twin plays the same frames one at a time: the same frame numbers, the same events.
    for (int i = 0; i < n; ++i) plain.session->step();
    ASSERT_EQ(plain.session->frame(), hurried.session->frame());
    ASSERT_EQ(plain.root().currentFrame(), hurried.root().currentFrame());
    ASSERT_EQ(eventsOf(plain).size(), eventsOf(hurried).size());
  }
  EXPECT_EQ(eventsOf(plain), eventsOf(hurried)) << "every script ran as it does at 1x";
  EXPECT_GT(hurriedCalls, 20) << "the scene was played in hurry";
  EXPECT_GT(hurried.session->frame() - from, static_cast<uint64_t>(3 * calls)) << "faster than 1x overall";

  // The choice screen: its buttons have their handlers and play is back at 1x, hurry still held.
  EXPECT_FALSE(hurried.handlersOf("vacuum").empty());
  EXPECT_TRUE(pacer.hurryHeld());
  EXPECT_FALSE(pacer.hurrying());
  EXPECT_EQ(pacer.run(t += kPeriod), 1);
  EXPECT_EQ(pacer.run(t += 10 * kPeriod), FrameClock::kMaxCatchUp);
}

TEST(Pacer, WhilePausedNoFramePlaysAndResumingGoesOnFromTheSameFrame) {
  test::Run r;
  r.toTitle();
  r.tap("playbutton");
  Nanos t = 0;
  Pacer pacer(*r.session, t);
  EXPECT_EQ(pacer.run(t += kPeriod), 1);
  const uint64_t at = r.session->frame();
  pacer.setPaused(true, t);
  pacer.holdHurry(true, t);
  EXPECT_EQ(pacer.run(t += 100 * kPeriod), 0);
  EXPECT_EQ(r.session->frame(), at);
  pacer.setPaused(false, t);
  pacer.holdHurry(false, t);
  EXPECT_EQ(pacer.run(t += kPeriod), 1);
  EXPECT_EQ(r.session->frame(), at + 1);
}

// A returning player, with the ads of a player started plainly: the splash, the title, Play, and
// Skip as soon as it is offered, and the first decision is there within 15 seconds of play.
TEST(Pacer, AReturningPlayerReachesTheFirstDecisionWithin15Seconds) {
  test::Run r(test::builtIn(), "offline");
  r.session->start();
  r.untilTappable("playbutton");
  r.tap("playbutton");
  r.untilTappable("skipbutton");
  r.tap("skipbutton");
  r.untilTappable("stickyhand");
  EXPECT_LE(r.session->frame(), static_cast<uint64_t>(15 * r.session->content().frameRate));
}

}  // namespace
}  // namespace corv

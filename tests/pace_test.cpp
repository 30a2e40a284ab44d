// The host's frame clock and the player's pause and hurry, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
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


// The buttons that answer a tap now, by their last name.
std::set<std::string> liveButtons(test::Run& r) {
  std::set<std::string> names;
  for (const auto& it : r.session->display().items)
    if (it.kind == DisplayItem::Kind::Button && it.hasHandlers()) {
      const std::string p = r.session->pathOf(it);
      names.insert(p.substr(p.rfind('/') + 1));
    }
  return names;
}

// Holds hurry from where play stands until the pacer drops back to 1x; what it passed on the way.
struct Hurried {
  std::set<std::string> passed;  // buttons that answered during frames played at 4x
  int fastFrames = 0;
  bool stoppedWaiting = false;
};
Hurried hurryFrom(test::Run& r, Nanos& t) {
  Hurried h;
  Pacer pacer(*r.session, t);
  pacer.holdHurry(true, t);
  for (int calls = 0; calls < 3000; ++calls) {
    const bool fast = pacer.hurrying();
    const int n = pacer.run(t += kPeriod);
    if (!fast) break;
    h.fastFrames += n;
    if (!r.session->waitsForPlayer())
      for (const auto& b : liveButtons(r)) h.passed.insert(b);
    if (!pacer.hurrying()) {
      h.stoppedWaiting = r.session->waitsForPlayer() && !pacer.canHurry();
      break;
    }
  }
  return h;
}

TEST(Pacer, HurryPlaysPastBonusButtonsAndStopsWherePlayWaitsForThePlayer) {
  // One way through: the intro (its skip), a scene with a gag, a timed window, a lost battle.
  struct Leg {
    const char* what;
    const char* tap;                // tapped before hurry is held
    std::vector<std::string> past;  // bonus buttons hurried past on the way
    const char* waitsAt;            // a button live where hurry stopped
  };
  const Leg legs[] = {
      {"the intro, past its skip", "playbutton", {"skipbutton"}, "cannonball"},
      {"the cannonball scene, past its gag", "cannonball", {"butterfingers"}, "chair"},
      {"to the timed window while the story plays", "chair", {}, "eject"},
      {"on through the timed choices", "eject", {}, "beans"},
  };
  test::Run r;
  r.toTitle();
  Nanos t = 0;
  for (const auto& leg : legs) {
    SCOPED_TRACE(leg.what);
    r.tap(leg.tap);
    const Hurried h = hurryFrom(r, t);
    EXPECT_GT(h.fastFrames, 20) << "played in hurry";
    EXPECT_TRUE(h.stoppedWaiting);
    for (const auto& b : leg.past) EXPECT_TRUE(h.passed.count(b)) << b << " was hurried past";
    EXPECT_TRUE(liveButtons(r).count(leg.waitsAt)) << "stopped where " << leg.waitsAt << " answers";
  }
}

TEST(Pacer, HurryStopsOnTheFailScreensFrameThatEnablesItsButtons) {
  test::Run r;
  r.toTitle();
  for (const char* b : {"playbutton", "skipbutton", "cannonball", "chair", "eject", "beans", "rocketjump", "dirk"}) {
    r.untilTappable(b);
    r.tap(b);
  }
  r.untilTappable("fight");
  r.tap("fight");
  Nanos t = 0;
  const Hurried h = hurryFrom(r, t);
  EXPECT_TRUE(h.stoppedWaiting);
  ASSERT_TRUE(liveButtons(r).count("retry"));
  const Clip* fail = nullptr;
  for (const auto& it : r.session->display().items)
    if (it.kind == DisplayItem::Kind::Button && it.clip && r.session->pathOf(it).ends_with("/retry")) fail = it.clip;
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(fail->cls().kind, "fail");
  EXPECT_EQ(fail->currentFrame().value, 9) << "the frame that gives the fail screen its buttons";
}

TEST(Pacer, HurryOnceLetsGoWherePlayWaitsAndCannotStartThere) {
  test::Run r;
  r.toTitle();
  Nanos t = 0;
  Pacer pacer(*r.session, t);
  EXPECT_FALSE(pacer.canHurry()) << "the title waits for the player";
  pacer.hurryOnce(t);
  EXPECT_FALSE(pacer.hurryHeld()) << "nothing to hurry while play waits";
  r.tap("playbutton");
  pacer.run(t += kPeriod);
  EXPECT_TRUE(pacer.canHurry()) << "the intro plays by itself";
  pacer.hurryOnce(t);
  int fast = 0;
  for (int i = 0; i < 3000 && !r.session->waitsForPlayer(); ++i) fast += pacer.run(t += kPeriod) > 1;
  EXPECT_GT(fast, 20);
  EXPECT_TRUE(r.session->waitsForPlayer());
  EXPECT_FALSE(pacer.hurryHeld()) << "let go at the first choice";
  EXPECT_EQ(pacer.run(t += kPeriod), 1);
}

TEST(Pacer, EveryBonusClipIsAClassOfTheContent) {
  for (std::string_view name : Session::bonusClips())
    EXPECT_NE(test::builtIn().find(name), nullptr) << name;
}

}  // namespace
}  // namespace corv

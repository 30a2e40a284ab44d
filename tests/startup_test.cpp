// Start-up and the title: the advertisement gate's paths, the title buttons, the record's
// load-or-seed rule at every title visit, and focus setting the volume.
#include <gtest/gtest.h>

#include "record/keys.h"
#include "support/harness.h"

namespace corv {
namespace {



std::vector<std::string> adCalls(const test::MemoryTrace& t) {
  std::vector<std::string> calls;
  for (const auto& e : t.of("ad")) {
    std::string c = e["call"];
    if (e.contains("notification")) c += " " + e["notification"].get<std::string>();
    calls.push_back(c);
  }
  return calls;
}

const std::vector<std::string> kFullGate = {
    "isSupported", "initialize", "subscribe failedToReceive", "subscribe dismissed", "request",
    "subscribe received", "isReady"};

Frame labelFrame(const std::string& l) { return *test::builtIn().root().label(l); }

TEST(AdGate, EachPathLeadsWhereItShouldWithExactlyItsCalls) {
  struct Case {
    const char* name;
    const char* mode;
    std::vector<std::string> notifications;  // delivered once play waits on frame 10
    std::vector<std::string> calls;
    bool reachesTitle;
    bool interstitialShown;
  };
  auto withShow = kFullGate;
  withShow.push_back("show");
  const std::vector<Case> cases = {
      {"not supported", "none", {}, {"isSupported"}, true, false},
      {"failed to receive", "offline", {}, kFullGate, true, false},
      {"received then dismissed", "scripted", {"received", "dismissed"}, withShow, true, true},
      {"received, not an interstitial", "scripted", {"received-other"}, kFullGate, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Run run(test::builtIn(), c.mode);
    run.session->start();
    run.frames(170);
    bool showingBeforeDismiss = false;
    for (const auto& n : c.notifications) {
      AdService& ads = run.session->ads();
      if (n == "dismissed") {
        showingBeforeDismiss = ads.showing();
        EXPECT_NE(run.root().currentFrame(), labelFrame("title")) << "the title only after the ad closes";
        run.session->tap("ad/close");
        run.stage().deliver([&] { ads.deliver(AdNotification::Dismissed); });
      } else {
        run.stage().deliver([&] { ads.deliver(AdNotification::Received, n == "received"); });
      }
    }
    run.frames(10);
    EXPECT_EQ(adCalls(run.trace), c.calls);
    const bool atTitle = run.root().currentFrame() == Frame{18};
    EXPECT_EQ(atTitle, c.reachesTitle) << "stands on " << run.root().currentFrame().value;
    if (!c.reachesTitle) {
      EXPECT_EQ(run.root().currentFrame(), Frame{10});
    }
    EXPECT_EQ(showingBeforeDismiss, c.interstitialShown);
    const auto logs = run.trace.of("log");
    EXPECT_EQ(logs.size(), c.interstitialShown ? 1u : 0u);
    if (!logs.empty()) {
      EXPECT_EQ(logs[0]["text"], "Interstitial has loaded");
    }
  }
}

TEST(AdGate, TheHouseAdArrivesAfterItsDelayAndTheTitleComesOnlyAfterItIsClosed) {
  test::Run run(test::builtIn(), "house");
  run.session->start();
  run.frames(400);
  EXPECT_TRUE(run.session->ads().showing());
  EXPECT_EQ(run.root().currentFrame(), Frame{10});
  // Nothing under the ad can be tapped.
  EXPECT_FALSE(run.session->tapAt(480, 300));
  ASSERT_TRUE(run.session->tap("ad/close"));
  EXPECT_FALSE(run.session->ads().showing());
  EXPECT_EQ(run.root().currentFrame(), labelFrame("title"));  // the dismissal arrives right after the tap
  run.untilFrame(18, 10);
}

TEST(Title, OneTapIsOneJumpAndEveryVisitEnablesTheButtonsAgain) {
  test::Run run;
  run.toTitle();
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    run.trace.clear();
    // Two quick taps on two title buttons, with no frame between them.
    run.tap("medalsbutton");
    run.session->tap("root/creditsbutton");
    const auto jumps = run.trace.of("jump");
    ASSERT_FALSE(jumps.empty());
    EXPECT_EQ(jumps[0]["to"], "medals");
    for (const auto& j : jumps) EXPECT_NE(j["to"], "creditsmenu");
    // Back to the title: the frame runs again and the buttons work again.
    run.jump("title");
    run.frames(8);
    EXPECT_EQ(run.root().currentFrame(), Frame{18});
    EXPECT_EQ(run.handlersOf("playbutton"), (std::vector<std::string>{"playbuttonClicked"}));
  }
}

TEST(Record, FirstLaunchSeedsEveryCounterAndFlagInMemoryAndStoresNothing) {
  test::Run run;
  run.toTitle();
  const Record& r = run.record();
  EXPECT_EQ(r.values().size(), kSeededKeys.size());
  for (auto k : kSeededKeys) EXPECT_TRUE(r.is(k, 0)) << k;
  for (auto k : kStoryFlags) EXPECT_FALSE(r.has(k)) << k;
  EXPECT_FALSE(run.ownStore.readStored(std::string(kRecordName)));
  EXPECT_TRUE(run.trace.of("store").empty());
}

TEST(Record, StoredValuesSurviveEveryTitleVisitAndOnlyMissingKeysAreSeeded) {
  MemoryStore store;
  // A record written before some keys existed, with a key the game does not know.
  store.put(std::string(kRecordName), {{"laserfail", 1}, {"totalfails", 7}, {"oldkey", 3}, {"goronok", 1}});
  test::Run run(store);
  run.toTitle();
  for (int visit = 0; visit < 3; ++visit) {
    run.jump("title");
    run.frames(8);
  }
  const Record& r = run.record();
  EXPECT_TRUE(r.is("laserfail", 1));
  EXPECT_TRUE(r.is("totalfails", 7));
  EXPECT_TRUE(r.is("oldkey", 3));
  EXPECT_TRUE(r.is("goronok", 1));
  EXPECT_TRUE(r.is("uniquefails", 0));
  EXPECT_EQ(r.values().size(), kSeededKeys.size() + 2);
  // The copies took the stored values; the intro picks start at 0 at every visit.
  EXPECT_EQ(run.game().state.copies[2 + 0], 1);  // laserfail is the first fail flag
  EXPECT_EQ(run.game().state.intro, (std::array<double, 3>{0, 0, 0}));
}

TEST(Focus, LosingFocusSilencesEverySoundAndRegainingRestoresIt) {
  test::Run run;
  run.session->start();
  run.frames(3);  // the splash's jingle is playing
  ASSERT_FALSE(run.stage().sounds().empty());
  run.session->focus(false);
  EXPECT_EQ(run.stage().volume(), 0);
  run.session->focus(false);  // a second loss changes nothing
  EXPECT_EQ(run.stage().volume(), 0);
  run.untilTappable("playbutton");
  run.tap("playbutton");
  run.frames(5);  // sounds that start while out of focus play at the same volume 0
  EXPECT_EQ(run.stage().volume(), 0);
  run.session->focus(true);
  EXPECT_EQ(run.stage().volume(), 1);
  const auto volumes = run.trace.of("volume");
  ASSERT_EQ(volumes.size(), 2u);  // one event per change, none for the repeated loss
  EXPECT_EQ(volumes[0]["value"], 0);
  EXPECT_EQ(volumes[1]["value"], 1);
  // Focus stores nothing and moves play nowhere.
  EXPECT_TRUE(run.trace.of("store").empty());
}

}  // namespace
}  // namespace corv

// The fail screens on the built-in content: the counting step and its store, the inert buttons
// before it, the four ways back, the milestone medals, the ball-and-chain screen and FAILBG_214.
// A screen is shown by stopping the story timeline on the frame that carries it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tables/fail_table.h"
#include "record/keys.h"
#include "support/harness.h"

namespace corv {
namespace {

using Play = test::Run;  // inside a TEST, Run names testing::Test::Run
using test::onStage;
using test::placeOf;
using test::show;
using test::stored;

// Master of fails comes with the last distinct screen: as many as the table has rows.
constexpr double kAll = kFailScreens.size();

// Plays until the screen stands on frame n.
void toFrame(Play& r, Clip& screen, int n) { r.frames(n - screen.currentFrame().value); }

std::vector<std::string> banners(const Play& r) {
  std::vector<std::string> out;
  for (const auto& e : r.trace.of("banner")) out.push_back(e["label"]);
  return out;
}

// The fail screens are the clips the content makes from its FailScreen template: each has one
// row, each row its own flag.
TEST(FailTable, EveryFailScreenOfTheContentHasOneRowWithAFlagOfItsOwn) {
  std::ifstream in(std::string(CORVANTILE_SOURCE_DIR) + "/content/fails.json");
  const auto file = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(file.is_discarded());
  std::set<std::string> screens;
  for (const auto& [name, clip] : file["clips"].items())
    if (clip.value("template", "") == "FailScreen") screens.insert(name);
  ASSERT_FALSE(screens.empty()) << "fails.json makes its screens from the FailScreen template";

  std::set<std::string> rows, keys;
  for (const FailScreenRow& row : kFailScreens) {
    EXPECT_TRUE(rows.insert(std::string(row.cls)).second) << row.cls << " has two rows";
    EXPECT_TRUE(keys.insert(std::string(row.key)).second) << row.key << " counts two screens";
  }
  EXPECT_EQ(rows, screens);
}

TEST(FailScreen, FirstVisitCountsBothAndStoresThenASecondVisitCountsOnlyTheTotal) {
  Play r;
  r.toTitle();
  Clip* screen = &show(r, "FAILAcid_620");
  toFrame(r, *screen, 8);
  EXPECT_EQ(r.record().get("totalfails"), 0);
  EXPECT_TRUE(r.trace.of("store").empty());

  r.frames(1);  // frame 9: the counting step
  EXPECT_EQ(r.record().get("totalfails"), 1);
  EXPECT_EQ(r.record().get("uniquefails"), 1);
  EXPECT_EQ(r.record().get("acidfail"), 1);
  EXPECT_EQ(r.trace.of("store").size(), 1u);
  EXPECT_EQ(stored(r, "totalfails"), 1);
  EXPECT_EQ(stored(r, "uniquefails"), 1);
  EXPECT_EQ(stored(r, "acidfail"), 1);
  EXPECT_EQ(r.handlersOf("retry"), std::vector<std::string>{"retrybuttonClicked"});

  r.trace.clear();
  screen = &show(r, "FAILAcid_620");  // a new visit starts afresh at frame 1
  EXPECT_TRUE(r.handlersOf("retry").empty());
  toFrame(r, *screen, 9);
  EXPECT_EQ(r.record().get("totalfails"), 2);
  EXPECT_EQ(r.record().get("uniquefails"), 1);
  EXPECT_EQ(r.record().get("acidfail"), 1);
  EXPECT_EQ(stored(r, "totalfails"), 2);
  EXPECT_EQ(r.trace.of("store").size(), 1u);  // a visit that counts nothing new still stores
  EXPECT_TRUE(banners(r).empty());
}

// Counting and holding frames differ on two screens; the clip plays until its hold frame.
TEST(FailScreen, CountsOnItsCountingFrameAndHoldsOnItsHoldFrame) {
  struct Case {
    const char* cls;
    const char* key;
    int counting, hold;
  } cases[] = {
      {"FAILAcid_620", "acidfail", 9, 25},
      {"FAILDEB_974", "debfail", 9, 34},
      {"FAILUnknown_979", "unknownfail", 39, 65},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.cls);
    Play r;
    r.toTitle();
    Clip& screen = show(r, row.cls);
    toFrame(r, screen, row.counting - 1);
    EXPECT_EQ(r.record().get("totalfails"), 0);
    EXPECT_TRUE(r.handlersOf("menubutton").empty());
    r.frames(1);
    EXPECT_EQ(r.record().get("totalfails"), 1);
    EXPECT_EQ(r.record().get(row.key), 1);
    EXPECT_FALSE(r.handlersOf("menubutton").empty());
    toFrame(r, screen, row.hold - 1);
    EXPECT_TRUE(screen.isPlaying());
    r.frames(1);
    EXPECT_EQ(screen.currentFrame(), Frame{row.hold});
    EXPECT_FALSE(screen.isPlaying());
    r.frames(30);
    EXPECT_EQ(screen.currentFrame(), Frame{row.hold});
    EXPECT_EQ(r.record().get("totalfails"), 1);
  }
}

TEST(FailScreen, ATapBeforeTheCountingFrameDoesNothing) {
  Play r;
  r.toTitle();
  Clip& screen = show(r, "FAILAcid_620");
  const Frame story = r.root().currentFrame();
  toFrame(r, screen, 5);
  r.trace.clear();
  for (const char* b : {"menubutton", "returnstart", "stepback", "retry"}) r.tap(b);
  EXPECT_TRUE(r.trace.of("jump").empty());
  EXPECT_EQ(r.root().currentFrame(), story);
  EXPECT_EQ(onStage(r, "FAILAcid_620"), &screen);
  EXPECT_EQ(r.record().get("totalfails"), 0);
  toFrame(r, screen, 9);  // the visit goes on as if untouched
  EXPECT_EQ(r.record().get("totalfails"), 1);
}

// Each way back is one jump to its label; no sound stop and no store.
TEST(FailScreen, EachButtonJumpsToItsLabelWithoutStoppingSoundsOrStoring) {
  // "topchoice" offered the acid; "mainchoice" is the decision before it.
  struct Case {
    const char* button;
    std::string_view label;
  } cases[] = {{"menubutton", "title"}, {"returnstart", "mainchoice"}, {"stepback", "mainchoice"}, {"retry", "topchoice"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Play r;
    r.toTitle();
    Clip& screen = show(r, "FAILAcid_620");
    toFrame(r, screen, 12);  // counted, not yet holding: the tap leaves at once
    ASSERT_TRUE(screen.isPlaying());
    const std::string path = r.pathOf(c.button);
    ASSERT_FALSE(path.empty());
    r.trace.clear();
    r.tap(c.button);
    auto jumps = r.trace.of("jump");
    ASSERT_FALSE(jumps.empty());
    EXPECT_EQ(jumps[0]["clip"], "root");
    EXPECT_EQ(jumps[0]["to"], std::string(c.label));
    EXPECT_EQ(jumps[0]["play"], true);
    EXPECT_EQ(r.root().currentFrame(), *r.stage().content().root().label(c.label));
    EXPECT_TRUE(r.trace.of("stopsounds").empty());
    EXPECT_TRUE(r.trace.of("store").empty());
    EXPECT_EQ(r.record().get("totalfails"), 1);  // counted and stored before the tap
    EXPECT_EQ(stored(r, "totalfails"), 1);
  }
}

// Two quick taps on two buttons of one screen: only the first jumps.
TEST(FailScreen, OneTapIsOneJump) {
  Play r;
  r.toTitle();
  Clip& screen = show(r, "FAILBallnChain_597");
  toFrame(r, screen, 25);
  std::vector<std::string> paths;
  for (const char* b : {"menubutton", "returnstart", "stepback", "retry", "musickrank"}) paths.push_back(r.pathOf(b));
  r.trace.clear();
  r.stage().deliver([&] {
    r.stage().tap(paths[3]);  // retry
    for (const auto& p : paths) r.stage().tap(p);
  });
  EXPECT_EQ(r.trace.of("jump").size(), 1u);
  EXPECT_TRUE(r.trace.of("open").empty());
}

struct MilestoneCase {
  const char* name;
  double unique, total, flag;          // before the visit
  double masterfailach, failpoach;     // before the visit
  std::vector<std::string> banners;    // in order
  double masterAfter, failpoAfter;
  size_t stores;
};

TEST(FailScreen, MilestonesAreAwardedOnExactlyEveryScreenDistinctAndOneHundredFailures) {
  const MilestoneCase cases[] = {
      {"last distinct and 100th together", kAll - 1, 99, 0, 0, 0, {"masteroffails", "failpocalypse"}, 1, 1, 3},
      {"last distinct only", kAll - 1, 50, 0, 0, 0, {"masteroffails"}, 1, 0, 2},
      {"100th only, a screen seen before", 20, 99, 1, 0, 0, {"failpocalypse"}, 0, 1, 2},
      {"101st failure", 20, 100, 1, 0, 0, {}, 0, 0, 1},
      {"99th failure", 20, 98, 0, 0, 0, {}, 0, 0, 1},
      {"last but one distinct", kAll - 2, 50, 0, 0, 0, {}, 0, 0, 1},
      {"both met, both already earned", kAll - 1, 99, 0, 1, 1, {}, 1, 1, 1},
      {"back at all on a seen screen, not yet earned", kAll, 120, 1, 0, 0, {"masteroffails"}, 1, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play r;
    r.toTitle();
    Record& rec = r.record();
    rec.set("uniquefails", c.unique);
    rec.set("totalfails", c.total);
    rec.set("acidfail", c.flag);
    rec.set("masterfailach", c.masterfailach);
    rec.set("failpoach", c.failpoach);
    Clip& screen = show(r, "FAILAcid_620");
    r.trace.clear();
    toFrame(r, screen, 9);
    EXPECT_EQ(banners(r), c.banners);
    EXPECT_EQ(r.trace.of("store").size(), c.stores);
    EXPECT_EQ(stored(r, "masterfailach"), c.masterAfter);
    EXPECT_EQ(stored(r, "failpoach"), c.failpoAfter);
    EXPECT_EQ(stored(r, "totalfails"), c.total + 1);
    if (!c.banners.empty()) {
      const Clip* ach = r.root().child("ach");
      ASSERT_TRUE(ach);
      EXPECT_EQ(ach->currentFrame(), r.game().bannerLabels.at(c.banners.back()).frame);
    }
  }
}

TEST(FailScreen, BallnChainAwardsWinnarOnFrameOneAndCountsOnFrameNine) {
  Play r;
  r.toTitle();
  r.trace.clear();
  Clip* screen = &show(r, "FAILBallnChain_597");
  EXPECT_EQ(banners(r), std::vector<std::string>{"winnar"});
  EXPECT_EQ(stored(r, "winnarach"), 1);
  EXPECT_EQ(stored(r, "totalfails"), 0);  // awarded before anything is counted
  EXPECT_TRUE(r.handlersOf("musickrank").empty());
  toFrame(r, *screen, 9);
  EXPECT_EQ(stored(r, "totalfails"), 1);
  EXPECT_EQ(stored(r, "ballnchainfail"), 1);
  EXPECT_EQ(r.handlersOf("musickrank"), std::vector<std::string>{"musickrankClicked"});

  r.trace.clear();
  screen = &show(r, "FAILBallnChain_597");  // later visits only count
  toFrame(r, *screen, 9);
  EXPECT_TRUE(banners(r).empty());
  EXPECT_EQ(r.trace.of("store").size(), 1u);
  EXPECT_EQ(r.record().get("totalfails"), 2);
}

TEST(FailScreen, BallnChainMilestoneBannerReplacesWinnar) {
  Play r;
  r.toTitle();
  r.record().set("uniquefails", kAll - 1);
  r.record().set("totalfails", 99);
  r.trace.clear();
  Clip& screen = show(r, "FAILBallnChain_597");
  toFrame(r, screen, 9);
  EXPECT_EQ(banners(r), (std::vector<std::string>{"winnar", "masteroffails", "failpocalypse"}));
  for (const char* k : {"winnarach", "masterfailach", "failpoach"}) EXPECT_EQ(stored(r, k), 1) << k;
  EXPECT_EQ(r.root().child("ach")->currentFrame(), r.game().bannerLabels.at("failpocalypse").frame);
}

TEST(FailScreen, MusicKrankOpensItsPageOnEveryTapAndChangesNothingElse) {
  Play r;
  r.toTitle();
  Clip& screen = show(r, "FAILBallnChain_597");
  toFrame(r, screen, 25);
  const RecordValues before = r.record().values();
  const auto handlersBefore = r.handlersOf("retry");
  r.trace.clear();
  for (int i = 0; i < 3; ++i) r.tap("musickrank");
  const auto opens = r.trace.of("open");
  ASSERT_EQ(opens.size(), 3u);
  for (const auto& o : opens) EXPECT_EQ(o["url"], "https://example.org/corvantile/music/krank");
  EXPECT_EQ(r.browser.opened.size(), 3u);
  EXPECT_TRUE(r.trace.of("jump").empty());
  EXPECT_TRUE(r.trace.of("store").empty());
  EXPECT_TRUE(r.trace.of("banner").empty());
  EXPECT_EQ(r.record().values(), before);
  EXPECT_EQ(r.record().get("musicach"), 0);  // not the credits' music medal
  EXPECT_EQ(onStage(r, "FAILBallnChain_597"), &screen);
  EXPECT_EQ(screen.currentFrame(), Frame{25});
  EXPECT_EQ(r.handlersOf("retry"), handlersBefore);
  EXPECT_EQ(r.handlersOf("musickrank"), std::vector<std::string>{"musickrankClicked"});
}

// FAILBG_214 stands on the title and runs only the checks, each time the title is shown.
TEST(FailMilestoneClip, AwardsOnTheTitleFromTheStoredCountersAndCountsNothing) {
  struct Case {
    const char* name;
    RecordValues device;
    std::vector<std::string> banners;
  } cases[] = {
      {"all distinct, medal missing", {{"uniquefails", kAll}, {"totalfails", 70}, {"masterfailach", 0}}, {"masteroffails"}},
      {"one hundred, medal missing", {{"uniquefails", 10}, {"totalfails", 100}, {"failpoach", 0}}, {"failpocalypse"}},
      {"all distinct, medal earned", {{"uniquefails", kAll}, {"totalfails", 70}, {"masterfailach", 1}}, {}},
      {"past one hundred", {{"uniquefails", 10}, {"totalfails", 101}, {"failpoach", 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play r;
    r.ownStore.put(std::string(kRecordName), c.device);
    r.toTitle();
    EXPECT_EQ(banners(r), c.banners);
    EXPECT_EQ(r.trace.of("store").size(), c.banners.size());  // only inside an award
    EXPECT_EQ(r.record().get("uniquefails"), c.device.at("uniquefails"));
    EXPECT_EQ(r.record().get("totalfails"), c.device.at("totalfails"));
    r.frames(20);  // it runs once per showing of the title, not on every frame
    EXPECT_EQ(banners(r), c.banners);
  }
}

TEST(FailScreen, AFailedStoreKeepsTheCountsInMemoryAndPlayGoesOn) {
  FailingStore store;
  Play r(store);
  r.toTitle();
  store.failAll(true);
  r.record().set("uniquefails", kAll - 1);
  r.record().set("totalfails", 99);
  Clip& screen = show(r, "FAILAcid_620");
  r.trace.clear();
  toFrame(r, screen, 9);
  EXPECT_EQ(r.record().get("totalfails"), 100);
  EXPECT_EQ(r.record().get("uniquefails"), kAll);
  EXPECT_EQ(r.record().get("acidfail"), 1);
  EXPECT_EQ(r.record().get("masterfailach"), 1);
  EXPECT_EQ(r.record().get("failpoach"), 1);
  EXPECT_EQ(banners(r), (std::vector<std::string>{"masteroffails", "failpocalypse"}));
  for (const auto& s : r.trace.of("store")) EXPECT_EQ(s["ok"], false);
  EXPECT_NE(stored(r, "totalfails"), 100);
  toFrame(r, screen, 25);
  EXPECT_FALSE(screen.isPlaying());
  r.tap("retry");
  EXPECT_EQ(r.root().currentFrame(), *r.stage().content().root().label("topchoice"));

  // Set in memory, so the medals are not awarded again while the game runs.
  store.failAll(false);
  r.trace.clear();
  r.record().set("uniquefails", kAll - 1);
  r.record().set("acidfail", 0);
  Clip& again = show(r, "FAILAcid_620");
  toFrame(r, again, 9);
  EXPECT_TRUE(banners(r).empty());
  EXPECT_EQ(stored(r, "totalfails"), 101);
  EXPECT_EQ(stored(r, "masterfailach"), 1);
}

}  // namespace
}  // namespace corv

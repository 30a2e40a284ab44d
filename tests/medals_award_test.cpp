// awardMedal on the built-in content: the flag is tested first, the record stored before the
// banner plays, nothing happens for a medal already earned, and the banner keeps no queue.
#include <gtest/gtest.h>

#include "medals/award.h"
#include "progress/keys.h"
#include "support/harness.h"

namespace corv {
namespace {

using Play = test::Run;  // inside a TEST, Run names testing::Test::Run
using test::stored;

// The events of interest, in order: "store" and "banner:<label>".
std::vector<std::string> awardTrace(const Play& r) {
  std::vector<std::string> out;
  for (const auto& e : r.trace.events) {
    if (e["event"] == "store") out.push_back("store");
    if (e["event"] == "banner") out.push_back("banner:" + e["label"].get<std::string>());
  }
  return out;
}

void award(Play& r, std::string_view key, std::string_view banner) {
  r.stage().deliver([&] { awardMedal(r.game(), key, banner); });
}

Frame bannerFrame(Play& r) { return r.root().child("ach")->currentFrame(); }
Frame labelFrame(Play& r, std::string_view banner) { return r.game().bannerLabels.at(std::string(banner)).frame; }

TEST(AwardMedal, EveryMedalIsSetStoredAndThenAnnounced) {
  Play r;
  r.toTitle();
  for (const Medal& m : kMedals) {
    SCOPED_TRACE(std::string(m.key));
    r.trace.clear();
    award(r, m.key, m.banner);
    EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", "banner:" + std::string(m.banner)}));
    EXPECT_EQ(r.record().get(m.key), 1);
    EXPECT_EQ(stored(r, m.key), 1);
    EXPECT_EQ(bannerFrame(r), labelFrame(r, m.banner));
  }
}

TEST(AwardMedal, AFlagThatIsNotExactlyZeroCountsAsEarned) {
  for (double value : {1.0, 2.0, 0.5, -1.0}) {
    SCOPED_TRACE(value);
    Play r;
    r.toTitle();
    r.record().set("gapiach", value);
    const Frame idle = bannerFrame(r);
    r.trace.clear();
    award(r, "gapiach", "GAPI");
    EXPECT_TRUE(awardTrace(r).empty());
    EXPECT_EQ(r.record().get("gapiach"), value);
    EXPECT_EQ(bannerFrame(r), idle);
  }
}

TEST(AwardMedal, TwoAwardsInOneScriptStoreBothAndTheBannerEndsOnTheLater) {
  Play r;
  r.toTitle();
  r.trace.clear();
  r.stage().deliver([&] {
    awardMedal(r.game(), "masterfailach", "masteroffails");
    awardMedal(r.game(), "failpoach", "failpocalypse");
  });
  EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", "banner:masteroffails", "store", "banner:failpocalypse"}));
  EXPECT_EQ(stored(r, "masterfailach"), 1);
  EXPECT_EQ(stored(r, "failpoach"), 1);
  EXPECT_EQ(bannerFrame(r), labelFrame(r, "failpocalypse"));
}

TEST(AwardMedal, ALaterAwardCutsShortASegmentStillPlaying) {
  Play r;
  r.toTitle();
  award(r, "ebach", "EB");
  r.frames(3);
  ASSERT_EQ(bannerFrame(r).value, labelFrame(r, "EB").value + 3);
  award(r, "ffach", "FF");
  EXPECT_EQ(bannerFrame(r), labelFrame(r, "FF"));
}

TEST(AwardMedal, AFailedStoreLeavesTheMedalEarnedInMemory) {
  FailingStore store;
  Play r(store);
  r.toTitle();
  store.failAll(true);
  r.trace.clear();
  award(r, "roflach", "rofl");
  EXPECT_EQ(r.record().get("roflach"), 1);
  EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", "banner:rofl"}));
  EXPECT_EQ(r.trace.of("store")[0]["ok"], false);
  r.trace.clear();
  award(r, "roflach", "rofl");  // not awarded a second time while the game runs
  EXPECT_TRUE(awardTrace(r).empty());
}

// The erase sets the flag back to 0; the medal is then earned again, banner included.
TEST(AwardMedal, AMedalSetBackToZeroIsEarnedAgain) {
  Play r;
  r.toTitle();
  award(r, "kreditach", "kredit");
  r.frames(200);
  r.record().set("kreditach", 0);
  r.trace.clear();
  award(r, "kreditach", "kredit");
  EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", "banner:kredit"}));
  EXPECT_EQ(bannerFrame(r), labelFrame(r, "kredit"));
}

}  // namespace
}  // namespace corv

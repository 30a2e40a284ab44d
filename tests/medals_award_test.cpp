// awardMedal on the built-in content: the flag is tested first, the record stored before the
// banner plays, nothing happens for a medal already earned, and the banner keeps no queue.
#include <gtest/gtest.h>

#include <iterator>

#include "record/award.h"
#include "record/keys.h"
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

void award(Play& r, Medal m) {
  r.stage().deliver([&] { awardMedal(r.game(), m); });
}

Frame bannerFrame(Play& r) { return r.root().child("ach")->currentFrame(); }
Frame labelFrame(Play& r, std::string_view banner) { return r.game().bannerLabels.at(std::string(banner)).frame; }

// Written out here, not read from the medal table, so a wrong key or banner in a row fails.
struct Expected {
  Medal medal;
  const char* key;
  const char* banner;
};
constexpr Expected kExpected[] = {
    {Medal::Gapi, "gapiach", "GAPI"},
    {Medal::Pbt, "pbtach", "PBT"},
    {Medal::Rpe, "rpeach", "RPE"},
    {Medal::Rbh, "rbhach", "RBH"},
    {Medal::MasterOfFails, "masterfailach", "masteroffails"},
    {Medal::Failpocalypse, "failpoach", "failpocalypse"},
    {Medal::Eb, "ebach", "EB"},
    {Medal::Ff, "ffach", "FF"},
    {Medal::Mulan, "mulanach", "mulan"},
    {Medal::Butterfingers, "butterfingersach", "butterfingers"},
    {Medal::Bee, "beeach", "bee"},
    {Medal::Shoop, "shoopach", "shoop"},
    {Medal::Kredit, "kreditach", "kredit"},
    {Medal::Music, "musicach", "music"},
    {Medal::Biggoron, "biggoronach", "biggoron"},
    {Medal::Banana, "bananaach", "banana"},
    {Medal::Winnar, "winnarach", "winnar"},
    {Medal::Animal, "animalach", "animal"},
    {Medal::Rofl, "roflach", "rofl"},
};

TEST(AwardMedal, EveryMedalIsSetStoredAndThenAnnounced) {
  static_assert(std::size(kExpected) == kMedals.size());
  Play r;
  r.toTitle();
  for (const Expected& m : kExpected) {
    SCOPED_TRACE(m.key);
    r.trace.clear();
    award(r, m.medal);
    EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", std::string("banner:") + m.banner}));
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
    award(r, Medal::Gapi);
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
    awardMedal(r.game(), Medal::MasterOfFails);
    awardMedal(r.game(), Medal::Failpocalypse);
  });
  EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", "banner:masteroffails", "store", "banner:failpocalypse"}));
  EXPECT_EQ(stored(r, "masterfailach"), 1);
  EXPECT_EQ(stored(r, "failpoach"), 1);
  EXPECT_EQ(bannerFrame(r), labelFrame(r, "failpocalypse"));
}

TEST(AwardMedal, ALaterAwardCutsShortASegmentStillPlaying) {
  Play r;
  r.toTitle();
  award(r, Medal::Eb);
  r.frames(3);
  ASSERT_EQ(bannerFrame(r).value, labelFrame(r, "EB").value + 3);
  award(r, Medal::Ff);
  EXPECT_EQ(bannerFrame(r), labelFrame(r, "FF"));
}

TEST(AwardMedal, AFailedStoreLeavesTheMedalEarnedInMemory) {
  FailingStore store;
  Play r(store);
  r.toTitle();
  store.failAll(true);
  r.trace.clear();
  award(r, Medal::Rofl);
  EXPECT_EQ(r.record().get("roflach"), 1);
  EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", "banner:rofl"}));
  EXPECT_EQ(r.trace.of("store")[0]["ok"], false);
  r.trace.clear();
  award(r, Medal::Rofl);  // not awarded a second time while the game runs
  EXPECT_TRUE(awardTrace(r).empty());
}

// The erase sets the flag back to 0; the medal is then earned again, banner included.
TEST(AwardMedal, AMedalSetBackToZeroIsEarnedAgain) {
  Play r;
  r.toTitle();
  award(r, Medal::Kredit);
  r.frames(200);
  r.record().set("kreditach", 0);
  r.trace.clear();
  award(r, Medal::Kredit);
  EXPECT_EQ(awardTrace(r), (std::vector<std::string>{"store", "banner:kredit"}));
  EXPECT_EQ(bannerFrame(r), labelFrame(r, "kredit"));
}

}  // namespace
}  // namespace corv

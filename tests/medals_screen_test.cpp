// The medals screen: both counters as plain decimals, the icons deciding once when their page
// creates them, the arrows between the pages and the way back to the title.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game.h"
#include "record/award.h"
#include "record/keys.h"
#include "support/harness.h"

namespace corv::test {
namespace {

using Play = corv::test::Run;

std::string fieldText(Play& run, const char* field) {
  const Clip* screen = findClip(run, "MedalsScreen_85");
  if (!screen) return "<no screen>";
  const TextInstance* t = screen->text(field);
  return t ? t->text : "<no field>";
}

void openMedals(Play& run) {
  run.toTitle();
  run.tap("medalsbutton");
  run.untilTappable("rightarrow", 200);
}

TEST(MedalsScreen, FreshRecordShowsZerosAndNothingEarned) {
  Play run;
  openMedals(run);
  EXPECT_EQ(fieldText(run, "total"), "0");
  EXPECT_EQ(fieldText(run, "unique"), "0");
  std::set<std::string> seen;
  for (int page = 1; page <= 2; ++page) {
    run.frames(30);  // an icon that decided wrongly would have moved by now
    for (const MedalRow& m : kMedals) {
      const Clip* icon = findClip(run, m.icon);
      if (!icon) continue;
      SCOPED_TRACE(std::string(m.icon));
      EXPECT_EQ(icon->currentFrame().value, 1);
      EXPECT_FALSE(icon->isPlaying());
      seen.insert(std::string(m.icon));
    }
    if (page == 1) run.tap("rightarrow");
  }
  EXPECT_EQ(seen.size(), kMedals.size());
}

// Only exactly 1 shows earned; the device may hold anything under a medal key.
TEST(MedalsScreen, IconsShowEarnedOnlyForExactlyOne) {
  Play run;
  struct Case {
    std::string_view icon;
    double value;
    bool earned;
  };
  const Case cases[] = {
      {"MedalGAPI_96", 1, true},      {"MedalPBT_97", 2, false},      {"MedalRPE_98", 0.5, false},
      {"MedalRBH_99", -1, false},     {"MedalEB_87", 1.0000001, false}, {"MedalFF_88", 0, false},
      {"MedalBeh_93", 1, true},       {"MedalPun_113", 1, true},      {"MedalFake_114", 3, false},
  };
  RecordValues device{{"totalfails", 1234567}, {"uniquefails", 42}};
  for (const auto& c : cases)
    for (const MedalRow& m : kMedals)
      if (m.icon == c.icon) device[std::string(m.key)] = c.value;
  run.ownStore.put(std::string(kRecordName), device);
  openMedals(run);
  EXPECT_EQ(fieldText(run, "total"), "1234567");
  EXPECT_EQ(fieldText(run, "unique"), "42");
  run.frames(5);
  for (int page = 1; page <= 2; ++page) {
    for (const auto& c : cases) {
      const Clip* icon = findClip(run, c.icon);
      if (!icon) continue;
      SCOPED_TRACE(std::string(c.icon) + " holding " + std::to_string(c.value));
      EXPECT_EQ(icon->currentFrame().value, c.earned ? 2 : 1);
      EXPECT_FALSE(icon->isPlaying());
    }
    if (page == 1) {
      run.tap("rightarrow");
      run.frames(5);
    }
  }
}

TEST(MedalsScreen, PagesTurnAndPageOneReadsTheCountersAgain) {
  Play run;
  openMedals(run);
  run.tap("rightarrow");
  EXPECT_FALSE(run.onScreen("rightarrow"));
  EXPECT_EQ(run.handlersOf("leftarrow"), std::vector<std::string>{"leftarrowbuttonClicked"});
  EXPECT_EQ(findClip(run, "MedalsScreen_85")->currentFrame().value, 2);
  // A change made while page 2 shows is read when page 1 comes back.
  run.record().set("totalfails", 17);
  run.record().set("uniquefails", 9);
  run.frames(3);
  run.tap("leftarrow");
  EXPECT_EQ(findClip(run, "MedalsScreen_85")->currentFrame().value, 1);
  EXPECT_FALSE(findClip(run, "MedalsScreen_85")->isPlaying());
  EXPECT_EQ(fieldText(run, "total"), "17");
  EXPECT_EQ(fieldText(run, "unique"), "9");
  EXPECT_EQ(run.handlersOf("rightarrow"), std::vector<std::string>{"rightarrowbuttonClicked"});
  EXPECT_EQ(run.handlersOf("returnmenu"), std::vector<std::string>{"returnmenubuttonClicked"});
  // Icons of page 1 were created again and decided again.
  EXPECT_NE(findClip(run, "MedalGAPI_96"), nullptr);
  EXPECT_EQ(findClip(run, "MedalBeh_93"), nullptr);
}

// The return button stands on both pages, so it works from either.
TEST(MedalsScreen, ReturnLeadsBackToTheTitleFromEitherPage) {
  for (bool fromPageTwo : {false, true}) {
    SCOPED_TRACE(fromPageTwo ? "page 2" : "page 1");
    Play run;
    openMedals(run);
    if (fromPageTwo) run.tap("rightarrow");
    run.trace.clear();
    run.tap("returnmenu");
    ASSERT_EQ(run.trace.of("jump").size(), 1u);
    EXPECT_EQ(run.trace.of("jump")[0]["to"], "medalsexit");
    EXPECT_EQ(findClip(run, "MedalsScreen_85"), nullptr);
    run.untilTappable("playbutton", 100);
    EXPECT_EQ(run.trace.of("store").size(), 0u) << "the screen only reads";
  }
}

// The looping icon plays 2..last and is sent on past frame 1 at every wrap while earned.
TEST(MedalsScreen, ShoopIconLoopsWhileEarnedAndHoldsOtherwise) {
  for (double flag : {1.0, 0.0}) {
    SCOPED_TRACE(flag);
    Play run;
    run.ownStore.put(std::string(kRecordName), {{"shoopach", flag}, {"beeach", 1}});
    openMedals(run);
    run.tap("rightarrow");
    const int last = builtIn().find("MedalBragh_91")->frames;
    std::set<int> frames;
    for (int i = 0; i < 3 * last; ++i) {
      run.frames(1);
      frames.insert(findClip(run, "MedalBragh_91")->currentFrame().value);
    }
    if (flag == 1) {
      EXPECT_EQ(frames.size(), static_cast<size_t>(last - 1));
      EXPECT_EQ(*frames.begin(), 2);
      EXPECT_EQ(*frames.rbegin(), last);
      EXPECT_TRUE(findClip(run, "MedalBragh_91")->isPlaying());
    } else {
      EXPECT_EQ(frames, std::set<int>{1});
    }
    // Its neighbour, earned too, holds still on its earned picture.
    EXPECT_EQ(findClip(run, "MedalBeh_93")->currentFrame().value, 2);
    EXPECT_FALSE(findClip(run, "MedalBeh_93")->isPlaying());
  }
}

}  // namespace
}  // namespace corv::test

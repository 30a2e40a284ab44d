// The hidden gags in their scenes: a first run awards the medal with its banner, later runs award
// nothing, a tap while a gag plays restarts it; the letter puzzle only goes forwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game.h"
#include "record/keys.h"
#include "support/harness.h"

namespace corv::test {
namespace {

using Play = corv::test::Run;

int frameOf(Play& run, std::string_view cls) {
  const Clip* c = findClip(run, cls);
  return c ? c->currentFrame().value : 0;
}

std::vector<std::string> banners(const Play& run) {
  std::vector<std::string> out;
  for (const auto& e : run.trace.of("banner")) out.push_back(e["label"]);
  return out;
}

// Each gag in the scene the story plays it in.
struct GagCase {
  const char* scene;  // the story label that plays the scene carrying it
  const char* clip;
  const char* button;
  int awardFrame;
  const char* key;
  const char* banner;
};

const GagCase kGagCases[] = {
    {"cannonball", "Butterfingers_518", "butterfingers", 18, "butterfingersach", "butterfingers"},
    {"glider", "FirinLazerMoon_575", "shoop", 171, "shoopach", "shoop"},
    {"spook", "GoldenBananaMain_748", "banana", 79, "bananaach", "banana"},
    {"paperizor", "LOLROFLMEDALSSS_868", "rofl", 37, "roflach", "rofl"},
    {"robobuddy", "ScoutBEEHH_545", "tf2", 31, "beeach", "bee"},
};

TEST(HiddenGags, FirstRunAwardsLaterRunsDoNotAndATapRestartsTheGag) {
  for (const GagCase& g : kGagCases) {
    SCOPED_TRACE(g.clip);
    Play run;
    run.toTitle();
    run.jump(g.scene);
    run.untilTappable(g.button, 400);
    EXPECT_EQ(frameOf(run, g.clip), 1);
    EXPECT_FALSE(findClip(run, g.clip)->isPlaying());
    run.trace.clear();

    run.tap(g.button);
    EXPECT_EQ(frameOf(run, g.clip), 2);
    run.frames(g.awardFrame - 3);
    EXPECT_EQ(run.record().get(g.key), 0.0) << "awarded before its frame";
    // A tap while it plays starts it again at frame 2, and the handler stays.
    run.tap(g.button);
    EXPECT_EQ(frameOf(run, g.clip), 2);
    EXPECT_EQ(run.handlersOf(g.button), std::vector<std::string>{std::string(g.button) + "Clicked"});
    run.frames(g.awardFrame - 2);
    EXPECT_EQ(frameOf(run, g.clip), g.awardFrame);
    EXPECT_FALSE(findClip(run, g.clip)->isPlaying());
    EXPECT_EQ(run.record().get(g.key), 1.0);
    EXPECT_EQ(banners(run), std::vector<std::string>{g.banner});
    ASSERT_EQ(run.trace.of("store").size(), 1u);
    EXPECT_EQ(run.store->readStored(std::string(kRecordName))->at(g.key), 1.0) << "stored at once";
    for (const auto& j : run.trace.of("jump")) EXPECT_NE(j["clip"], "root") << "a gag never moves the story";

    // Played again while it holds: the whole gag runs, the award frame changes nothing.
    run.frames(5);
    run.tap(g.button);
    run.frames(g.awardFrame - 2);
    EXPECT_EQ(frameOf(run, g.clip), g.awardFrame);
    EXPECT_EQ(banners(run).size(), 1u);
    EXPECT_EQ(run.trace.of("store").size(), 1u);

    // A later visit to the scene makes a new gag that plays in full and awards nothing.
    run.jump(g.scene);
    run.untilTappable(g.button, 400);
    run.tap(g.button);
    run.frames(g.awardFrame - 2);
    EXPECT_EQ(frameOf(run, g.clip), g.awardFrame);
    EXPECT_EQ(banners(run).size(), 1u);
    EXPECT_EQ(run.trace.of("store").size(), 1u);
  }
}

constexpr const char* kPuzzle = "MedalMulan_693";

void toPuzzle(Play& run) {
  run.toTitle();
  run.jump("shrinkgrow");
  run.untilTappable("letterm1", 400);
}

// Either stage-1 letter and any stage-2 letter moves the puzzle on; the rest of the word follows.
TEST(LetterPuzzle, AnyButtonOfAStageAdvancesAndTheFifthAwards) {
  const std::pair<const char*, const char*> picks[] = {
      {"letterm1", "letteru1"}, {"letterm2", "letteru2"}, {"letterm1", "letteru3"}, {"letterm2", "letteru4"}};
  for (const auto& [m, u] : picks) {
    SCOPED_TRACE(std::string(m) + " " + u);
    Play run;
    toPuzzle(run);
    run.trace.clear();
    const char* word[] = {m, u, "letterl1", "lettera1"};
    for (int stage = 1; stage <= 4; ++stage) {
      EXPECT_EQ(frameOf(run, kPuzzle), stage);
      run.tap(word[stage - 1]);
      EXPECT_EQ(frameOf(run, kPuzzle), stage + 1);
      EXPECT_FALSE(findClip(run, kPuzzle)->isPlaying());
      run.frames(2);  // a stage holds
      EXPECT_EQ(frameOf(run, kPuzzle), stage + 1);
    }
    EXPECT_TRUE(banners(run).empty());
    run.tap("lettern1");
    EXPECT_EQ(frameOf(run, kPuzzle), 6);
    EXPECT_EQ(run.record().get("mulanach"), 1.0);
    EXPECT_EQ(banners(run), std::vector<std::string>{"mulan"});
    EXPECT_EQ(run.trace.of("store").size(), 1u);
    run.frames(100);
    EXPECT_EQ(frameOf(run, kPuzzle), 66);
    EXPECT_FALSE(findClip(run, kPuzzle)->isPlaying());
  }
}

// Every letter stays drawn through the stages; only the current stage's letters answer.
TEST(LetterPuzzle, LettersOutOfTurnDoNothingAndThereIsNoWrongTap) {
  Play run;
  toPuzzle(run);
  run.trace.clear();
  struct Tap {
    const char* button;
    int frameAfter;
  };
  const Tap taps[] = {
      {"lettern1", 1}, {"letteru2", 1},  // later letters before their stage
      {"letterm2", 2},
      {"letterm1", 2}, {"letterm2", 2},  // the stage just passed
      {"letterl1", 2},
      {"letteru4", 3},
      {"letteru1", 3}, {"letterm1", 3}, {"lettera1", 3},
      {"letterl1", 4},
      {"letterl1", 4}, {"letteru3", 4},
      {"lettera1", 5},
      {"letterm2", 5}, {"letterl1", 5},
  };
  for (const Tap& t : taps) {
    SCOPED_TRACE(t.button);
    run.tap(t.button);
    EXPECT_EQ(frameOf(run, kPuzzle), t.frameAfter);
  }
  EXPECT_TRUE(banners(run).empty());
  EXPECT_EQ(run.trace.of("store").size(), 0u);
  run.tap("lettern1");
  EXPECT_EQ(banners(run), std::vector<std::string>{"mulan"});
  run.frames(70);
  EXPECT_EQ(frameOf(run, kPuzzle), 66);
}

TEST(LetterPuzzle, SolvedAgainOnALaterVisitAwardsNothing) {
  Play run;
  run.ownStore.put(std::string(kRecordName), {{"mulanach", 1}});
  toPuzzle(run);
  run.trace.clear();
  for (const char* b : {"letterm1", "letteru1", "letterl1", "lettera1", "lettern1"}) run.tap(b);
  run.frames(70);
  EXPECT_EQ(frameOf(run, kPuzzle), 66);
  EXPECT_TRUE(banners(run).empty());
  EXPECT_EQ(run.trace.of("store").size(), 0u);
}

}  // namespace
}  // namespace corv::test

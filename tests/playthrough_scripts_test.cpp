// Whole playthroughs: the scripts in tests/scripts played by the headless player from a fresh
// record and the title, checked on what its JSON Lines say happened: the way the story went, the
// banners, and state snapshots of the record, the device and the clips on screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "interactive/interactive.h"
#include "support/harness.h"

namespace corv {
namespace {

using json = nlohmann::json;

// What one run of the player left behind: its exit status and one parsed JSON value per output
// line, in the order written. The status stays -1 if the process could not be started or did not
// exit normally, so 0 can come from nothing but a normal exit.
struct Played {
  int status = -1;
  std::vector<json> events;
  std::vector<json> of(const std::string& kind) const {
    std::vector<json> out;
    for (const auto& e : events)
      if (e["event"] == kind) out.push_back(e);
    return out;
  }
  // Labels the story timeline was sent to, in order.
  std::vector<std::string> storyJumps() const {
    // Jumps inside nested clips carry a path other than plain "root", and jumps to a target that
    // is not a string have no label to compare, so both are left out.
    std::vector<std::string> out;
    for (const auto& e : of("jump"))
      if (e["clip"] == "root" && e["to"].is_string()) out.push_back(e["to"]);
    return out;
  }
  std::vector<std::string> banners() const {
    std::vector<std::string> out;
    for (const auto& e : of("banner")) out.push_back(e["label"]);
    return out;
  }
};

// Runs the player through the shell with a fixed seed, so chance plays out alike on every run, and
// reads its standard output to the end. Standard error is discarded to keep it out of the test
// log.
Played play(const std::string& script) {
  const std::string cmd = std::string(CORVANTILE_RUN) + " --seed 1 " + CORVANTILE_SOURCE_DIR + "/tests/scripts/" +
                          script + " 2>/dev/null";
  Played p;
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) return p;
  std::string line;
  // The character is held in an int so that EOF stays distinct from every byte value.
  for (int ch; (ch = std::fgetc(out)) != EOF;) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    // With exceptions turned off, a malformed line becomes a discarded value in the list instead
    // of throwing here.
    p.events.push_back(json::parse(line, nullptr, false));
    line.clear();
  }
  // The pipe has been read to its end by now, so the player cannot be stuck on a full pipe while
  // pclose waits for it.
  const int rc = pclose(out);
  p.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return p;
}

// Every label of `route` appears among the story's jumps, in this order.
::testing::AssertionResult passes(const Played& p, const std::vector<std::string>& route) {
  // Route labels are matched as a subsequence: other jumps may come between them. One jump moves
  // the position on by at most one, so a label listed twice needs two separate jumps. For ffvi,
  // vgbattles, earthbound, vgbattles the position goes 1, 2, 3, 4.
  const auto jumps = p.storyJumps();
  size_t at = 0;
  for (const auto& j : jumps)
    if (at < route.size() && j == route[at]) ++at;
  if (at == route.size()) return ::testing::AssertionSuccess();
  std::string seen;
  for (const auto& j : jumps) seen += " " + j;
  // The position is still below the route's size here, so it names the first label that was not
  // reached.
  return ::testing::AssertionFailure() << "never went to \"" << route[at] << "\" in order; went to:" << seen;
}

void expectCleanRun(const Played& p) {
  EXPECT_EQ(p.status, 0);
  for (const auto& e : p.of("error")) ADD_FAILURE() << e.dump();
  for (const auto& e : p.events) EXPECT_FALSE(e.is_discarded()) << "a line that is not JSON";
}

// The result points into the state passed in, so that state must outlive it. Null means no clip of
// the class was listed; with several, the first wins.
const json* clipOf(const json& state, const std::string& cls) {
  for (const auto& c : state["clips"])
    if (c["class"] == cls) return &c;
  return nullptr;
}

TEST(Playthrough, EachEndingToTheEndOfItsCredits) {
  struct Case {
    const char* script;
    std::vector<std::string> route;
    const char* ending;
    int lastFrame;
    std::vector<std::string> banners;
    std::vector<std::string> storedMedals;
  };
  const Case cases[] = {
      {"ending_a.txt",
       {"earpiece", "powervent", "mepowerreroute", "afinal", "forcegun", "acredits"},
       "CreditsAPath_762", 668, {"GAPI", "kredit"}, {"gapiach", "kreditach"}},
      {"ending_b.txt",
       {"grapplegun", "leap", "bprisontrans", "prototype"},
       "PrototypeScene_980", 1882, {"PBT", "kredit"}, {"pbtach", "kreditach"}},
      {"ending_tank.txt",
       {"cannonball", "hallwayrun", "ffvi", "aftervg", "tank"},
       "TankScene_557", 1533, {"FF", "RBH", "kredit"}, {"ffach", "rbhach", "kreditach"}},
      {"ending_dummies.txt",
       {"cannonball", "hallwayrun", "earthbound", "aftervg", "dummies"},
       "DummiesScene_521", 1323, {"EB", "RPE", "kredit"}, {"ebach", "rpeach", "kreditach"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Played p = play(c.script);
    expectCleanRun(p);
    EXPECT_TRUE(passes(p, c.route));
    // Unlike the route, the banners must match exactly, so an extra, missing or reordered medal
    // fails the case.
    EXPECT_EQ(p.banners(), c.banners);
    const auto states = p.of("state");
    ASSERT_EQ(states.size(), 1u);
    const json& s = states[0];
    const json* ending = clipOf(s, c.ending);
    // Must stop the test here, since the next lines dereference the pointer.
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ((*ending)["frame"], c.lastFrame);
    EXPECT_EQ((*ending)["playing"], false);
    for (const auto& m : c.storedMedals) EXPECT_EQ(s["stored"][m], 1) << m;
    EXPECT_EQ(s["stored"]["totalfails"], 0);
  }
}

TEST(Playthrough, LosingEachBattleEndsOnItsFailScreenAndRetriesToTheBattleChoice) {
  const Played p = play("battles_losing.txt");
  expectCleanRun(p);
  EXPECT_TRUE(passes(p, {"ffvi", "vgbattles", "earthbound", "vgbattles"}));
  EXPECT_TRUE(p.banners().empty());
  const auto states = p.of("state");
  ASSERT_EQ(states.size(), 3u);
  struct Loss {
    const char* failScreen;
    const char* key;
    int total;
  };
  // The totals run on across both battles in one playthrough: 1 after the first loss, 2 after the
  // second. The two losses set different keys, so the unique count rises in step with the total.
  const Loss losses[] = {{"FAILFFVIFight_402", "ffattack", 1}, {"FAILEBBash_451", "ebbash", 2}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(losses[i].failScreen);
    EXPECT_NE(clipOf(states[i], losses[i].failScreen), nullptr);
    EXPECT_EQ(states[i]["stored"][losses[i].key], 1);
    EXPECT_EQ(states[i]["stored"]["totalfails"], losses[i].total);
    EXPECT_EQ(states[i]["stored"]["uniquefails"], losses[i].total);
  }
  const json& last = states[2];
  EXPECT_EQ(last["root"]["label"], "vgbattles");
  // Losing leaves both battle medals unearned in memory, which agrees with the empty banner list
  // above.
  EXPECT_EQ(last["record"]["ffach"], 0);
  EXPECT_EQ(last["record"]["ebach"], 0);
}

TEST(Playthrough, TheWholeHiddenQuestOpensTheBiggoronSequence) {
  const Played p = play("hidden_quest.txt");
  expectCleanRun(p);
  EXPECT_TRUE(passes(p, {"leap", "bprisonalt", "bprisontrans", "cccpassword", "bfinal", "earpiece", "codeenter",
                         "boardroomchoice", "cannonball", "eject", "biggoron"}));
  EXPECT_EQ(p.banners(), std::vector<std::string>{"biggoron"});
  const auto states = p.of("state");
  ASSERT_EQ(states.size(), 3u);

  // On the door-code screen: key, police and drive done, and the code the keypad wants shown.
  const json& door = states[0];
  for (const char* k : {"goronkey", "policefree", "flashdrive"}) EXPECT_EQ(door["record"][k], 1) << k;
  // Tests that the key is absent, not that it is 0: the code has been shown but not yet entered.
  EXPECT_FALSE(door["record"].contains("codelearn"));
  EXPECT_EQ(door["texts"]["root/doorcode"], doorCode(test::builtIn()));
  // Pins the literal code because the script's taps are fixed; other content with a different code
  // would need a different script.
  EXPECT_EQ(doorCode(test::builtIn()), "4719") << "the script taps c4 d7 b1 a9";

  // Back in the boardroom after the keypad: the door is open in memory and the opener is gone.
  const json& boardroom = states[1];
  EXPECT_EQ(boardroom["root"]["label"], "boardroomchoice");
  EXPECT_EQ(boardroom["record"]["codelearn"], 1);
  EXPECT_EQ(boardroom["record"]["goronok"], 1);
  const json* opener = clipOf(boardroom, "CodeOpener_623");
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ((*opener)["frame"], 1);

  // The end of the biggoron sequence; its award's store takes the quest's flags to the device.
  const json& end = states[2];
  EXPECT_EQ(end["root"]["frame"], 1059);
  for (const char* k : {"biggoronach", "goronkey", "policefree", "flashdrive", "codelearn", "goronok"})
    EXPECT_EQ(end["stored"][k], 1) << k;
}

}  // namespace
}  // namespace corv

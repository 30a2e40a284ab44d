// The story explorer: on the real content it reaches every label, held frame, fail screen, ending
// and medal with no dead end and nothing covered; on copies of the content with one part cut off
// it names exactly what can no longer be reached and fails; on copies laid out wrong it names what
// covers what and the way there; and it counts every store of a broken record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "host/explore.h"
#include "story/labels.h"
#include "support/harness.h"
#include "tables/endings_table.h"
#include "tables/fail_table.h"
#include "tables/medal_table.h"

namespace corv {
namespace {

using json = nlohmann::json;

// The explorer's JSON Lines and exit status.
struct Explored {
  int status = -1;
  std::vector<json> lines;
  const json& last() const { return lines.back(); }
  std::vector<json> of(const std::string& event) const {
    std::vector<json> out;
    for (const auto& l : lines)
      if (l["event"] == event) out.push_back(l);
    return out;
  }
};

std::vector<json> parseLines(std::FILE* in) {
  std::vector<json> lines;
  std::string line;
  for (int ch; (ch = std::fgetc(in)) != EOF;) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    lines.push_back(json::parse(line, nullptr, false));
    line.clear();
  }
  return lines;
}

// In this process, through the same entry the headless player uses.
Explored exploreHere(const Content& content, const ExploreOptions& options = {}) {
  Explored e;
  std::FILE* out = std::tmpfile();
  e.status = runExplore(content, options, out);
  std::rewind(out);
  e.lines = parseLines(out);
  std::fclose(out);
  return e;
}

std::vector<std::string> names(const json& missing) { return missing.get<std::vector<std::string>>(); }

// The built-in content with story.json's StoryTimeline changed by `edit`.
std::unique_ptr<Content> cutContent(const std::function<void(nlohmann::ordered_json&)>& edit) {
  auto loaded = loadContentTexts(test::builtInWithStory(edit), "content");
  for (const auto& p : loaded.problems) ADD_FAILURE() << p.text();
  return std::move(loaded.content);
}

// Stops the story timeline on the frame before the held frame of that class's clip: play then
// stands where nothing can be tapped, and the clip is never shown. (Taking the clip off the
// timeline would be refused at load: its held frame is where it stands.)
std::function<void(nlohmann::ordered_json&)> stoppedShortOf(const std::string& cls) {
  return [cls](nlohmann::ordered_json& story) {
    int held = 0;
    for (const auto& kid : story["children"])
      if (kid["class"] == cls) held = kid["from"];
    ASSERT_GT(held, 1) << cls;
    if (!story.contains("actions")) story["actions"] = nlohmann::ordered_json::array();
    story["actions"].push_back({{"frame", held - 1}, {"do", "stop"}});
  };
}

TEST(Explore, TheRealContentReachesEverythingAndEveryWayLeadsBackToTheTitle) {
  Explored e;
  const std::string cmd = std::string(CORVANTILE_RUN) + " --explore 2>/dev/null";
  std::FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  e.lines = parseLines(out);
  const int rc = pclose(out);
  e.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;

  ASSERT_FALSE(e.lines.empty());
  const json& r = e.last();
  ASSERT_EQ(r["event"], "explore") << "the last line carries the figures";
  // Each table counts its own rows, and the explorer reaches every one.
  const struct {
    const char* table;
    const char* count;
    size_t rows;
  } tables[] = {{"labels", "reached", story::kStoryLabels.size()}, {"held", "reached", story::kHeldClips.size()},
                {"fails", "counted", kFailScreens.size()},        {"endings", "watched", kEndings.size()},
                {"medals", "earned", kMedals.size()}};
  for (const auto& t : tables) {
    EXPECT_EQ(r[t.table]["of"], t.rows) << t.table;
    EXPECT_EQ(r[t.table][t.count], t.rows) << t.table;
  }
  for (const char* table : {"labels", "held", "fails", "endings", "medals"})
    EXPECT_TRUE(r[table]["missing"].empty()) << table << ": " << r[table]["missing"].dump();
  EXPECT_EQ(r["hidden"], true);
  EXPECT_EQ(r["deadends"], 0);
  EXPECT_GT(r["stores"], 0) << "stores were checked";
  EXPECT_EQ(r["violations"], 0);
  EXPECT_EQ(r["unsettled"], 0);
  EXPECT_EQ(r["diverged"], 0);
  EXPECT_EQ(r["overlaps"], 0) << "no text or button is covered anywhere";
  EXPECT_EQ(r["captions"], 0) << "never two narration captions at once";
  EXPECT_GT(r["positions"], 0);
  EXPECT_EQ(r["frames"], r["frame"]);
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.lines.size(), 1u) << "nothing to explain: " << e.lines.front().dump();
}

struct Cut {
  const char* name;
  const char* cls;  // the clip play is stopped short of
  std::vector<std::string> labels, held, fails, endings, medals;
  bool hidden;
  const char* deadEndLabel;  // where the simplest dead end stands
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.cls << " cut off"; }

class ExploreCut : public ::testing::TestWithParam<Cut> {};

TEST_P(ExploreCut, NamesExactlyWhatCanNoLongerBeReached) {
  const Cut& c = GetParam();
  const auto content = cutContent(stoppedShortOf(c.cls));
  ASSERT_TRUE(content);
  const Explored e = exploreHere(*content);
  const json& r = e.last();
  ASSERT_EQ(r["event"], "explore");
  EXPECT_EQ(names(r["labels"]["missing"]), c.labels);
  EXPECT_EQ(names(r["held"]["missing"]), c.held);
  EXPECT_EQ(names(r["fails"]["missing"]), c.fails);
  EXPECT_EQ(names(r["endings"]["missing"]), c.endings);
  EXPECT_EQ(names(r["medals"]["missing"]), c.medals);
  EXPECT_EQ(r["fails"]["counted"], kFailScreens.size() - c.fails.size());
  EXPECT_EQ(r["hidden"], c.hidden);
  EXPECT_EQ(r["violations"], 0);
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(e.status, 1);

  // The cut leaves play standing on a held frame with nothing to tap and no way on.
  EXPECT_GT(r["deadends"], 0);
  const auto dead = e.of("deadend");
  ASSERT_FALSE(dead.empty());
  EXPECT_EQ(dead.front()["label"], c.deadEndLabel);
  EXPECT_EQ(dead.front()["taps"].front(), "root/playbutton") << "each comes with a way there from the title";
}

INSTANTIATE_TEST_SUITE_P(
    OnePartCutOff, ExploreCut,
    ::testing::Values(
        // Without the keypad the door never opens: the hidden sequence and its medal are lost.
        Cut{"Keypad", "CodeEnterScene_642", {"biggoron"}, {"2679"}, {}, {}, {"biggoronach"}, false, "codeenter"},
        // Without its fail screen the acid failure never counts, so neither do all of them.
        Cut{"FailScreen", "FAILAcid_620", {}, {"2568"}, {"FAILAcid_620"}, {}, {"masterfailach"}, true, "acid"},
        // Without the tank ending its medal is lost; the other credits still earn theirs.
        Cut{"Ending", "TankScene_557", {}, {"2339"}, {}, {"TankScene_557"}, {"rbhach"}, true, "tank"}),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

// The built-in content with one thing of the story timeline put where it covers something.
struct Misplaced {
  const char* name;
  std::function<void(nlohmann::ordered_json&)> edit;
  size_t overlaps;  // 0: more than the notes can hold
  // The one note expected (when `overlaps` is 1): what is covered, by what, on which frame of the
  // story, and a tap the way there must take.
  json covered, by;
  int frame;
  const char* via;
};

void PrintTo(const Misplaced& m, std::ostream* os) { *os << m.name; }

class ExploreLayout : public ::testing::TestWithParam<Misplaced> {};

TEST_P(ExploreLayout, NamesWhatCoversWhatAndTheWayThere) {
  const Misplaced& m = GetParam();
  const auto content = cutContent(m.edit);
  ASSERT_TRUE(content);
  const Explored e = exploreHere(*content);
  const json& r = e.last();
  ASSERT_EQ(r["event"], "explore");
  // Where things are drawn changes nothing about where play can go.
  for (const char* table : {"labels", "held", "fails", "endings", "medals"})
    EXPECT_TRUE(r[table]["missing"].empty()) << table << ": " << r[table]["missing"].dump();
  EXPECT_EQ(r["deadends"], 0);
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(e.status, 1);

  const auto notes = e.of("overlap");
  for (const auto& n : notes) {
    EXPECT_TRUE(n["covered"].contains("path") && n["covered"].contains("kind")) << n.dump();
    EXPECT_TRUE(n["by"].contains("path") && n["by"].contains("kind")) << n.dump();
    ASSERT_TRUE(n["taps"].is_array()) << n.dump();
  }
  if (m.overlaps == 0) {
    EXPECT_GT(r["overlaps"], 10);
    EXPECT_EQ(notes.size(), 10u) << "the figure counts them all, the notes show the first ten";
    return;
  }
  EXPECT_EQ(r["overlaps"], m.overlaps);
  ASSERT_EQ(notes.size(), m.overlaps);
  const json& n = notes.front();
  EXPECT_EQ(n["covered"], m.covered);
  EXPECT_EQ(n["by"], m.by);
  EXPECT_EQ(n["frame"], m.frame);
  const auto taps = n["taps"].get<std::vector<std::string>>();
  ASSERT_FALSE(taps.empty());
  EXPECT_EQ(taps.front(), "root/playbutton") << "the way starts at the title";
  EXPECT_NE(std::find(taps.begin(), taps.end(), m.via), taps.end()) << n["taps"].dump();
  EXPECT_LE(taps.size(), 3u) << "the shortest of the ways it was met on: " << n["taps"].dump();
}

// Moves the story timeline's button of that name to `rect`.
std::function<void(nlohmann::ordered_json&)> buttonAt(const std::string& name, std::vector<int> rect) {
  return [name, rect](nlohmann::ordered_json& story) {
    for (auto& b : story["buttons"])
      if (b["name"] == name) {
        b["rect"] = rect;
        return;
      }
    ADD_FAILURE() << "no button " << name;
  };
}

INSTANTIATE_TEST_SUITE_P(
    OneThingMisplaced, ExploreLayout,
    ::testing::Values(
        // The laser card pulled up into the question above it, on the first choice of path 1:
        // the question's band is drawn over the card.
        Misplaced{"ButtonOverTheBand", buttonAt("laser", {160, 0, 200, 130}), 1,
                  json{{"path", "root/laser"}, {"kind", "button"}},
                  json{{"path", "root"}, {"kind", "band"}}, 320, "root/cannonball"},
        // The story's band back at the bottom, over every choice row and every scene's caption.
        Misplaced{"BandAtTheBottom", [](nlohmann::ordered_json& story) { story.erase("band"); }, 0, {}, {}, 0, ""}),
    [](const ::testing::TestParamInfo<Misplaced>& info) { return std::string(info.param.name); });

// Two clips that each tell the moment, across the whole stage, on the first choice: the
// player would read two captions at once. The story's own caption gives way to a clip's, so only
// two at one level can meet; each set of texts met counts once (the props' captions change as
// they play), each noted with the way there.
TEST(Explore, TwoNarrationCaptionsAtOnceAreNotedWithTheWayThere) {
  const auto content = cutContent([](nlohmann::ordered_json& story) {
    for (int i = 0; i < 2; ++i)
      story["children"].push_back({{"class", "DavePrisonB_856"}, {"from", 203}, {"to", 203}, {"rect", {0, 0, 960, 540}}});
  });
  ASSERT_TRUE(content);
  const Explored e = exploreHere(*content);
  const json& r = e.last();
  ASSERT_EQ(r["event"], "explore");
  EXPECT_GE(r["captions"], 1);
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(e.status, 1);
  const auto notes = e.of("caption");
  ASSERT_EQ(notes.size(), r["captions"].get<size_t>());
  const json& n = notes.front();
  ASSERT_EQ(n["captions"].size(), 2u);
  for (const auto& c : n["captions"]) EXPECT_EQ(c["kind"], "band") << c.dump();
  EXPECT_EQ(n["frame"], 203);
  const auto taps = n["taps"].get<std::vector<std::string>>();
  ASSERT_FALSE(taps.empty());
  EXPECT_EQ(taps.front(), "root/playbutton") << "the way starts at the title";
}

TEST(Explore, StoresOfABrokenRecordAreViolations) {
  // A device record whose distinct-failure count is one ahead of its fail flags: every store
  // carries the mismatch until the data erase sets the count and the flags back together. The
  // rest of the game is still reached.
  ExploreOptions o;
  o.stored = RecordValues{{"uniquefails", 1}};
  const Explored e = exploreHere(test::builtIn(), o);
  const json& r = e.last();
  EXPECT_GT(r["violations"], 0);
  EXPECT_LT(r["violations"], r["stores"]) << "the stores after an erase are sound";
  for (const char* table : {"labels", "held", "fails", "endings", "medals"})
    EXPECT_TRUE(r[table]["missing"].empty()) << table << ": " << r[table]["missing"].dump();
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(e.status, 1);
  const auto notes = e.of("violation");
  ASSERT_FALSE(notes.empty());
  std::smatch m;
  const std::string said = notes.front()["problems"][0];
  ASSERT_TRUE(std::regex_match(said, m, std::regex("uniquefails is (\\d+) but (\\d+) fail flags are 1"))) << said;
  EXPECT_EQ(std::stoi(m[1]), std::stoi(m[2]) + 1);
}

TEST(Explore, AWaitThatRunsPastItsLimitIsReportedNotWaitedOut) {
  // The splash alone plays longer than this limit: the exploration cannot get past it.
  ExploreOptions o;
  o.waitLimit = 100;
  const Explored e = exploreHere(test::builtIn(), o);
  const json& r = e.last();
  EXPECT_GT(r["unsettled"], 0);
  EXPECT_EQ(r["labels"]["reached"], 0);
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(e.status, 1);
  const auto notes = e.of("unsettled");
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front()["root"], 1) << "it gave up where the wait began";
}

}  // namespace
}  // namespace corv

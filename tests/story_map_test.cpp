// The story map (corvantile-run --story-map FILE) drawn from the explorer's walk of the real
// content agrees with the game's own tables: every choice screen with its options and where each
// leads, the timed windows, every fail screen and ending with its ways back, every medal with a
// place it is earned, every held clip, and the hidden quest up to the flag its branch reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "record/keys.h"
#include "story/labels.h"
#include "tables/endings_table.h"
#include "tables/fail_table.h"
#include "tables/medal_table.h"

namespace corv {
namespace {

using json = nlohmann::json;

// The lambda behind the static runs once, on the first call, so all the tests share one run of the
// tool and one parsed document. With exceptions turned off, parse gives a discarded value for a
// missing or malformed file, and that value is not an object. This is why each test asserts
// is_object() before it looks anything up.
const json& storyMap() {
  static const json map = [] {
    const std::string file = testing::TempDir() + "story-map-" + std::to_string(::getpid()) + ".json";
    const std::string cmd = std::string(CORVANTILE_RUN) + " --seed 1 --story-map " + file + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // The exit status means something only for a process that ended by itself, so WIFEXITED comes
    // first. A failure here is recorded but does not stop the test; the callers' asserts do that.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    std::ifstream in(file);
    json m = json::parse(in, nullptr, false);
    std::remove(file.c_str());
    return m;
  }();
  return map;
}

// Comparing against the whole object with == makes an extra or missing key fail, as well as a
// wrong value.
json ref(std::string_view kind, std::string_view name) { return {{"kind", kind}, {"name", name}}; }

bool isFail(std::string_view cls) {
  for (const auto& f : kFailScreens)
    if (f.cls == cls) return true;
  return false;
}
bool isEnding(std::string_view cls) {
  for (const auto& e : kEndings)
    if (e.cls == cls) return true;
  return false;
}

// Where a story label leads a player: its choice screen when it enters one.
std::optional<json> screenOf(std::string_view label) {
  if (story::screenEnteredBy(label)) return ref("screen", label);
  return std::nullopt;
}

TEST(StoryMap, EveryChoiceScreenAndOptionLeadsWhereTheStoryTableSays) {
  const json& m = storyMap();
  ASSERT_TRUE(m.is_object() && m.contains("screens"));
  std::map<std::string, json> screens;
  size_t options = 0;
  // Indexing by label folds duplicates together, while the option total still counts each row. A
  // repeated screen that has options therefore shows up in the comparison of totals at the end.
  for (const auto& s : m["screens"]) {
    screens[s["label"]] = s;
    options += s["options"].size();
  }
  size_t tableOptions = 0;
  for (const auto& s : story::kChoiceScreens) {
    SCOPED_TRACE(std::string(s.entry));
    // This must be an assert: operator[] on the map would otherwise insert a null entry for a
    // missing label, and the size check after the loop would count it.
    ASSERT_TRUE(screens.count(std::string(s.entry)));
    const json& got = screens[std::string(s.entry)];
    EXPECT_FALSE(got["caption"].get<std::string>().empty());
    if (s.timed()) {
      ASSERT_TRUE(got["timed"].is_object());
      EXPECT_EQ(got["timed"]["outcome"], ref("fail", s.timedOut));
      EXPECT_GT(got["timed"]["frames"].get<int>(), 0);
    } else {
      // An untimed screen carries the literal false here, where a timed one carries an object.
      EXPECT_EQ(got["timed"], false);
    }
    std::map<std::string, json> byButton;
    for (const auto& o : got["options"]) byButton[o["button"]] = o;
    for (const auto& o : s.options) {
      // Options without a button are left out of both the lookup and the count, since the map
      // lists its options by button.
      if (o.button.empty()) continue;
      ++tableOptions;
      SCOPED_TRACE(std::string(o.button));
      ASSERT_TRUE(byButton.count(std::string(o.button)));
      const json& g = byButton[std::string(o.button)];
      EXPECT_EQ(g["label"], o.label);
      EXPECT_FALSE(g["text"].get<std::string>().empty());
      const json& to = g["outcome"];
      switch (o.outcome.kind) {
        // The outcome's name must be the held clip. Its kind is worked out from the game's own
        // tables, fails first and then endings, and a clip in neither may be a scene or a set
        // piece.
        case story::Leads::Kind::Held: {
          EXPECT_EQ(to["name"], o.outcome.clip);
          const std::string kind = to["kind"];
          if (isFail(o.outcome.clip)) EXPECT_EQ(kind, "fail");
          else if (isEnding(o.outcome.clip)) EXPECT_EQ(kind, "ending");
          else EXPECT_TRUE(kind == "scene" || kind == "setpiece") << kind;
          break;
        }
        case story::Leads::Kind::Screen:
          EXPECT_EQ(to, ref("screen", o.outcome.screen));
          break;
        default:  // a scripted frame decides; it leads somewhere all the same
          EXPECT_FALSE(to["name"].get<std::string>().empty());
      }
    }
    // The loop above goes from the table to the map and cannot notice a button that only the map
    // has, so the sizes are compared too. A table row with two named buttons and one empty one
    // expects 2.
    EXPECT_EQ(byButton.size(), static_cast<size_t>(std::count_if(s.options.begin(), s.options.end(),
                                                                  [](const auto& o) { return !o.button.empty(); })));
  }
  // These totals close the other direction for whole screens: with every table entry found, equal
  // counts leave no room for additional ones.
  EXPECT_EQ(screens.size(), story::kChoiceScreens.size());
  EXPECT_EQ(options, tableOptions);
}

TEST(StoryMap, EveryFailScreenAndEndingHasItsFourWaysBack) {
  const json& m = storyMap();
  ASSERT_TRUE(m.is_object() && m.contains("fails"));
  // The assert inside the lambda returns from the lambda alone, so one missing row does not keep
  // the remaining classes from being checked. The row pointer stays valid because it points into
  // the shared static document.
  auto check = [&](const json& rows, std::string_view cls, std::string_view stepBack, std::string_view retry) {
    SCOPED_TRACE(std::string(cls));
    const json* row = nullptr;
    for (const auto& r : rows)
      if (r["class"] == cls) row = &r;
    ASSERT_NE(row, nullptr);
    const json& ways = (*row)["ways"];
    EXPECT_EQ(ways["menubutton"], ref("title", "title"));
    EXPECT_EQ(ways["returnstart"], ref("screen", "mainchoice"));
    // A label that enters a choice screen must lead to exactly that screen. For other labels the
    // tables used here name no destination, so only the presence of the way back is required;
    // retry follows the same rule.
    if (auto s = screenOf(stepBack)) EXPECT_EQ(ways["stepback"], *s);
    else EXPECT_TRUE(ways.contains("stepback"));
    if (auto s = screenOf(retry)) EXPECT_EQ(ways["retry"], *s);
    else EXPECT_TRUE(ways.contains("retry"));
    EXPECT_EQ((*row)["picture"]["class"], cls);
  };
  for (const auto& f : kFailScreens) check(m["fails"], f.cls, f.stepBack, f.retry);
  for (const auto& e : kEndings) check(m["endings"], e.cls, e.stepBack, e.retry);
  EXPECT_EQ(m["fails"].size(), kFailScreens.size());
  EXPECT_EQ(m["endings"].size(), kEndings.size());
}

TEST(StoryMap, EveryHeldClipIsAPlaceAndEveryMedalIsEarnedSomewhere) {
  const json& m = storyMap();
  ASSERT_TRUE(m.is_object() && m.contains("medals"));
  // A held clip may be a scene, a set piece, a fail or an ending, so the names of all four groups
  // go into one set before the clips are looked up.
  std::set<std::string> places;
  for (const char* group : {"scenes", "setpieces"})
    for (const auto& s : m[group]) {
      places.insert(s["name"]);
      EXPECT_FALSE(s["next"].empty()) << s["name"] << " leads nowhere";
    }
  for (const auto& f : m["fails"]) places.insert(f["class"]);
  for (const auto& e : m["endings"]) places.insert(e["class"]);
  for (std::string_view clip : story::kHeldClips) EXPECT_TRUE(places.count(std::string(clip))) << clip;
  // A set piece is where the player's taps choose where play goes: the battles lead to fails too.
  EXPECT_FALSE(m["setpieces"].empty());
  for (const auto& s : m["setpieces"]) EXPECT_GE(s["next"].size(), 1u);

  // The loop pairs rows by index, so the sizes must match before it starts. It also means the
  // medals have to come in the table's order.
  ASSERT_EQ(m["medals"].size(), kMedals.size());
  for (size_t i = 0; i < kMedals.size(); ++i) {
    EXPECT_EQ(m["medals"][i]["key"], kMedals[i].key);
    EXPECT_FALSE(m["medals"][i]["where"].empty()) << kMedals[i].key;
    for (const auto& w : m["medals"][i]["where"]) EXPECT_FALSE(w["name"].get<std::string>().empty()) << kMedals[i].key;
  }
}

TEST(StoryMap, TheHiddenQuestsStepsEndOnTheFlagItsBranchReads) {
  const json& m = storyMap();
  ASSERT_TRUE(m.is_object() && m.contains("hidden"));
  const json& h = m["hidden"];
  ASSERT_EQ(h["reached"], true);
  // Later lines call back() on the steps, which needs at least one element.
  ASSERT_FALSE(h["steps"].empty());
  std::set<std::string> flags;
  for (const auto& s : h["steps"]) {
    flags.insert(s["flag"]);
    EXPECT_TRUE(std::find(kStoryFlags.begin(), kStoryFlags.end(), s["flag"].get<std::string>()) != kStoryFlags.end());
    EXPECT_FALSE(s["where"]["name"].get<std::string>().empty());
  }
  // The set drops repeated flags, so it is as large as the list only when no flag occurs twice.
  EXPECT_EQ(flags.size(), h["steps"].size()) << "each flag is a step once";
  // The branch into the hidden sequence opens on goronok.
  EXPECT_EQ(h["steps"].back()["flag"], "goronok");
  EXPECT_EQ(h["end"]["frame"], story::kBiggoronEnd);
  EXPECT_FALSE(h["end"]["taps"].empty());
}

}  // namespace
}  // namespace corv

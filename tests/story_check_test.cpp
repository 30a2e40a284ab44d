// The story check: the built-in content meets every rule, and content broken in one place is
// reported there, both from the library and from `corvantile-run --check-content`.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/story_check.h"
#include "support/harness.h"

namespace corv {
namespace {

using json = nlohmann::ordered_json;
// Runs the story rules over the built-in content and over copies broken in one place, first in
// process through checkStory and then through the command-line program. Each broken case edits the
// story's JSON and returns the place it damaged; this prefix is put before it, the edited texts
// are loaded, and one reported problem must match both place and message. The command test writes
// such a copy to a temporary directory and reads the program's output as one JSON object per line.
constexpr const char* kAt = "content/story.json: clips.StoryTimeline";

// Returns the first match. Without one it records a failure and returns 0, so the edit goes on
// with the first element but the test still fails. The elements up to the match must carry the
// field, since operator[] on a const json object may not be given an absent key.
size_t indexOf(const json& array, const std::string& field, const std::string& value) {
  for (size_t i = 0; i < array.size(); ++i)
    if (array[i][field] == value) return i;
  ADD_FAILURE() << "no " << field << " " << value;
  return 0;
}

// Each problem starts with a line break, so the list can follow directly after a heading in a
// failure message.
std::string describe(const std::vector<Problem>& ps) {
  std::string s;
  for (const auto& p : ps) s += "\n  " + p.text();
  return s;
}

TEST(StoryCheck, TheBuiltInContentMeetsEveryRule) {
  const auto problems = checkStory(test::builtIn());
  EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST(StoryCheck, EachBrokenRuleIsReportedAtItsPlace) {
  // edit returns the place as well as doing the damage, because some places hold an index that is
  // known only once the array has been searched or extended.
  struct Case {
    const char* name;
    std::function<std::string(json&)> edit;  // breaks the story; returns the expected place
    const char* message;                      // a part of the expected message
  } cases[] = {
      {"an option's stretch runs into another option's held frame",
       [](json& st) {
         // From 2560 play meets the held frame of another fail clip at 2562 before it can reach
         // the acid clip's own at 2568.
         st["labels"]["acid"] = 2560;
         return std::string(".labels.acid");
       },
       "reaches scripted frame 2562 (held, FAILKnock_616) instead of the held frame of FAILAcid_620"},
      {"a hand-over label placed past the screen it leads into",
       [](json& st) {
         // The label now lies behind frame 2287, where the screen stands, so play starting at 2290
         // misses it and meets 2296 first.
         st["labels"]["aftervg"] = 2290;
         return std::string(".labels.aftervg");
       },
       "reaches scripted frame 2296 before frame 2287"},
      // A screen stands on its entry label, so moving the label moves the screen off its buttons.
      {"an entry label moved off its screen's buttons",
       [](json& st) {
         st["labels"]["prisonc"] = 2041;
         return std::string(".buttons");
       },
       "the script of frame 2041 uses button \"metalbend\", which is not placed on that frame"},
      // A held frame is where its clip stands: without the clip the story has no frame to hold.
      {"a held frame's clip taken off the timeline",
       [](json& st) {
         st["children"].erase(indexOf(st["children"], "class", "FAILAcid_620"));
         return std::string(".children");
       },
       "holds on the frame of clip FAILAcid_620, which is not placed on it"},
      // Frames added past the end act on nothing, whatever the content's last frames are.
      {"a stretch that runs off the end of the timeline",
       [](json& st) {
         // The old length is read before it is changed. With 100 frames the timeline would grow to
         // 103 and the label stand on 101, leaving 101 to 103 with nothing to stop play.
         const int end = st["frames"];
         st["frames"] = end + 3;
         st["labels"]["prototype"] = end + 1;
         return std::string(".labels.prototype");
       },
       "runs past the timeline's last frame"},
      {"a timed screen's button cut short of the window",
       [](json& st) {
         const size_t i = indexOf(st["buttons"], "name", "falconkick");
         // The window opens at 3430 and its last frame is 3614, so ending at 3600 takes the button
         // away for the final 14 frames.
         st["buttons"][i]["to"] = 3600;
         return ".buttons[" + std::to_string(i) + "]";
       },
       "must be placed once over frames 3430 to 3614, not 3430 to 3600"},
      // The content says what a choice screen shows; the story's table must agree with it.
      {"a choice screen's buttons in another order than its options",
       [](json& st) {
         // Only the rectangles change hands here, which puts c4 where knock was on the screen and
         // leaves the rest of both entries alone.
         std::swap(st["buttons"][indexOf(st["buttons"], "name", "c4")]["rect"],
                   st["buttons"][indexOf(st["buttons"], "name", "knock")]["rect"]);
         const size_t c4 = indexOf(st["buttons"], "name", "c4");
         // Then c4 trades list positions with the entry right after it, so it must not be the last
         // button in the list.
         std::swap(st["buttons"][c4], st["buttons"][c4 + 1]);
         return std::string(".buttons");
       },
       "choice screen \"topchoice\" (frame 2548) shows its buttons in the order knock, c4, acid, vacuum, but its "
       "options are c4, knock, acid, vacuum"},
      {"a button on a choice screen that none of its options takes",
       [](json& st) {
         // A copy and not a reference, because push_back may move the array's elements. Only the
         // name is changed, so the new button covers the same frames as vacuum.
         json extra = st["buttons"][indexOf(st["buttons"], "name", "vacuum")];
         extra["name"] = "drill";
         st["buttons"].push_back(extra);
         return std::string(".buttons");
       },
       "button \"drill\" stands on choice screen \"topchoice\" (frame 2548), which has no option for it"},
      {"a held frame with two clips",
       [](json& st) {
         // Frame 2557 already has a clip. The added one is last in the array, so its index, size -
         // 1, is the place expected in the report.
         st["children"].push_back({{"class", "FAILAcid_620"}, {"from", 2557}, {"to", 2557}});
         return ".children[" + std::to_string(st["children"].size() - 1) + "]";
       },
       "held frame 2557 must carry exactly one clip, not 2"},
      {"a held frame's clip that starts before play stops there",
       [](json& st) {
         const size_t i = indexOf(st["children"], "class", "FAILJetboots_474");
         // The held frame is 2304; the earlier start stretches the placement to five frames, 2300
         // to 2304.
         st["children"][i]["from"] = 2300;
         return ".children[" + std::to_string(i) + "]";
       },
       "must be placed on that frame alone, not on 2300 to 2304"},
      {"a content action in the story range",
       [](json& st) {
         st["actions"] = json::array({{{"frame", 2600}, {"do", "stop"}}});
         return std::string(".actions");
       },
       "frame 2600 acts on play"},
      {"a label the story sends play to is missing",
       [](json& st) {
         st["labels"].erase("records");
         // With the label gone there is no entry to point at, so the place is the whole labels
         // object.
         return std::string(".labels");
       },
       "label \"records\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string where;
    // The callback sets where while the texts are being built, so it is filled in before anything
    // is loaded.
    auto loaded = loadContentTexts(test::builtInWithStory([&](json& st) { where = kAt + c.edit(st); }), "content");
    // The damage must get past the loader: these are rules of the story check, and without loaded
    // content there is nothing to check.
    ASSERT_TRUE(loaded.content) << describe(loaded.problems);
    const auto problems = checkStory(*loaded.content);
    // Other problems may be reported too, as one edit can break several rules. The place must
    // match exactly, the message only in part.
    const bool found = std::any_of(problems.begin(), problems.end(), [&](const Problem& p) {
      return p.where == where && p.message.find(c.message) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected at " << where << ": " << c.message << "\ngot:" << describe(problems);
  }
}

// status is the exit code, or -1 when the program ended without a normal exit; events holds the
// parsed output lines in order.
struct Output {
  int status;
  std::vector<json> events;
};

Output checkCommand(const std::string& extra) {
  const std::string cmd = std::string(CORVANTILE_RUN) + " --check-content " + extra;
  Output out{};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::string text;
  char buf[4096];
  // A block may end in the middle of a line, so parsing waits until the whole output has been
  // collected.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  const int rc = pclose(p);
  // pclose returns a wait status, not an exit code: the code 2 has to be taken out with
  // WEXITSTATUS.
  out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::istringstream lines(text);
  // Every non-empty line must be JSON; on another line parse throws, and the test fails.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) out.events.push_back(json::parse(line));
  return out;
}

TEST(StoryCheck, TheCommandPrintsEachProblemThenTheCountAndExitsByTheResult) {
  Output good = checkCommand("");
  EXPECT_EQ(good.status, 0);
  // Art that nothing names yet is a warning, not a problem.
  std::erase_if(good.events, [](const json& e) { return e["event"] == "warning"; });
  ASSERT_EQ(good.events.size(), 1u);
  EXPECT_EQ(good.events[0]["event"], "check");
  EXPECT_EQ(good.events[0]["ok"], true);
  EXPECT_EQ(good.events[0]["problems"], 0);

  // The process id keeps test runs going on at the same time out of each other's directories.
  const auto dir = std::filesystem::temp_directory_path() / ("corvantile-check-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& f : test::builtInWithStory([](json& st) { st["labels"]["acid"] = 2560; })) {
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before the command reads it. Only the file name is kept: content/story.json becomes
    // story.json in dir.
    std::ofstream(dir / std::filesystem::path(f.name).filename()) << f.text;
  }
  if (const auto art = std::filesystem::path(CORVANTILE_SOURCE_DIR) / "content" / "art"; std::filesystem::exists(art))
    std::filesystem::copy(art, dir / "art", std::filesystem::copy_options::recursive);
  Output bad = checkCommand("--content " + (dir / "game.json").string());
  // Removed before the assertions, so a failing one leaves no directory behind.
  std::filesystem::remove_all(dir);
  std::erase_if(bad.events, [](const json& e) { return e["event"] == "warning"; });
  EXPECT_EQ(bad.status, 2);
  ASSERT_GE(bad.events.size(), 2u);
  // All events but the last must be problems; the last one is the summary.
  for (size_t i = 0; i + 1 < bad.events.size(); ++i) EXPECT_EQ(bad.events[i]["event"], "problem");
  EXPECT_EQ(bad.events[0]["where"], (dir / "story.json").string() + ": clips.StoryTimeline.labels.acid");
  EXPECT_EQ(bad.events.back()["event"], "check");
  EXPECT_EQ(bad.events.back()["ok"], false);
  // The summary is an event itself: three problems would make four events and a count of 3.
  EXPECT_EQ(bad.events.back()["problems"], bad.events.size() - 1);
}

}  // namespace
}  // namespace corv

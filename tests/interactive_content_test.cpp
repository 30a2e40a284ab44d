// Set-piece content broken in one place is reported at load, at that place: a battle stretch
// that ends on another command's fail screen, a winning stretch cut off by a held frame, and a
// door code that is not one digit per stage.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/embedded.h"
#include "host/story_check.h"
#include "support/harness.h"

namespace corv {
namespace {

using json = nlohmann::ordered_json;

std::vector<SourceFile> withInteractive(const std::function<void(json& clips)>& edit) {
  std::vector<SourceFile> files;
  for (const auto& f : embeddedContent()) {
    if (f.name.rfind("art/", 0) == 0) continue;  // the pieces come from the built-in art
    std::string text = f.text;
    if (f.name == "interactive.json") {
      json j = json::parse(text);
      edit(j["clips"]);
      text = j.dump(1);
    }
    if (f.name == "game.json") files.insert(files.begin(), {"content/" + f.name, text});
    else files.push_back({"content/" + f.name, text});
  }
  return files;
}

TEST(SetPieceContent, EachFaultIsReportedAtItsPlace) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    const char* where;
    const char* message;
  };
  const Case cases[] = {
      {"two losing stretches swap their fail screens",
       [](json& c) {
         auto& kids = c["EarthboundBattle_434"]["children"];
         for (auto& k : kids) {
           if (k["class"] == "FAILEBBash_451") k["class"] = "FAILEBPSI_456";
           else if (k["class"] == "FAILEBPSI_456") k["class"] = "FAILEBBash_451";
         }
       },
       "content/interactive.json: clips.EarthboundBattle_434.children",
       "\"bash\" must end on a held frame carrying FAILEBBash_451"},
      {"the winning stretch starts before a held frame",
       [](json& c) { c["FFVIScene_368"]["labels"]["tools"] = 700; },
       "content/interactive.json: clips.FFVIScene_368.labels", "winning command \"tools\""},
      {"a door code one digit short",
       [](json& c) { c["CodeEnterScene_642"]["data"]["code"] = "471"; },
       "content/interactive.json: clips.CodeEnterScene_642.data", "4 digits"},
      {"a door code with a letter",
       [](json& c) { c["CodeEnterScene_642"]["data"]["code"] = "47x9"; },
       "content/interactive.json: clips.CodeEnterScene_642.data", "4 digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loaded = loadContentTexts(withInteractive(c.edit), "content");
    ASSERT_TRUE(loaded.content);
    const auto problems = checkStory(*loaded.content);
    std::string got;
    bool found = false;
    for (const auto& p : problems) {
      got += "\n  " + p.text();
      found = found || (p.where == c.where && p.message.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected at " << c.where << ": " << c.message << "\ngot:" << got;
  }
}

}  // namespace
}  // namespace corv

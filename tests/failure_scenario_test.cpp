// The typical failure, played by the headless player from the title: acid on "topchoice", the
// fail screen counting and storing on its 9th frame and holding on its 25th, Retry back to
// "topchoice", and a second visit that only adds to the total.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corv {
namespace {

using json = nlohmann::json;

constexpr const char* kScript = R"(# from the title to the acid fail screen, twice
until-tappable playbutton
tap playbutton
until-tappable skipbutton
tap skipbutton
until-tappable earpiece
tap earpiece
until-tappable acid
tap acid
until-tappable retry
state
frames 16
state
frames 10
state
tap retry
until-tappable acid
tap acid
until-tappable retry
state
)";

std::vector<json> play(const std::string& script) {
  const std::string path = ::testing::TempDir() + "/failure_scenario.txt";
  std::ofstream(path) << script;
  const std::string cmd = std::string(CORVANTILE_RUN) + " --seed 1 " + path + " 2>/dev/null";
  std::vector<json> events;
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) return events;
  std::string line;
  for (int ch; (ch = std::fgetc(out)) != EOF;) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    events.push_back(json::parse(line, nullptr, false));
    line.clear();
  }
  const int rc = pclose(out);
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "corvantile-run failed";
  return events;
}

const json* clipOf(const json& state, const std::string& cls) {
  for (const auto& c : state["clips"])
    if (c["class"] == cls) return &c;
  return nullptr;
}

void expectCounts(const json& values, int total, int unique, int flag) {
  EXPECT_EQ(values["totalfails"], total);
  EXPECT_EQ(values["uniquefails"], unique);
  EXPECT_EQ(values["acidfail"], flag);
}

TEST(FailureScenario, AcidOnTopchoiceCountsStoresHoldsAndRetries) {
  const auto events = play(kScript);
  std::vector<json> states, stores;
  std::vector<std::string> jumpsAfterHold;  // story labels between the third and fourth state
  for (const auto& e : events) {
    ASSERT_FALSE(e.is_discarded()) << "a line that is not JSON";
    EXPECT_NE(e["event"], "error") << e.dump();
    if (e["event"] == "state") states.push_back(e);
    if (e["event"] == "store") stores.push_back(e);
    if (e["event"] == "jump" && e["clip"] == "root" && e["to"].is_string() && states.size() == 3)
      jumpsAfterHold.push_back(e["to"]);
  }
  ASSERT_EQ(states.size(), 4u);

  // The counting step: on the screen's 9th frame, with its store on that same frame.
  const json* screen = clipOf(states[0], "FAILAcid_620");
  ASSERT_TRUE(screen);
  EXPECT_EQ((*screen)["frame"], 9);
  EXPECT_EQ((*screen)["playing"], true);
  expectCounts(states[0]["record"], 1, 1, 1);
  expectCounts(states[0]["stored"], 1, 1, 1);
  ASSERT_GE(stores.size(), 1u);
  EXPECT_EQ(stores[0]["frame"], states[0]["frame"]);

  // Holds on its 25th frame and stays there.
  for (const json& s : {states[1], states[2]}) {
    screen = clipOf(s, "FAILAcid_620");
    ASSERT_TRUE(screen);
    EXPECT_EQ((*screen)["frame"], 25);
    EXPECT_EQ((*screen)["playing"], false);
    expectCounts(s["stored"], 1, 1, 1);
  }

  // Retry leads to "topchoice", whose acid button works again; the second visit adds only to
  // the total, and stores again.
  EXPECT_EQ(jumpsAfterHold, (std::vector<std::string>{"topchoice", "acid"}));
  screen = clipOf(states[3], "FAILAcid_620");
  ASSERT_TRUE(screen);
  EXPECT_EQ((*screen)["frame"], 9);
  expectCounts(states[3]["record"], 2, 1, 1);
  expectCounts(states[3]["stored"], 2, 1, 1);
  ASSERT_EQ(stores.size(), 2u);
  EXPECT_EQ(stores[1]["frame"], states[3]["frame"]);
}

}  // namespace
}  // namespace corv

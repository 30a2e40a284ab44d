// Every one of the medals can be earned by play: one headless run from a fresh record that
// only taps and waits, as a player would, through all four paths, the side quest, every fail
// screen, the battles, the power room, the gags, the credits and their music.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "record/award.h"
#include "platform/trace.h"
#include "support/play_everything.h"
#include "tables/fail_table.h"

namespace {

std::string slurp(const std::string& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AllMedals, EveryMedalIsEarnedByPlayFromAFreshRecord) {
  const std::string dir = ::testing::TempDir();
  const std::string script = dir + "all-medals.txt", out = dir + "all-medals.jsonl";
  std::ofstream(script) << corv::walks::playEverything();
  const std::string cmd = std::string(CORVANTILE_RUN) + " --seed 3 " + script + " > " + out + " 2> " + out + ".log";
  const int status = std::system(cmd.c_str());
  const std::string trace = slurp(out);
  ASSERT_EQ(WEXITSTATUS(status), 0) << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);

  std::map<std::string, int> banners;
  nlohmann::json state;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["event"] == "banner") ++banners[e["label"]];
    if (e["event"] == "state") state = e;
  }
  ASSERT_TRUE(state.is_object());
  for (const corv::MedalRow& m : corv::kMedals) {
    SCOPED_TRACE(std::string(m.key));
    EXPECT_EQ(banners[std::string(m.banner)], 1) << "each medal's banner plays exactly once";
    EXPECT_EQ(state["record"][std::string(m.key)], 1);
    EXPECT_EQ(state["stored"][std::string(m.key)], 1) << "stored when earned";
  }
  EXPECT_EQ(banners.size(), corv::kMedals.size());
  EXPECT_EQ(state["record"]["uniquefails"], corv::kFailScreens.size());
  EXPECT_EQ(state["record"]["totalfails"], corv::kFailpocalypseFails);
}

}  // namespace

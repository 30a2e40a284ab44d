/*
 * Runs a shell command, gathers all its standard output and keeps the last JSON line marked as a
 * state event; it also builds the JSON object such a line can be compared with.
 */
#include "support/headless.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace corv::test {

nlohmann::json lastStateLine(const std::string& command) {
  // Stays null when popen fails or no state line was printed.
  nlohmann::json state;
  std::FILE* p = popen(command.c_str(), "r");
  EXPECT_TRUE(p) << command;
  if (!p) return state;
  std::string out;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out.substr(0, 2000);
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);)
    if (l.find("\"event\":\"state\"") != std::string::npos) state = nlohmann::json::parse(l);
  return state;
}

nlohmann::json recordJson(const RecordValues& values) {
  // Starting from an object makes an empty record {} and not null.
  nlohmann::json o = nlohmann::json::object();
  for (const auto& [k, x] : values) o[k] = x;
  return o;
}

}  // namespace corv::test

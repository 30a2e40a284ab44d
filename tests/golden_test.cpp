// Golden traces of the headless player for the start-up with each ad mode, so its interface
// (options, script lines, events and their fields) cannot drift unnoticed. After a deliberate
// change, regenerate with CORVANTILE_UPDATE_GOLDEN=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Runs the player executable through the shell with its standard output redirected to a file in
// the test temp directory, then judges the exit status and that text: against a whole golden in
// the first test, by substring in the second. A file that cannot be opened reads as an empty
// string here, so a missing golden shows up as a mismatch with any non-empty output.
std::string slurp(const std::string& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GoldenTrace, StartUpWithEachAdMode) {
  const std::string dir = std::string(CORVANTILE_SOURCE_DIR) + "/tests/golden/";
  // Being set is enough: an empty value or "0" also turns updating on.
  const bool update = std::getenv("CORVANTILE_UPDATE_GOLDEN") != nullptr;
  for (const char* mode : {"none", "offline", "house", "scripted"}) {
    SCOPED_TRACE(mode);
    const std::string script = dir + "startup-" + mode + ".txt";
    const std::string golden = dir + "startup-" + mode + ".jsonl";
    const std::string out = ::testing::TempDir() + "startup-" + mode + ".jsonl";
    const std::string cmd = std::string(CORVANTILE_RUN) + " --seed 1 --ads " + mode + " " + script + " > " + out;
    const int status = std::system(cmd.c_str());
    // Fatal on purpose: it returns before the update below, so the output of a failed run never
    // replaces a golden.
    ASSERT_EQ(WEXITSTATUS(status), 0) << slurp(out);
    // The temporary stream closes at the end of this statement, so the comparison below reads the
    // finished file.
    if (update) std::ofstream(golden) << slurp(out);
    EXPECT_EQ(slurp(out), slurp(golden)) << "the trace of " << script << " changed";
  }
}

TEST(HeadlessPlayer, ExitStatusTellsARunOutWaitFromABadScript) {
  const std::string tmp = ::testing::TempDir();
  struct Case {
    const char* script;
    int status;
    // Searched for in the raw JSON output, where a quote inside a string is written with a
    // backslash before it.
    const char* message;
  };
  const Case cases[] = {
      {"frames 3\nuntil-frame 18 10\n", 1, "gave up after 10 frames"},
      {"until-tappable playbutton\ntap nosuchbutton\n", 1, "no button \\\"nosuchbutton\\\" on screen"},
      {"frames 3\nwiggle\n", 2, "unknown command \\\"wiggle\\\""},
      {"until-label nolabel\n", 2, "no label \\\"nolabel\\\""},
      {"frames x\n", 2, "frames takes one count"},
      {"# only a comment\n\nstate\n", 0, "\"event\":\"state\""},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string script = tmp + "case" + std::to_string(i) + ".txt";
    // The increment sits in the second name, so a script and its output share one number.
    const std::string out = tmp + "case" + std::to_string(i++) + ".jsonl";
    std::ofstream(script) << c.script;
    const int status = std::system((std::string(CORVANTILE_RUN) + " --seed 1 " + script + " > " + out).c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string text = slurp(out);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    // Status 2 means the whole script was refused up front: in "frames 3" then "wiggle", the valid
    // first line must not run either.
    if (c.status == 2) {
      EXPECT_EQ(text.find("\"event\":\"jump\""), std::string::npos) << "no frame before the check";
    }
  }
  // A bad command line is status 2 as well.
  EXPECT_EQ(WEXITSTATUS(std::system((std::string(CORVANTILE_RUN) + " --ads sometimes - < /dev/null > /dev/null 2>&1").c_str())), 2);
}

}  // namespace

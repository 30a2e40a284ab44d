// The host's settings file beside the record, when it cannot be written: the sound setting holds
// for the run, nothing is left in the save directory, and the developers get one line.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "support/device.h"
#include "xscreen.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

TEST(HostSettingsFile, ASettingsFileThatIsADirectoryLeavesNothingBehindAndOneDevLogLine) {
  ASSERT_TRUE(fs::exists("/usr/bin/Xvfb")) << "Xvfb is missing: scripts/test installs it (Debian: xvfb)";
  const fs::path dir = fs::path(CORVANTILE_TEST_OUTPUT) / "settings-a-directory";
  fs::remove_all(dir);
  // The last path component makes settings.json itself a directory, so no file can be written or
  // renamed onto that name.
  fs::create_directories(dir / "save" / "settings.json");
  xtest::Xvfb x(800, 600, (dir / "xvfb.log").string());
  ASSERT_TRUE(x.ok());
  const std::string dump = (dir / "dump.json").string(), log = (dir / "game.log").string();
  const char* asan = std::getenv("ASAN_OPTIONS");
  xtest::Child game({CORVANTILE_GAME, "--save-dir", (dir / "save").string(), "--dev-dump", dump, "--ads", "none"},
                    {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                     std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0"},
                    log);
  // Waits up to 60 s for a dump that holds the window's place, which the focusing below needs; the
  // second callback ties the wait to the game still running.
  auto up = xtest::waitForJson(dump, [](const json& d) { return d.contains("window"); }, 60s, [&] { return game.running(); });
  ASSERT_TRUE(up) << test::slurp(log);
  x.focusWindowAt((*up)["window"][0].get<int>() + 5, (*up)["window"][1].get<int>() + 5);
  // The first press must mute, so the run has to start unmuted. Waiting for each state before the
  // next press keeps the three changes apart.
  for (const bool muted : {true, false, true}) {
    x.key("m");
    EXPECT_TRUE(xtest::waitForJson(dump, [&](const json& d) { return d["muted"] == muted; }, 20s,
                                   [&] { return game.running(); }))
        << "the setting holds for the run: muted " << muted;
  }
  // SIGKILL leaves the game no chance to tidy up on exit, so the directory shows what the failed
  // writes themselves left.
  game.signal(SIGKILL);
  game.wait(10s);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir / "save")) left.push_back(e.path().filename().string());
  // Other files may be here, the settings.json directory among them; only a name containing .tmp
  // fails.
  for (const auto& name : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left behind";
  const std::string out = test::slurp(log);
  size_t lines = 0;
  // Counts occurrences of the phrase; stepping at by one keeps find from returning the same match
  // again.
  for (size_t at = 0; (at = out.find("sound setting", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 1u) << "three failed writes, one dev-log line:\n" << out;
}

}  // namespace
}  // namespace corv

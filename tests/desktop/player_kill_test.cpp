// The real players killed with SIGKILL while they play: the window on an Xvfb server of its own,
// clicked through the story at random, and the terminal mode, given random numbers of the buttons
// it lists. After every kill the device holds an intact record that never goes back. Each lane
// keeps a save directory of its own; lanes run side by side so that a long soak ends in time.
// scripts/soak sets CORVANTILE_PLAYER_KILLS (kills per player, spread over the lanes); the test
// suite kills each player a few times.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "support/record_check.h"
#include "support/device.h"
#include "xscreen.h"

extern char** environ;

namespace corv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

int playerKills() {
  const char* n = std::getenv("CORVANTILE_PLAYER_KILLS");
  const int k = n ? std::atoi(n) : 0;
  return k > 0 ? k : 6;
}
int lanes(int kills) { return std::max(1, std::min(kills / 3, 6)); }

fs::path laneDir(const std::string& player, int lane) {
  fs::path d = fs::path(CORVANTILE_TEST_OUTPUT) / ("kill-" + player + "-" + std::to_string(lane));
  fs::remove_all(d);
  fs::create_directories(d / "save");
  // A link button hands its address to xdg-open: here it opens nothing.
  fs::create_directories(d / "bin");
  std::ofstream(d / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(d / "bin" / "xdg-open", fs::perms::owner_all);
  return d;
}
std::string pathWith(const fs::path& bin) {
  const char* p = std::getenv("PATH");
  return "PATH=" + bin.string() + ":" + (p ? p : "/usr/bin:/bin");
}

// Buttons a random player may press: every one but the data erase, which empties the record on
// purpose and would read as a loss.
bool pressable(const std::string& pathOrLabel) {
  return pathOrLabel.find("delete") == std::string::npos && pathOrLabel.find("Erase") == std::string::npos;
}

struct Tally {
  std::mutex m;
  int kills = 0, torn = 0, lost = 0, beforeAnyStore = 0;
  double reached = 0;  // the highest totalfails any lane's record held
  double seconds = 0;
};

// After one kill of a lane: the record must be whole, and never behind the lane's last look.
void judge(Tally& t, const fs::path& dir, double& last, int kill, const std::string& what) {
  const test::Checked c = test::checkKilledRecord(dir / "save", dir / "check");
  const std::string aside = test::takeSetAside(dir / "save");
  std::lock_guard<std::mutex> hold(t.m);
  ++t.kills;
  if (!c.intact) {
    ++t.torn;
    ADD_FAILURE() << what << " kill " << kill << ": " << c.why;
  }
  const double now = c.totalfails.value_or(0);
  if (!c.totalfails) ++t.beforeAnyStore;
  if (now < last || !aside.empty()) {
    ++t.lost;
    ADD_FAILURE() << what << " kill " << kill << ": totalfails " << now << " after " << last
                  << (aside.empty() ? "" : "; moved aside: " + aside);
  }
  last = std::max(last, now);
  if (std::getenv("CORVANTILE_KILL_VERBOSE")) std::printf("%s kill %d: totalfails %.0f\n", what.c_str(), kill, now);
  t.reached = std::max(t.reached, last);
}

// Kills land anywhere from the start-up to well into play (the title, the story, fail screens);
// CORVANTILE_KILL_MAX_MS moves the latest moment.
int delayMs(std::mt19937& rng) {
  const char* m = std::getenv("CORVANTILE_KILL_MAX_MS");
  const int most = m && std::atoi(m) > 200 ? std::atoi(m) : 14000;
  return std::uniform_int_distribution<int>(200, most)(rng);
}

void windowLane(Tally& t, int lane, int kills, unsigned seed) {
  const fs::path dir = laneDir("window", lane);
  xtest::Xvfb x(800, 600, (dir / "xvfb.log").string());
  if (!x.ok()) {
    ADD_FAILURE() << "Xvfb did not start for lane " << lane;
    return;
  }
  std::mt19937 rng(seed);
  double last = 0;
  const std::string dump = (dir / "dump.json").string();
  for (int k = 1; k <= kills; ++k) {
    fs::remove(dump);
    const char* asan = std::getenv("ASAN_OPTIONS");
    xtest::Child game({CORVANTILE_GAME, "--save-dir", (dir / "save").string(), "--dev-dump", dump, "--ads", "none"},
                      {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                       pathWith(dir / "bin"),
                       std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0"},
                      (dir / "game.log").string());
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(rng));
    bool hurrying = false;
    while (std::chrono::steady_clock::now() < until && game.running()) {
      std::ifstream f(dump);
      std::stringstream ss;
      ss << f.rdbuf();
      const json d = json::parse(ss.str(), nullptr, false);
      std::vector<std::array<int, 4>> targets;
      if (d.is_object() && d.contains("items"))
        for (const auto& it : d["items"])
          if (it["kind"] == "button" && !it["handlers"].empty() && it["screen"].is_array() &&
              pressable(it["path"].get<std::string>()))
            targets.push_back({it["screen"][0], it["screen"][1], it["screen"][2], it["screen"][3]});
      // Space held plays at 4x until something can be tapped, so more kills land after stores.
      if (!hurrying && d.is_object() && d.contains("window")) {
        x.focusWindowAt(d["window"][0].get<int>() + 5, d["window"][1].get<int>() + 5);
        x.hold("space", true);
        hurrying = true;
      }
      if (!targets.empty()) {
        const auto& r = targets[rng() % targets.size()];
        x.click(r[0] + r[2] / 2, r[1] + r[3] / 2);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(60, 400)(rng)));
    }
    if (!game.running()) {
      ADD_FAILURE() << "the window player ended by itself at kill " << k << ":\n" << test::slurp(dir / "game.log");
      return;
    }
    game.signal(SIGKILL);
    game.wait(10s);
    if (hurrying) x.hold("space", false);
    judge(t, dir, last, k, "window lane " + std::to_string(lane));
  }
}

// The terminal mode on a pipe: its screen read as it comes, a listed button's number written back.
void terminalLane(Tally& t, int lane, int kills, unsigned seed) {
  const fs::path dir = laneDir("terminal", lane);
  std::mt19937 rng(seed);
  double last = 0;
  const std::regex listed(R"(\[(\d+)\] ([^\n]*))");
  for (int k = 1; k <= kills; ++k) {
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const std::string save = (dir / "save").string(), path = pathWith(dir / "bin");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanEnv = std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      putenv(const_cast<char*>(path.c_str()));
      putenv(const_cast<char*>(asanEnv.c_str()));
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(CORVANTILE_GAME, CORVANTILE_GAME, "--tty", "--ads", "none", "--save-dir", save.c_str(), nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string screen;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(rng));
    auto nextPress = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until && !ended) {
      pollfd p{out[0], POLLIN, 0};
      poll(&p, 1, 50);
      char buf[4096];
      for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0) break;
        screen.append(buf, static_cast<size_t>(n));
      }
      if (p.revents & POLLHUP) ended = true;
      if (screen.size() > 65536) screen.erase(0, screen.size() - 16384);
      if (std::chrono::steady_clock::now() < nextPress) continue;
      // The buttons of the last screen drawn.
      const size_t from = screen.rfind("Number and Enter");
      const std::string latest = from == std::string::npos ? screen : screen.substr(0, from);
      const size_t start = latest.rfind("\n\n  [");
      std::vector<std::string> numbers;
      if (start != std::string::npos)
        for (std::sregex_iterator it(latest.begin() + start, latest.end(), listed), e; it != e; ++it)
          if (pressable((*it)[2])) numbers.push_back((*it)[1]);
      if (!numbers.empty()) {
        const std::string line = numbers[rng() % numbers.size()] + "\n";
        if (write(in[1], line.data(), line.size()) < 0) ended = true;
      }
      nextPress = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(60, 400)(rng));
    }
    int status = 0;
    const bool alive = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    close(in[1]);
    close(out[0]);
    if (!alive) {
      ADD_FAILURE() << "the terminal player ended by itself at kill " << k << ": " << screen.substr(screen.size() > 800 ? screen.size() - 800 : 0);
      return;
    }
    judge(t, dir, last, k, "terminal lane " + std::to_string(lane));
  }
}

void soak(const char* player, void (*lane)(Tally&, int, int, unsigned)) {
  const int total = playerKills(), n = lanes(total);
  Tally t;
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back(lane, std::ref(t), i, total / n + (i < total % n ? 1 : 0), 20270103u + 977u * i);
  for (auto& th : threads) th.join();
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%s player: %d kills in %.1f s over %d lanes, %d before its first store; totalfails reached %.0f; "
              "torn records %d, lost records %d\n",
              player, t.kills, t.seconds, n, t.beforeAnyStore, t.reached, t.torn, t.lost);
  std::printf("soak %s: kills %d, torn %d, lost %d\n", player, t.kills, t.torn, t.lost);
  EXPECT_EQ(t.kills, total);
  EXPECT_EQ(t.torn, 0);
  EXPECT_EQ(t.lost, 0);
}

TEST(PlayerKill, TheWindowKilledAtRandomMomentsNeverTearsNorLosesTheRecord) {
  ASSERT_TRUE(fs::exists("/usr/bin/Xvfb")) << "Xvfb is missing: scripts/test installs it (Debian: xvfb)";
  soak("window", windowLane);
}

TEST(PlayerKill, TheTerminalKilledAtRandomMomentsNeverTearsNorLosesTheRecord) { soak("terminal", terminalLane); }

}  // namespace
}  // namespace corv

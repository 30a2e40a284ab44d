// The desktop player's own process while it shows the title, as a player leaves it open: the real
// program in an Xvfb server of its own, its window made the screen's size, left to settle and
// then watched for 20 seconds. Its threads and resident memory (/proc/PID/status) at the end,
// and the share of one core it used over those seconds (/proc/PID/stat, user and system time).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "xscreen.h"

namespace corv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A field of /proc/PID/status ("VmRSS", "Threads"), as the number it starts with.
double statusField(pid_t pid, const std::string& name) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1));
  return -1;
}

// User and system time the process has used, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces; the fields after it are counted from its end.
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {  // field 3 is the state
    if (i == 14) utime = std::stod(field);
    if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void AtTheTitle(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const fs::path dir = fs::temp_directory_path() / ("corvantile-window-idle-" + std::to_string(getpid()));
  fs::create_directories(dir / "save");
  double threads = 0, residentMiB = 0, cpuShare = 0, anonMiB = 0, fileMiB = 0, sharedMiB = 0;
  for (auto _ : state) {
    xtest::Xvfb x(w, h, (dir / "xvfb.log").string());
    if (!x.ok()) return state.SkipWithError("no Xvfb");
    xtest::Child game({CORVANTILE_GAME, "--save-dir", (dir / "save").string()},
                      {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"},
                      (dir / "game.log").string());
    // The splash, then the title; the window then fills the screen, as a player would make it.
    std::this_thread::sleep_for(4s);
    x.resizeWindowAt(w / 2, h / 2, 0, 0, w, h);
    std::this_thread::sleep_for(6s);
    if (!game.running()) return state.SkipWithError("the game ended");
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuSeconds(game.pid());
    std::this_thread::sleep_for(20s);
    const double c1 = cpuSeconds(game.pid());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpuShare = 100 * (c1 - c0) / s;
    threads = statusField(game.pid(), "Threads");
    residentMiB = statusField(game.pid(), "VmRSS") / 1024;
    // Of it: the heap and rasters, the code and fonts mapped from files, the window's surface
    // shared with the X server.
    anonMiB = statusField(game.pid(), "RssAnon") / 1024;
    fileMiB = statusField(game.pid(), "RssFile") / 1024;
    sharedMiB = statusField(game.pid(), "RssShmem") / 1024;
    state.SetIterationTime(s);
  }
  fs::remove_all(dir);
  state.counters["threads"] = threads;
  state.counters["resident_mib"] = residentMiB;
  state.counters["cpu_percent"] = cpuShare;
  state.counters["anon_mib"] = anonMiB;
  state.counters["file_mib"] = fileMiB;
  state.counters["shm_mib"] = sharedMiB;
}
BENCHMARK(AtTheTitle)->Args({960, 540})->Args({1280, 720})->Args({1920, 1080})->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();

// The headless player as a program of its own, run as a child process: its start-up to the
// first frame (loading and checking the content, binding the game, the first frame entered) and
// its peak memory, beside the same program printing its help and loading nothing; and a scripted
// playthrough through every fail screen, every ending and the hidden quest, in frames a second.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.h"
#include "support/play_everything.h"

extern char** environ;

namespace corv::bench {
namespace {

namespace fs = std::filesystem;

struct Child {
  bool ok = false;
  double seconds = 0;
  long maxRssKiB = 0;
  std::string out;  // standard output, when kept
};

// Runs the headless player with these arguments, its standard error discarded.
Child run(const std::vector<std::string>& args, bool keepOutput) {
  Child c;
  std::vector<char*> argv;
  std::string prog = CORVANTILE_RUN;
  argv.push_back(prog.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipefd[2] = {-1, -1};
  if (keepOutput && pipe(pipefd) != 0) return c;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (keepOutput) {
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (keepOutput) {
    close(pipefd[1]);
    if (rc == 0) {
      char buf[1 << 16];
      for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) c.out.append(buf, static_cast<size_t>(n));
    }
    close(pipefd[0]);
  }
  if (rc != 0) return c;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return c;
  c.seconds = secondsSince(t0);
  c.maxRssKiB = ru.ru_maxrss;
  c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return c;
}

std::string writeScript(const std::string& name, const std::string& text) {
  const fs::path p = fs::temp_directory_path() / ("corvantile-bench-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(p) << text;
  return p.string();
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
  std::vector<double> samples;
  long rss = 0;
  for (auto _ : state) {
    const Child c = run(args, false);
    if (!c.ok) return state.SkipWithError("the headless player failed");
    state.SetIterationTime(c.seconds);
    samples.push_back(c.seconds);
    rss = std::max(rss, c.maxRssKiB);
  }
  state.counters["peak_rss_mib"] = static_cast<double>(rss) / 1024;
  reportPercentiles(state, std::move(samples), 1e3, "ms_");
}

// Start-up: a script that plays the first frame and ends.
void startUpToTheFirstFrame(benchmark::State& state) {
  const std::string script = writeScript("first-frame.txt", "frames 1\n");
  measure(state, {"--seed", "1", script});
  fs::remove(script);
}
BENCHMARK(startUpToTheFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Beside it: the same program started, printing its help and ending, with no content loaded.
void startUpPrintingHelp(benchmark::State& state) { measure(state, {"--help"}); }
BENCHMARK(startUpPrintingHelp)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every fail screen, every ending and the hidden quest, as the player's taps and waits.
void playthrough(benchmark::State& state) {
  const std::string script = writeScript("everything.txt", walks::playEverything());
  double frames = 0, seconds = 0;
  long rss = 0;
  for (auto _ : state) {
    const Child c = run({"--seed", "3", script}, true);
    if (!c.ok) return state.SkipWithError("the playthrough failed");
    // The last line is the closing state; its frame is the frames played.
    const size_t last = c.out.rfind('\n', c.out.size() - 2);
    const auto e = nlohmann::json::parse(c.out.substr(last == std::string::npos ? 0 : last + 1), nullptr, false);
    if (!e.is_object() || e.value("event", "") != "state") return state.SkipWithError("no closing state");
    frames = e["frame"].get<double>();
    seconds += c.seconds;
    rss = std::max(rss, c.maxRssKiB);
    state.SetIterationTime(c.seconds);
  }
  fs::remove(script);
  const double fps = frames * static_cast<double>(state.iterations()) / seconds;
  state.counters["frames"] = frames;
  state.counters["fps"] = fps;
  state.counters["times_real_time"] = fps / content().frameRate;
  state.counters["peak_rss_mib"] = static_cast<double>(rss) / 1024;
}
BENCHMARK(playthrough)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace corv::bench

BENCHMARK_MAIN();

// The stored record survives the game being killed at any moment. A child process plays fail
// screen after fail screen on the real SQLite store, each visit counted and stored as in play;
// the test kills it with SIGKILL after a seeded random delay, a few hundred times over, and
// after every kill reads what the device holds: the database is intact, the counters agree with
// the flags, every store the child was told had succeeded is there, and nothing ever goes back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "tables/fail_table.h"
#include "record/keys.h"
#include "support/device.h"
#include "support/fault_vfs.h"
#include "support/harness.h"
#include "support/record_check.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using test::FaultVfs;

// scripts/soak sets CORVANTILE_KILLS for a longer run; the test suite kills 300 times.
int kills() {
  const char* n = std::getenv("CORVANTILE_KILLS");
  const int k = n ? std::atoi(n) : 0;
  return k > 0 ? k : 300;
}
constexpr unsigned kSeed = 20261223;
constexpr int kPlaying = 100;  // the child is playing frames, not inside a store

// The child: a launch of the game that counts one random fail screen after another until it is
// killed. After each store that reports success it sends totalfails down `acks`.
// The fail screens that stand on the story timeline itself (the battles' own are inside their clips).
std::vector<std::string_view> storyFailScreens() {
  std::vector<std::string_view> out;
  for (const auto& row : kFailScreens)
    for (const auto& p : test::builtIn().root().children)
      if (p.className == row.cls) {
        out.push_back(row.cls);
        break;
      }
  return out;
}

// What the child is doing, in memory it shares with the test.
struct Shared {
  volatile int phase;  // a FaultVfs::Op, or kPlaying
  volatile int atTitle;
};

[[noreturn]] void playFailures(const fs::path& dir, unsigned seed, int acks, Shared* shared) {
  static const auto screens = storyFailScreens();
  volatile int* phase = &shared->phase;
  FaultVfs::recordOps(phase);
  auto store = makeSqliteStore(dir.string(), FaultVfs::name());
  test::Run run(*store);
  run.toTitle();
  shared->atTitle = 1;
  std::mt19937 rng(seed);
  size_t seen = run.trace.events.size();
  for (;;) {
    const std::string_view cls = screens[rng() % screens.size()];
    const double before = *run.record().get("totalfails");
    *phase = kPlaying;
    test::show(run, cls);
    while (*run.record().get("totalfails") == before) {
      *phase = kPlaying;
      run.frames(1);
    }
    for (; seen < run.trace.events.size(); ++seen) {
      const auto& e = run.trace.events[seen];
      if (e["event"] == "store" && e["ok"] == true) {
        const double total = *run.record().get("totalfails");
        if (::write(acks, &total, sizeof total) != sizeof total) _exit(3);
      }
    }
  }
}

const char* phaseName(int p) {
  switch (p) {
    case 0: return "starting";
    case FaultVfs::Opening: return "opening a file";
    case FaultVfs::WalWrite: return "writing the WAL (commit)";
    case FaultVfs::WalSync: return "syncing the WAL (commit or checkpoint)";
    case FaultVfs::DbWrite: return "writing the database (checkpoint)";
    case FaultVfs::DbSync: return "syncing the database (checkpoint)";
    case FaultVfs::WalTruncate: return "emptying the WAL (checkpoint)";
    case kPlaying: return "playing between stores";
    default: return "another file operation";
  }
}

TEST(RecordCrash, KilledAtRandomMomentsTheStoredRecordIsNeverTornNorLost) {
  const fs::path dir = test::freshDir("crash");
  const fs::path scratch = test::freshDir("crash-check");
  ASSERT_GT(storyFailScreens().size(), 40u);  // also loads the content once, for every child
  void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* shared = static_cast<Shared*>(mem);

  std::mt19937 rng(kSeed);
  // One kill in four counts its delay from the start of the child and lands in its start-up or
  // in the title's opening of the record (which recovers what the last kill left); the others
  // count from the title and land among the stores of play.
  std::uniform_int_distribution<int> startUs(0, 40000), playUs(0, 25000);
  int torn = 0, lost = 0, inStore = 0;
  double last = 0;   // totalfails on the device after the previous kill
  double acked = 0;  // the highest totalfails that a store reported as stored
  std::map<std::string, int> landed;
  const auto started = std::chrono::steady_clock::now();
  const int kKills = kills();
  for (int kill = 1; kill <= kKills; ++kill) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const unsigned childSeed = rng();
    const bool fromStart = kill % 4 == 1;
    const int delay = fromStart ? startUs(rng) : playUs(rng);
    shared->phase = 0;
    shared->atTitle = 0;
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(acks[0]);
      playFailures(dir, childSeed, acks[1], shared);
    }
    close(acks[1]);
    for (int waited = 0; !fromStart && !shared->atTitle && waited < 10000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
    const int at = shared->phase;
    ++landed[phaseName(at)];
    inStore += at >= FaultVfs::WalWrite && at <= FaultVfs::WalTruncate;
    for (double t; ::read(acks[0], &t, sizeof t) == sizeof t;) acked = std::max(acked, t);
    close(acks[0]);

    const test::Checked c = test::checkKilledRecord(dir, scratch);
    if (!c.intact) {
      ++torn;
      ADD_FAILURE() << "kill " << kill << " (after " << delay << " us): " << c.why;
    }
    const double now = c.totalfails.value_or(0);
    if (now < last || now < acked) {
      ++lost;
      ADD_FAILURE() << "kill " << kill << ": totalfails " << now << " on the device after " << last
                    << ", with " << acked << " reported stored";
    }
    last = std::max(last, now);
    // A record judged unreadable would have been moved aside: that is a loss too. (An empty file,
    // left by a kill before the database's first page was written, holds nothing.)
    if (const std::string aside = test::takeSetAside(dir); !aside.empty()) {
      ++lost;
      ADD_FAILURE() << "kill " << kill << ": " << aside << " was moved aside";
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d kills in %.1f s, %d inside a store; totalfails reached %.0f; torn records %d, lost records %d\n",
              kKills, seconds, inStore, last, torn, lost);
  std::printf("soak: kills %d, inside a store %d, torn %d, lost %d\n", kKills, inStore, torn, lost);
  for (const auto& [where, n] : landed) std::printf("  killed while %s: %d\n", where.c_str(), n);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_GT(last, 0) << "the children never stored anything: the delays are too short";
  munmap(mem, sizeof(Shared));
}

}  // namespace
}  // namespace corv

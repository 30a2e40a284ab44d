// The record store against other runs and processes, and against a record it did not write: a
// second game on one save directory, a file read-only for one run, another process's lock, one
// dev-log line per kind of failure, and a record of many rows that are not ours.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/record.h"
#include "platform/system.h"
#include "record/keys.h"
#include "support/db_locker.h"
#include "support/device.h"
#include "support/fault_vfs.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using test::FaultVfs;
const std::string kName(kRecordName);

TEST(TwoRuns, ASecondGameOnOneSaveDirectoryPlaysOnTheStoredRecordAndNeverOverwritesTheFirst) {
  const auto dir = test::freshDir("two-runs");
  const fs::path file = dir / "Corvantile.sqlite";
  MemoryLog firstLog, secondLog;
  auto first = makeSqliteStore(dir.string());
  first->attach(&firstLog, nullptr);
  Record& a = first->open(kName);
  EXPECT_FALSE(first->sharedWithAnotherRun());
  a.set("gapiach", 1);
  a.set("totalfails", 3);
  ASSERT_TRUE(first->store(a));

  auto second = makeSqliteStore(dir.string());
  second->attach(&secondLog, nullptr);
  Record& b = second->open(kName);
  EXPECT_TRUE(second->sharedWithAnotherRun());
  EXPECT_EQ(b.values(), a.values()) << "the second game plays on what the first one stored";
  for (int i = 0; i < 5; ++i) {
    b.set("totalfails", 100 + i);
    b.set("pbtach", 1);
    EXPECT_FALSE(second->store(b)) << "the second game never stores";
  }
  second->endRun();
  EXPECT_EQ(secondLog.lines.size(), 1u) << "said once";

  // The first game's stores go on, and nothing of the second game's is on the device.
  a.set("rpeach", 1);
  ASSERT_TRUE(first->store(a));
  EXPECT_EQ(test::rawRead(file), a.values());
  EXPECT_TRUE(firstLog.lines.empty());
  const RecordValues stored = a.values();
  second.reset();
  first->endRun();
  first.reset();

  // Once the first game has ended, the directory is free for the next one.
  auto third = makeSqliteStore(dir.string());
  Record& c = third->open(kName);
  EXPECT_FALSE(third->sharedWithAnotherRun());
  EXPECT_EQ(c.values(), stored);
  c.set("totalfails", 4);
  EXPECT_TRUE(third->store(c));
}

// Runs `body` in a child that has given root up, since permission bits do not hold root back.
void asNobody(const std::function<void()>& body) {
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "running as root and cannot give it up to test permissions";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child failed; its messages are above";
}

TEST(ReadOnlyFile, AFileReadOnlyForOneRunLeavesNothingBehindAndTheNextLaunchStores) {
  asNobody([] {
    const auto dir = test::freshDir("read-only-file");
    const fs::path file = dir / "Corvantile.sqlite";
    RecordValues progress;
    {
      auto store = makeSqliteStore(dir.string());
      Record& r = store->open(kName);
      r.set("laserfail", 1);
      r.set("totalfails", 2);
      ASSERT_TRUE(store->store(r));
      progress = r.values();
      store->endRun();
    }
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    {
      MemoryLog log;
      auto store = makeSqliteStore(dir.string());
      store->attach(&log, nullptr);
      Record& r = store->open(kName);
      EXPECT_EQ(r.values(), progress) << "read as it lies";
      r.set("totalfails", 3);
      EXPECT_FALSE(store->store(r));
      store->endRun();
      EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(test::filesIn(dir).size(), 1u) << "nothing made beside a file that could not be written";
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    MemoryLog log;
    auto store = makeSqliteStore(dir.string());
    store->attach(&log, nullptr);
    Record& r = store->open(kName);
    EXPECT_EQ(r.values(), progress);
    for (int i = 0; i < 15; ++i) {
      r.set("totalfails", 10 + i);
      EXPECT_TRUE(store->store(r)) << "store " << i;
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(test::rawRead(file), r.values());
  });
}

TEST(ReadOnlyFile, AWalAndIndexLeftUnwritableBesideTheFileAreMended) {
  asNobody([] {
    const auto dir = test::freshDir("stuck-wal");
    const fs::path file = dir / "Corvantile.sqlite";
    {
      auto store = makeSqliteStore(dir.string());
      Record& r = store->open(kName);
      r.set("totalfails", 2);
      ASSERT_TRUE(store->store(r));
      store->endRun();
    }
    // What an earlier version left after a read-only run: an empty WAL and an index, 0444.
    test::spit(file.string() + "-wal", "");
    test::spit(file.string() + "-shm", std::string(32768, '\0'));
    ASSERT_EQ(chmod((file.string() + "-wal").c_str(), 0444), 0);
    ASSERT_EQ(chmod((file.string() + "-shm").c_str(), 0444), 0);
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open(kName);
    EXPECT_TRUE(r.is("totalfails", 2));
    r.set("totalfails", 3);
    EXPECT_TRUE(store->store(r));
    store->endRun();
    EXPECT_EQ(test::rawRead(file)->at("totalfails"), 3);
  });
}

TEST(FailureLines, OneDevLogLinePerKindOfFailureInARun) {
  const auto dir = test::freshDir("one-line");
  MemoryLog log;
  auto store = makeSqliteStore(dir.string(), FaultVfs::name());
  store->attach(&log, nullptr);
  Record& r = store->open(kName);
  ASSERT_TRUE(store->store(r));
  FaultVfs::diskFull(true);
  for (int i = 0; i < 10; ++i) {
    r.set("totalfails", i);
    EXPECT_FALSE(store->store(r));
  }
  FaultVfs::clear();
  EXPECT_EQ(log.lines.size(), 1u) << "ten stores on a full disk";
  FaultVfs::syncFails(true);
  for (int i = 0; i < 10; ++i) {
    r.set("totalfails", 20 + i);
    EXPECT_FALSE(store->store(r));
  }
  FaultVfs::clear();
  EXPECT_EQ(log.lines.size(), 2u) << "then ten with an I/O error on sync";
  EXPECT_TRUE(store->store(r));
  EXPECT_EQ(test::rawRead(dir / "Corvantile.sqlite")->at("totalfails"), 29);
  store->endRun();
}

// Not a speed figure: a bound on how long the game's one thread may be held up, which was 5.5 s.
TEST(Locked, ALaunchOnARecordLockedByAnotherProcessWaitsTwoSecondsAtMost) {
  const auto dir = test::freshDir("locked");
  {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open(kName);
    r.set("totalfails", 1);
    ASSERT_TRUE(store->store(r));
    store->endRun();
  }
  // Another process holding the database in exclusive locking mode: no reads either.
  test::DbLocker locker(dir / "Corvantile.sqlite", test::DbLocker::Mode::Exclusive);
  ASSERT_TRUE(locker.locked());
  auto store = makeSqliteStore(dir.string());
  const auto t0 = std::chrono::steady_clock::now();
  store->open(kName);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(seconds, 2.9) << "the launch waited " << seconds << " s";
  EXPECT_GE(seconds, 1.5) << "it did not wait for the lock at all";
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Bounds on how long the game's one thread is held up once the record was found held (each look
// waited the whole 2 s again: 30 of them took 62 s), not speed figures.
TEST(Locked, OnceARunHasFoundTheRecordHeldItsLooksAndStoresDoNotWaitAgain) {
  const auto dir = test::freshDir("held");
  {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open(kName);
    r.set("totalfails", 4);
    ASSERT_TRUE(store->store(r));
    store->endRun();
  }
  test::DbLocker locker(dir / "Corvantile.sqlite", test::DbLocker::Mode::Exclusive);
  ASSERT_TRUE(locker.locked());
  MemoryLog log;
  auto store = makeSqliteStore(dir.string());
  store->attach(&log, nullptr);
  Record& r = store->open(kName);  // waits for the lock once
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(store->readStored(kName)) << "look " << i;
  for (int i = 0; i < 10; ++i) {
    r.set("totalfails", 10 + i);
    EXPECT_FALSE(store->store(r));
  }
  const double seconds = secondsSince(t0);
  EXPECT_LT(seconds, 1.0) << "30 looks and 10 stores waited " << seconds << " s in all";
  EXPECT_EQ(log.lines.size(), 1u) << "said once: " << ::testing::PrintToString(log.lines);
  EXPECT_EQ(r.get("totalfails"), 19) << "play goes on from memory";
}

TEST(Locked, AStoreThatFindsTheRecordBusyFailsAtOnceAndTheNextOneAfterWritesEverything) {
  const auto dir = test::freshDir("busy");
  MemoryLog log;
  auto store = makeSqliteStore(dir.string());
  store->attach(&log, nullptr);
  Record& r = store->open(kName);
  r.set("totalfails", 1);
  ASSERT_TRUE(store->store(r));
  {
    test::DbLocker writer(dir / "Corvantile.sqlite", test::DbLocker::Mode::Immediate);
    ASSERT_TRUE(writer.locked());
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 2; i <= 11; ++i) {
      r.set("totalfails", i);
      r.set("uniquefails", i);
      const auto one = std::chrono::steady_clock::now();
      EXPECT_FALSE(store->store(r));
      // The window's frame is 42 ms at 24 fps: a store never holds play up for more than a frame or so.
      EXPECT_LT(secondsSince(one), 0.5) << "store " << i;
    }
    EXPECT_LT(secondsSince(t0), 1.0);
    EXPECT_EQ(log.lines.size(), 1u) << "ten failed stores, one line";
  }
  EXPECT_TRUE(store->store(r)) << "the lock is gone: the next store gets through";
  const auto onDevice = test::rawRead(dir / "Corvantile.sqlite");
  ASSERT_TRUE(onDevice);
  EXPECT_EQ(onDevice->at("totalfails"), 11);
  EXPECT_EQ(onDevice->at("uniquefails"), 11);
  store->endRun();
}

// A record file with many rows that are none of ours, as an attacker or an old version leaves it.
void addJunkRows(const fs::path& file, int rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO record(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
  for (int i = 0; i < rows; ++i) {
    const std::string k = "junk" + std::to_string(i);
    sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, i);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(ManyRows, AStoreWritesOnlyTheRowsThatChangedAndKeepsTheRest) {
  const auto dir = test::freshDir("many-rows");
  const fs::path file = dir / "Corvantile.sqlite";
  {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open(kName);
    for (auto k : kSeededKeys) r.set(k, 0);
    ASSERT_TRUE(store->store(r));
    store->endRun();
  }
  addJunkRows(file, 300000);
  auto store = makeSqliteStore(dir.string());
  Record& r = store->open(kName);
  EXPECT_EQ(r.values().size(), kSeededKeys.size() + 300000);
  const std::string wal = file.string() + "-wal";
  std::error_code ec;
  for (int i = 1; i <= 3; ++i) {
    const auto before = fs::exists(wal) ? fs::file_size(wal, ec) : 0;
    r.set("totalfails", i);
    ASSERT_TRUE(store->store(r));
    const auto grew = fs::file_size(wal, ec) - before;
    // One changed row is a page or two of the WAL; all 300081 rows would be thousands of pages.
    EXPECT_LT(grew, 64u << 10) << "store " << i << " wrote " << grew << " bytes to the WAL";
  }
  store->endRun();
  const auto onDevice = test::rawRead(file);
  ASSERT_TRUE(onDevice);
  EXPECT_EQ(onDevice->size(), kSeededKeys.size() + 300000) << "the rows that are not ours are kept";
  EXPECT_EQ(onDevice->at("totalfails"), 3);
  EXPECT_EQ(onDevice->at("junk299999"), 299999);
}

}  // namespace
}  // namespace corv

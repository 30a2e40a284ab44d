// The record storage on a real device: SQLite files that cannot be read are moved aside, never
// lost; a directory that cannot be used and a full disk leave the game playing from memory.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/record.h"
#include "platform/system.h"
#include "platform/trace.h"
#include "record/keys.h"
#include "support/device.h"
#include "support/harness.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

using test::freshDir;
using test::slurp;

TEST(SqliteStore, KeepsTheRecordAcrossRunsWithAbsentDistinctFromZero) {
  const auto dir = freshDir("keep");
  {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open("Corvantile");
    EXPECT_EQ(&r, &store->open("Corvantile"));  // the same open record within a run
    r.set("zero", 0);
    r.set("fraction", 2.5);
    r.set("unknownkey", 41);
    EXPECT_TRUE(store->store(r));
  }
  auto store = makeSqliteStore(dir.string());
  Record& r = store->open("Corvantile");
  EXPECT_TRUE(r.is("zero", 0));
  EXPECT_EQ(r.get("fraction"), 2.5);
  EXPECT_TRUE(r.is("unknownkey", 41));
  EXPECT_FALSE(r.has("absent"));
}

TEST(SqliteStore, AnUnreadableFileIsMovedAsideAndANewRecordStarted) {
  const auto dir = freshDir("corrupt");
  const std::string garbage = "this is not a database, but somebody's progress might be in it\n";
  std::ofstream(dir / "Corvantile.sqlite") << garbage;
  MemoryLog log;
  auto store = makeSqliteStore(dir.string());
  store->attach(&log, nullptr);
  Record& r = store->open("Corvantile");
  EXPECT_TRUE(r.values().empty());
  r.set("totalfails", 1);
  EXPECT_TRUE(store->store(r));
  // The old file is still there, byte for byte, under a new name.
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("Corvantile.sqlite.unreadable-", 0) == 0) {
      ++aside;
      EXPECT_EQ(slurp(e.path()), garbage);
    }
  EXPECT_EQ(aside, 1);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_NE(log.lines[0].find("moved it to"), std::string::npos);
}

TEST(SqliteStore, ADirectoryThatCannotBeUsedLeavesTheGamePlayingFromMemory) {
  const auto dir = freshDir("notadir");
  // A file where the save directory should be: nothing can be created under it.
  std::ofstream(dir / "blocked") << "keep me";
  MemoryLog log;
  auto store = makeSqliteStore((dir / "blocked" / "corvantile").string());
  test::Run run(*store);
  store->attach(&log, &run.trace);
  run.toTitle();
  run.record().set("totalfails", 3);
  EXPECT_FALSE(run.session->game().services().records.store(run.record()));
  EXPECT_TRUE(run.record().is("totalfails", 3));
  run.tap("playbutton");
  run.frames(5);
  EXPECT_EQ(run.root().currentFrame().value, 70);  // play goes on
  EXPECT_EQ(slurp(dir / "blocked"), "keep me");
  EXPECT_FALSE(log.lines.empty());
}

// What the dev log says names what is wrong with the path (it said "File exists" of a dangling link).
TEST(SqliteStore, ASaveDirectoryThatCannotBeMadeIsNamedForWhatIsWrongWithIt) {
  const auto dir = freshDir("badpath");
  fs::create_symlink(dir / "gone", dir / "dangling");
  fs::create_symlink(dir / "gone", dir / "danglingparent");
  std::ofstream(dir / "afile") << "x";
  const struct {
    fs::path save;
    const char* says;
  } rows[] = {
      {dir / "dangling", "is a link to nothing"},
      {dir / "danglingparent" / "corvantile", "is a link to nothing"},
      {dir / "afile" / "corvantile", "is not a directory"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.save.string());
    MemoryLog log;
    auto store = makeSqliteStore(row.save.string());
    store->attach(&log, nullptr);
    Record& r = store->open("Corvantile");
    r.set("totalfails", 1);
    EXPECT_FALSE(store->store(r));
    EXPECT_FALSE(store->store(r));
    ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
    EXPECT_NE(log.lines[0].find(row.says), std::string::npos) << log.lines[0];
  }
}

TEST(SqliteStore, AFullDiskFailsTheStoreButKeepsTheOldRecordAndTheValuesInMemory) {
  const auto dir = freshDir("full");
  {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open("Corvantile");
    r.set("laserfail", 1);
    ASSERT_TRUE(store->store(r));
  }
  // In a child process whose files may not grow: every write that needs more room fails.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open("Corvantile");
    rlimit lim{0, 0};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = 1;  // nothing may be written beyond the first byte of any file
    setrlimit(RLIMIT_FSIZE, &lim);
    for (int i = 0; i < 2000; ++i) r.set("padding" + std::to_string(i), i);
    const bool stored = store->store(r);
    const bool kept = r.is("laserfail", 1) && r.is("padding1999", 1999);
    _exit(!stored && kept ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the store must fail and the values stay in memory";
  auto store = makeSqliteStore(dir.string());
  EXPECT_TRUE(store->open("Corvantile").is("laserfail", 1));  // the old record is intact
  EXPECT_FALSE(store->open("Corvantile").has("padding0"));
}

TEST(SqliteStore, ARecordAtRestIsOneFileAndAStoreOfAKilledRunIsReadFromItsWal) {
  const auto dir = freshDir("at-rest");
  const fs::path file = dir / "Corvantile.sqlite";
  {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open("Corvantile");
    r.set("totalfails", 7);
    ASSERT_TRUE(store->store(r));
  }
  // Closed: the WAL went into the file, so a copy of the file alone is the whole record.
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  fs::copy_file(file, dir / "backup");
  {
    auto store = makeSqliteStore((dir / "elsewhere").string());
    fs::create_directories(dir / "elsewhere");
    fs::copy_file(dir / "backup", dir / "elsewhere" / "Corvantile.sqlite");
    EXPECT_TRUE(store->open("Corvantile").is("totalfails", 7));
  }
  // A later run stores once more and is killed: its store is in the WAL beside the file.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open("Corvantile");
    r.set("totalfails", 8);
    _exit(store->store(r) ? 0 : 1);  // no close
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
  MemoryLog log;
  auto store = makeSqliteStore(dir.string());
  store->attach(&log, nullptr);
  EXPECT_TRUE(store->open("Corvantile").is("totalfails", 8));
  EXPECT_TRUE(log.lines.empty());
}

TEST(Store, AFailedStoreLeavesTheValuesInMemoryAndTheEndOfTheRunStoresThem) {
  FailingStore store;
  test::Run run(store);
  run.toTitle();
  store.failAll(true);
  run.record().set("totalfails", 5);
  EXPECT_FALSE(run.game().services().records.store(run.record()));
  EXPECT_EQ(run.trace.of("store").back()["ok"], false);
  EXPECT_TRUE(run.record().is("totalfails", 5));
  store.failAll(false);
  run.session->end();
  ASSERT_TRUE(store.readStored("Corvantile"));
  EXPECT_EQ(store.readStored("Corvantile")->at("totalfails"), 5);
}

// A device that refuses every store gets one dev-log line a run, not one at every store: each
// run's first failure is logged, and a store that fails after others succeeded is not news.
TEST(Store, AFailingDeviceIsLoggedOnceARun) {
  FailingStore store;
  test::Run run(store);
  run.toTitle();
  const std::string line = "storing the record \"Corvantile\" failed; its values stay in memory";
  auto logged = [&] { return std::count(run.log.lines.begin(), run.log.lines.end(), line); };
  RecordStore& records = run.game().services().records;
  store.failAll(true);
  for (int i = 0; i < 3; ++i) {
    run.record().set("totalfails", i);
    EXPECT_FALSE(records.store(run.record()));
  }
  records.storePending();
  EXPECT_EQ(logged(), 1) << "three failed stores and a failed store of what is pending";
  store.failAll(false);
  EXPECT_TRUE(records.store(run.record()));
  store.failAll(true);
  run.record().set("totalfails", 9);
  EXPECT_FALSE(records.store(run.record()));
  EXPECT_EQ(logged(), 1);
  // The next run (the session ends and starts again on the same storage) logs its own failure.
  run.session->restart();
  run.untilTappable("playbutton", 2000);
  run.record().set("totalfails", 10);
  EXPECT_FALSE(run.game().services().records.store(run.record()));
  EXPECT_EQ(logged(), 2);
  EXPECT_EQ(run.trace.of("store").size(), 6u) << "every store is still traced, with its outcome";
}

// The players read the record when the session starts, so the title frame does not wait on the
// disk; the game sees the same record it would have opened itself.
TEST(SqliteStore, APlayerReadsTheRecordAheadWhenTheSessionStarts) {
  for (const bool ahead : {false, true}) {
    const auto dir = freshDir(ahead ? "ahead" : "not-ahead");
    {
      auto store = makeSqliteStore(dir.string());
      Record& r = store->open(std::string(kRecordName));
      r.set("laserfail", 1);
      ASSERT_TRUE(store->store(r));
    }
    auto store = makeSqliteStore(dir.string());
    MemoryLog log;
    store->attach(&log, nullptr);
    // Taken from under a record that was read ahead, the file no longer matters to this run.
    RecordingBrowser browser;
    SeededRandom random(1);
    NullTrace trace;
    Session session(test::builtIn(), SessionSetup{*store, browser, random, log, trace, "offline", ahead});
    session.start();
    fs::rename(dir / "Corvantile.sqlite", dir / "gone.sqlite");
    for (int i = 0; i < 2000 && !session.game().state.ia; ++i) session.step();
    ASSERT_TRUE(session.game().state.ia) << "never reached the title";
    EXPECT_EQ(session.game().record().is("laserfail", 1), ahead) << (ahead ? "read ahead" : "read at the title");
    EXPECT_TRUE(log.lines.empty());
  }
}

}  // namespace
}  // namespace corv

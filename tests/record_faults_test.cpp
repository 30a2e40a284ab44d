// Device faults against the real SQLite store, one row each. Every row stores a record with some
// progress, puts the fault in place, and launches the game three times. The first launch meets
// the fault: the game starts and plays on, on the stored record where it can still be read and on
// a fresh one where it cannot; a file that is not a record is kept aside byte for byte; the fault
// is written to the dev log; once the fault is gone the next store writes the whole record. The
// second and third launches are clean: no dev-log line, no new file aside, the record as left.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/record.h"
#include "platform/system.h"
#include "record/keys.h"
#include "support/db_locker.h"
#include "support/device.h"
#include "support/fault_vfs.h"
#include "support/harness.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using test::FaultVfs;

const std::string kFile = "Corvantile.sqlite";
const std::string kAside = "Corvantile.sqlite.unreadable-";

// What the device does while the first launch opens the record and makes its first store.
enum class Fault {
  None,
  DiskFull,         // every write fails: SQLITE_FULL at the commit
  SyncFails,        // every sync fails: an I/O error at the commit
  ReadOnlyDir,      // the directory may not be written
  WriteLocked,      // another process holds a write transaction open
  HeldExclusively,  // another process holds the database in exclusive locking mode: no reads either
};

// What is wrong with the files before the first launch.
enum class Damage { None, ZeroLength, Nuls, Truncated, BadHeader, BadPage, WalWithoutDatabase };

struct DeviceFault {
  const char* name;
  Fault fault;
  Damage damage;
  bool readable;    // the first launch plays on the stored record; else on a fresh one
  bool firstStore;  // the first store's outcome while the fault lasts
  bool laterStore;  // the outcome of the store after the fault is gone
  bool aside;       // damaged bytes are kept aside under a new name
};

const DeviceFault kDeviceFaults[] = {
    // name                        fault                   damage                      read   1st    later  aside
    {"disk full at commit",        Fault::DiskFull,        Damage::None,               true,  false, true,  false},
    {"I/O error on sync",          Fault::SyncFails,       Damage::None,               true,  false, true,  false},
    {"read-only directory",        Fault::ReadOnlyDir,     Damage::None,               true,  false, true,  false},
    {"locked by another writer",   Fault::WriteLocked,     Damage::None,               true,  false, true,  false},
    // Not even readable: the run plays from memory and leaves the stored record for the next launch.
    {"held exclusively",           Fault::HeldExclusively, Damage::None,               false, false, false, false},
    {"zero-length file",           Fault::None,            Damage::ZeroLength,         false, true,  true,  true},
    {"file of NUL bytes",          Fault::None,            Damage::Nuls,               false, true,  true,  true},
    {"truncated file",             Fault::None,            Damage::Truncated,          false, true,  true,  true},
    {"bad header",                 Fault::None,            Damage::BadHeader,          false, true,  true,  true},
    // The record's rows can still be read: they go on in a new file, the old one is kept aside.
    {"a damaged page",             Fault::None,            Damage::BadPage,            true,  true,  true,  true},
    {"WAL without its database",   Fault::None,            Damage::WalWithoutDatabase, false, true,  true,  true},
};

void PrintTo(const DeviceFault& row, std::ostream* os) { *os << row.name; }

// One application run on the directory: the title opens the record; fail() counts one failure.
struct Launch {
  Launch(const fs::path& dir, const char* vfs = nullptr) : store(makeSqliteStore(dir.string(), vfs ? vfs : "")) {
    run = std::make_unique<test::Run>(*store);
    store->attach(&log, &run->trace);
    run->toTitle();
  }
  ~Launch() { run->session->end(); }
  Record& record() { return run->record(); }
  // Plays one failure to its screen; returns whether its store reached the device.
  bool fail(const std::string& label) {
    const size_t before = run->trace.of("store").size();
    run->jump(label);
    run->untilTappable("retry", 400);
    const auto stores = run->trace.of("store");
    EXPECT_EQ(stores.size(), before + 1) << "one store per failure";
    return !stores.empty() && stores.back()["ok"] == true;
  }
  std::unique_ptr<RecordStore> store;
  MemoryLog log;  // the store's own lines
  std::unique_ptr<test::Run> run;
};

// A fresh record as the title leaves it: every seeded key at 0, nothing else.
RecordValues freshRecord() {
  RecordValues v;
  for (auto k : kSeededKeys) v[std::string(k)] = 0;
  return v;
}

// A record with some progress, stored by a clean launch.
RecordValues storeProgress(const fs::path& dir) {
  Launch l(dir);
  l.record().set("laserfail", 1);
  l.record().set("thrusterfail", 1);
  l.record().set("uniquefails", 2);
  l.record().set("totalfails", 5);
  l.record().set("gapiach", 1);
  l.record().set("goronkey", 1);  // a story flag: not seeded, so only a record that was read has it
  EXPECT_TRUE(l.store->store(l.record()));
  return l.record().values();
}

// A WAL with a transaction in it that was never checkpointed, as a process killed mid-store leaves it.
void leaveWal(const fs::path& file) {
  const pid_t pid = fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; INSERT OR REPLACE INTO record VALUES('totalfails', 6)", nullptr,
                 nullptr, nullptr);
    _exit(0);  // no close: the WAL stays
  }
  waitpid(pid, nullptr, 0);
}

void damage(const fs::path& dir, Damage d) {
  const fs::path file = dir / kFile;
  const std::string bytes = test::slurp(file);
  switch (d) {
    case Damage::None: break;
    case Damage::ZeroLength: test::spit(file, ""); break;
    case Damage::Nuls: test::spit(file, std::string(bytes.size(), '\0')); break;
    // Page 1 holds the schema, page 2 the record's rows, page 3 their key index, page 4 the meta
    // table. Cut after the rows, the schema names pages the file lacks: nothing can be read.
    case Damage::Truncated:
      ASSERT_EQ(bytes.size(), 5u * 4096);
      test::spit(file, bytes.substr(0, 3 * 4096));
      break;
    case Damage::BadPage: {
      ASSERT_EQ(bytes.size(), 5u * 4096);
      std::string b = bytes;
      b.replace(3 * 4096, 4096, std::string(4096, '\xff'));
      test::spit(file, b);
      break;
    }
    case Damage::BadHeader: {
      std::string b = bytes;
      b.replace(0, 16, "Not a record!!!!");
      test::spit(file, b);
      break;
    }
    case Damage::WalWithoutDatabase:
      leaveWal(file);
      ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
      fs::remove(file);
      break;
  }
}

std::vector<std::string> asideFiles(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : test::filesIn(dir))
    if (name.rfind(kAside, 0) == 0) out.push_back(name);
  return out;
}

// "-wal" or "-shm" for a database's companions, "" for the database itself.
std::string suffixOf(const std::string& name) {
  for (const char* s : {"-wal", "-shm"})
    if (name.size() > 4 && name.compare(name.size() - 4, 4, s) == 0) return s;
  return "";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

void playRow(const DeviceFault& row) {
  SCOPED_TRACE(row.name);
  const fs::path dir = test::freshDir("fault");
  const fs::path file = dir / kFile;
  const RecordValues original = storeProgress(dir);
  damage(dir, row.damage);
  if (::testing::Test::HasFatalFailure()) return;
  const auto damaged = test::filesIn(dir);
  const char* vfs = row.fault == Fault::DiskFull || row.fault == Fault::SyncFails ? FaultVfs::name() : nullptr;

  // The fault in place for the opening and the first store.
  std::unique_ptr<test::DbLocker> locker;
  if (row.fault == Fault::WriteLocked || row.fault == Fault::HeldExclusively) {
    locker = std::make_unique<test::DbLocker>(
        file, row.fault == Fault::HeldExclusively ? test::DbLocker::Mode::Exclusive : test::DbLocker::Mode::Immediate);
    ASSERT_TRUE(locker->locked());
  }
  if (row.fault == Fault::ReadOnlyDir) {
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  }
  FaultVfs::diskFull(row.fault == Fault::DiskFull);
  FaultVfs::syncFails(row.fault == Fault::SyncFails);

  RecordValues atEnd;
  {
    Launch first(dir, vfs);
    RecordValues expected = row.readable ? original : freshRecord();
    EXPECT_EQ(first.record().values(), expected) << "the record the first launch plays on";

    EXPECT_EQ(first.fail("acid"), row.firstStore);
    expected["acidfail"] = 1;
    expected["uniquefails"] += 1;
    expected["totalfails"] += 1;
    EXPECT_EQ(first.record().values(), expected) << "the failure is counted in memory either way";
    if (!row.firstStore) {
      EXPECT_EQ(test::rawRead(file), original) << "a refused store changes nothing stored";
    }

    // The fault goes away; play goes on.
    FaultVfs::clear();
    if (row.fault == Fault::ReadOnlyDir) {
      ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    }
    if (locker) locker->release();
    EXPECT_EQ(first.fail("knock"), row.laterStore);
    expected["knockfail"] = 1;
    expected["uniquefails"] += 1;
    expected["totalfails"] += 1;
    EXPECT_EQ(first.record().values(), expected);
    // The store that gets through writes everything, the first failure's counts too.
    EXPECT_EQ(test::rawRead(file), row.laterStore ? expected : original);
    EXPECT_FALSE(first.log.lines.empty()) << "the fault is written to the dev log";
    atEnd = row.laterStore ? expected : original;
  }
  EXPECT_EQ(test::rawRead(file), atEnd);

  // Damaged bytes are all kept aside, unchanged; nothing else is ever moved.
  const auto aside = asideFiles(dir);
  if (row.aside) {
    for (const auto& [name, bytes] : damaged) {
      if (name.rfind(kFile, 0) != 0 || name.rfind(kAside, 0) == 0) continue;
      const std::string suffix = suffixOf(name);
      bool kept = false;
      for (const auto& a : aside) kept = kept || (suffixOf(a) == suffix && test::slurp(dir / a) == bytes);
      EXPECT_TRUE(kept) << name << " is not kept aside byte for byte";
    }
  } else {
    EXPECT_TRUE(aside.empty()) << "moved aside: " << joined(aside);
  }

  // Two clean launches: nothing new in the dev log or aside, the record as it was left.
  for (int launch = 2; launch <= 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    Launch l(dir);
    EXPECT_EQ(l.record().values(), atEnd);
    EXPECT_TRUE(l.fail("c4"));
    atEnd = l.record().values();
    EXPECT_TRUE(l.log.lines.empty()) << joined(l.log.lines);
    EXPECT_EQ(asideFiles(dir), aside);
  }
}

class DeviceFaultTest : public ::testing::TestWithParam<DeviceFault> {};

TEST_P(DeviceFaultTest, TheGamePlaysOnKeepsWhatWasStoredAndLaunchesCleanAfter) {
  const DeviceFault& row = GetParam();
  if (row.fault != Fault::ReadOnlyDir || geteuid() != 0) {
    playRow(row);
    return;
  }
  // Permission bits do not hold root back, so the row runs in a child that has given root up.
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
    playRow(row);
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "running as root and cannot give it up to test permissions";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the row failed in the child; its messages are above";
}

std::string rowName(const ::testing::TestParamInfo<DeviceFault>& info) {
  std::string s;
  for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceFaultTest, ::testing::ValuesIn(kDeviceFaults), rowName);

}  // namespace
}  // namespace corv

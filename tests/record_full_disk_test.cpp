// The record on a disk that fills up, during play and before the launch. As root the test mounts a
// real file system of 1 MB (a tmpfs, in a mount namespace of a child process of its own, so that
// nothing outside sees it) and fills it with a file of padding; otherwise the test VFS refuses
// every write for as long as the disk is to be full. Either way: a failed store leaves the files
// able to take the next one, the stored record is played on at a launch with no room left, and
// once space returns the next store, or the one at exit, writes everything in memory.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/record.h"
#include "platform/system.h"
#include "record/keys.h"
#include "support/device.h"
#include "support/fault_vfs.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using test::FaultVfs;

// A save directory whose free space the test sets.
class Disk {
 public:
  virtual ~Disk() = default;
  virtual const fs::path& dir() const = 0;
  virtual void leaveFree(size_t bytes) = 0;  // fill the disk until about this much is left
  virtual void giveSpaceBack() = 0;
  virtual const char* vfs() const = 0;
};

// A 1 MB tmpfs, mounted by this (child) process in its own mount namespace.
class Tmpfs final : public Disk {
 public:
  static std::unique_ptr<Tmpfs> mount(const fs::path& at) {
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return nullptr;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return nullptr;
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0) return nullptr;
    auto t = std::unique_ptr<Tmpfs>(new Tmpfs);
    t->mount_ = at;
    t->dir_ = at / "save";
    fs::create_directories(t->dir_);
    return t;
  }
  ~Tmpfs() override { umount2(mount_.c_str(), MNT_DETACH); }
  const fs::path& dir() const override { return dir_; }
  void leaveFree(size_t bytes) override {
    giveSpaceBack();
    std::FILE* f = std::fopen((mount_ / "padding").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(1024, 'p');
    while (free() > bytes + block.size() && std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    while (free() > bytes && std::fwrite("p", 1, 1, f) == 1) {
    }
    std::fclose(f);
  }
  void giveSpaceBack() override { fs::remove(mount_ / "padding"); }
  const char* vfs() const override { return ""; }

 private:
  size_t free() const {
    struct statvfs s{};
    statvfs(mount_.c_str(), &s);
    return static_cast<size_t>(s.f_bavail) * s.f_frsize;
  }
  fs::path mount_, dir_;
};

// Where no file system can be mounted: every write refused while the disk is "full".
class VfsDisk final : public Disk {
 public:
  explicit VfsDisk(fs::path d) : dir_(std::move(d)) {}
  ~VfsDisk() override { FaultVfs::clear(); }
  const fs::path& dir() const override { return dir_; }
  // Too little room for the WAL's index is a disk that refuses every write; more is a limit on
  // what the save directory's files may take.
  void leaveFree(size_t bytes) override {
    giveSpaceBack();
    if (bytes < (64u << 10)) FaultVfs::diskFull(true);
    else FaultVfs::leaveFree(dir_.c_str(), static_cast<long long>(bytes));
  }
  void giveSpaceBack() override { FaultVfs::clear(); }
  const char* vfs() const override { return FaultVfs::name(); }

 private:
  fs::path dir_;
};

// Runs `body` on a disk in a child process (the mount namespace must not outlive it); the child's
// failures fail the test.
void onDisk(const std::string& name, const std::function<void(Disk&)>& body) {
  const fs::path root = test::freshDir(name);
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // CORVANTILE_FAULT_VFS_DISK=1 takes the test VFS's disk even as root.
    std::unique_ptr<Disk> disk = std::getenv("CORVANTILE_FAULT_VFS_DISK") ? nullptr : Tmpfs::mount(root);
    if (!disk) disk = std::make_unique<VfsDisk>(root);
    std::printf("on %s\n", disk->vfs()[0] ? "the test VFS" : "a 1 MB tmpfs");
    body(*disk);
    disk.reset();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child failed; its messages are above";
  fs::remove_all(root);
}

RecordValues someProgress() {
  RecordValues v;
  for (auto k : kSeededKeys) v[std::string(k)] = 0;
  v["laserfail"] = v["gapiach"] = 1;
  v["uniquefails"] = 1;
  v["totalfails"] = 4;
  v["goronkey"] = 1;
  return v;
}

// One failure as a fail screen counts it.
void fail(Record& r, size_t i) {
  const std::string flag(kFailFlags[i % kFailFlags.size()]);
  if (!r.is(flag, 1)) r.set("uniquefails", *r.get("uniquefails") + 1);
  r.set(flag, 1);
  r.set("totalfails", *r.get("totalfails") + 1);
}

const fs::path file(const Disk& d) { return d.dir() / "Corvantile.sqlite"; }

// Another connection copies the WAL into the file and cuts it to nothing.
void emptyTheWal(const fs::path& f) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

void storeProgress(Disk& d) {
  auto store = makeSqliteStore(d.dir().string(), d.vfs());
  Record& r = store->open(std::string(kRecordName));
  for (const auto& [k, v] : someProgress()) r.set(k, v);
  ASSERT_TRUE(store->store(r));
}

TEST(FullDisk, FillingDuringPlayLosesNothingAndTheStoreAfterSpaceReturnsWritesEverything) {
  for (const bool atExit : {false, true}) {
    SCOPED_TRACE(atExit ? "space returns, then only the store at exit" : "space returns, then one more store");
    onDisk("fills", [&](Disk& disk) {
      storeProgress(disk);
      disk.leaveFree(300u << 10);
      MemoryLog log;
      RecordValues inMemory;
      {
        auto store = makeSqliteStore(disk.dir().string(), disk.vfs());
        store->attach(&log, nullptr);
        Record& r = store->open(std::string(kRecordName));
        EXPECT_EQ(r.values(), someProgress());
        // First the WAL grows into the last 300 KB. Then the disk is full with the WAL empty, so
        // that nothing a store can do makes room.
        int failed[2] = {0, 0};
        for (size_t i = 0; i < 62; ++i) {
          const int phase = i < 40 ? 0 : 1;
          if (i == 40) {
            emptyTheWal(file(disk));
            disk.leaveFree(0);
          }
          fail(r, i);
          if (store->store(r)) {
            EXPECT_EQ(test::rawRead(file(disk)), r.values()) << "store " << i << " said yes";
          } else {
            ++failed[phase];
          }
        }
        std::printf("%d of 40 stores failed as the disk filled, %d of 22 with it full\n", failed[0], failed[1]);
        EXPECT_EQ(failed[0], 0) << "a WAL that holds the room a store needs is given back to it";
        EXPECT_EQ(failed[1], 22) << "the disk was not full; the test did not test anything";
        disk.giveSpaceBack();
        if (!atExit) {
          fail(r, 62);
          EXPECT_TRUE(store->store(r)) << "the first store after space returned";
          EXPECT_EQ(test::rawRead(file(disk)), r.values());
        }
        inMemory = r.values();
        store->endRun();  // the end of the run stores what is pending
      }
      EXPECT_EQ(test::rawRead(file(disk)), inMemory);
      EXPECT_LE(log.lines.size(), 2u) << "one dev-log line per kind of failure";
      auto again = makeSqliteStore(disk.dir().string(), disk.vfs());
      EXPECT_EQ(again->open(std::string(kRecordName)).values(), inMemory) << "the next launch";
    });
  }
}

// A first run in a fresh save directory on a disk nearly full: the record file must get its room
// before the WAL takes it all (28 of 302 stores got through, then none, in this run or the next).
TEST(FullDisk, AFirstRunInAFreshDirectoryOnANearlyFullDiskStoresFromTheFirstStoreOn) {
  onDisk("first-run", [&](Disk& disk) {
    disk.leaveFree(300u << 10);
    MemoryLog log;
    for (const int run : {1, 2}) {
      SCOPED_TRACE("run " + std::to_string(run));
      auto store = makeSqliteStore(disk.dir().string(), disk.vfs());
      store->attach(&log, nullptr);
      Record& r = store->open(std::string(kRecordName));
      if (run == 1)
        for (const auto& [k, v] : someProgress()) r.set(k, v);
      int failed = 0;
      for (size_t i = 0; i < 302; ++i) {
        fail(r, i);
        if (!store->store(r)) ++failed;
      }
      EXPECT_EQ(failed, 0) << "of 302 stores";
      EXPECT_EQ(test::rawRead(file(disk)), r.values());
      store->endRun();
    }
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
  });
}

TEST(FullDisk, ALaunchWithNoRoomLeftPlaysOnTheStoredRecordAndStoresOnceSpaceReturns) {
  for (const size_t free : {size_t{0}, size_t{4} << 10, size_t{16} << 10}) {
    SCOPED_TRACE(std::to_string(free) + " bytes free at launch");
    onDisk("full-at-launch", [&](Disk& disk) {
      storeProgress(disk);
      disk.leaveFree(free);
      MemoryLog log;
      RecordValues inMemory;
      {
        auto store = makeSqliteStore(disk.dir().string(), disk.vfs());
        store->attach(&log, nullptr);
        Record& r = store->open(std::string(kRecordName));
        EXPECT_EQ(r.values(), someProgress()) << "the stored record, read without room to spare";
        fail(r, 5);
        store->store(r);  // may get through or not; either way nothing stored is lost
        EXPECT_EQ(test::rawRead(file(disk)).value_or(RecordValues{}).at("totalfails") >= 4, true);
        disk.giveSpaceBack();
        fail(r, 6);
        EXPECT_TRUE(store->store(r)) << "the first store after space returned";
        EXPECT_EQ(test::rawRead(file(disk)), r.values());
        inMemory = r.values();
        store->endRun();
      }
      EXPECT_EQ(test::rawRead(file(disk)), inMemory);
      auto again = makeSqliteStore(disk.dir().string(), disk.vfs());
      EXPECT_EQ(again->open(std::string(kRecordName)).values(), inMemory);
    });
  }
}

}  // namespace
}  // namespace corv

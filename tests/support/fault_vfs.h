// An SQLite VFS over the default one that fails, on demand, every write (the disk is full) or
// every sync (the device reports an I/O error). It is registered under its own name, so only a
// store made with that name goes through it.
#pragma once

namespace corv::test {

struct FaultVfs {
  static const char* name();  // registers the VFS on first use
  static void diskFull(bool on);
  static void syncFails(bool on);
  // A disk with `bytes` left beside what the files in `dir` take now: a write that would make
  // them take more fails as on a full disk, and whatever shrinks them (through this VFS or not)
  // gives the room back. An empty `dir` lifts the limit.
  static void leaveFree(const char* dir, long long bytes);
  // The kind of the last file operation begun, written to *to as it begins (memory shared with
  // another process, say, which then knows what a killed process was doing). Null stops it.
  enum Op : int { Opening = 1, WalWrite, WalSync, DbWrite, DbSync, WalTruncate, Other };
  static void recordOps(volatile int* to);
  static void clear() {
    diskFull(false);
    syncFails(false);
    leaveFree("", 0);
  }
};

}  // namespace corv::test

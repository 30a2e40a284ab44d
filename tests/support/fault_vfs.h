// An SQLite VFS over the default one that fails, on demand, every write (the disk is full) or
// every sync (the device reports an I/O error). It is registered under its own name, so only a
// store made with that name goes through it.
#pragma once

namespace corv::test {

struct FaultVfs {
  static const char* name();  // registers the VFS on first use
  static void diskFull(bool on);
  static void syncFails(bool on);
  static void clear() {
    diskFull(false);
    syncFails(false);
  }
};

}  // namespace corv::test

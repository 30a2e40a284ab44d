/*
 * Wraps SQLite's default VFS so that tests can make writes and syncs fail or watch which operation
 * is under way. open() places a small wrapper in front of the default VFS's file object, and the
 * file methods forward to that inner object, with write() and sync() consulting the fault switches
 * first. The switches are globals shared by every file opened through this VFS, so a fault stays
 * on for later tests until it is cleared. name() must have run before SQLite can find the VFS.
 */
#include "support/fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

namespace corv::test {
namespace {

std::atomic<bool> full{false};
std::atomic<bool> syncError{false};
volatile int* lastOp = nullptr;
std::mutex spaceLock;
std::string limitedDir;       // empty: no limit
long long capacity = 0;       // what the files of limitedDir may take in all

// Counts the regular files directly inside the directory and does not descend into subdirectories.
// A directory that cannot be opened counts as 0.
long long taken(const std::string& dir) {
  long long sum = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) sum += static_cast<long long>(e.file_size(ec));
  return sum;
}
sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs{};

// Our file: the default VFS's own file object follows it in the same allocation.
struct File {
  // This has to stay the first member: SQLite hands back a pointer to it, and the casts below turn
  // that into a pointer to the whole File.
  sqlite3_file head;
  sqlite3_file* real;
  bool wal;
};
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
// Only files opened as a WAL get the first code; any other file, a rollback journal included, is
// reported with the second.
void note(sqlite3_file* f, FaultVfs::Op onWal, FaultVfs::Op onDb) {
  if (lastOp) *lastOp = reinterpret_cast<File*>(f)->wal ? onWal : onDb;
}

int close(sqlite3_file* f) {
  const int rc = real(f)->pMethods->xClose(real(f));
  f->pMethods = nullptr;
  return rc;
}
int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), buf, n, at); }
int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  // Noted before the fault checks, so a write that is made to fail is recorded as well.
  note(f, FaultVfs::WalWrite, FaultVfs::DbWrite);
  if (full) return SQLITE_FULL;
  {
    std::lock_guard<std::mutex> hold(spaceLock);
    sqlite3_int64 size = 0;
    // Only growth is charged. With 10000 bytes taken and a capacity of 12000, writing 4096 bytes
    // at offset 4096 of a 4096-byte file would bring the total to 14096 and fails. The same write
    // at offset 0 stays within the file and passes, even on a full disk.
    if (!limitedDir.empty() && real(f)->pMethods->xFileSize(real(f), &size) == SQLITE_OK && at + n > size &&
        taken(limitedDir) + (at + n - size) > capacity)
      return SQLITE_FULL;
  }
  return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
  note(f, FaultVfs::WalTruncate, FaultVfs::Other);
  return real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file* f, int flags) {
  note(f, FaultVfs::WalSync, FaultVfs::DbSync);
  // The real sync is not attempted in this case, so the data has been written but not forced to
  // the device.
  if (syncError) return SQLITE_IOERR_FSYNC;
  return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int checkReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int deviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }

// Version 2 methods: no memory-mapped reads, so every read goes through read() above.
const sqlite3_io_methods methods = {
    2,        close,       read,       write,      truncate,          sync,        fileSize,
    lock,     unlock,      checkReservedLock,     fileControl,       sectorSize,  deviceCharacteristics,
    shmMap,   shmLock,     shmBarrier, shmUnmap,   nullptr,           nullptr};

int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  if (lastOp) *lastOp = FaultVfs::Opening;
  // The inner file object starts right behind the wrapper, in the space that szOsFile asks SQLite
  // to allocate.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->wal = (flags & SQLITE_OPEN_WAL) != 0;
  const int rc = base->xOpen(base, name, file->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying the inner
  // file's state means it is closed exactly when it needs to be.
  f->pMethods = file->real->pMethods ? &methods : nullptr;
  return rc;
}
int remove(sqlite3_vfs*, const char* name, int syncDir) { return base->xDelete(base, name, syncDir); }
int access(sqlite3_vfs*, const char* name, int flags, int* out) { return base->xAccess(base, name, flags, out); }
int fullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return base->xFullPathname(base, name, n, out); }

}  // namespace

const char* FaultVfs::name() {
  static std::once_flag once;
  std::call_once(once, [] {
    base = sqlite3_vfs_find(nullptr);
    vfs = *base;  // randomness, sleep, time and dynamic loading as the default has them
    // Version 1 tells SQLite to ignore the later fields copied from the default VFS, such as the
    // system call overrides.
    vfs.iVersion = 1;
    // Room for both objects in one allocation; without the second part the inner file would write
    // past the end.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    vfs.pNext = nullptr;
    vfs.zName = "corvantile-faults";
    vfs.pAppData = nullptr;
    vfs.xOpen = open;
    vfs.xDelete = remove;
    vfs.xAccess = access;
    vfs.xFullPathname = fullPathname;
    // The 0 keeps the default VFS as the default, so connections that do not ask for this name are
    // unaffected.
    sqlite3_vfs_register(&vfs, 0);
  });
  return vfs.zName;
}

void FaultVfs::diskFull(bool on) { full = on; }
void FaultVfs::syncFails(bool on) { syncError = on; }
void FaultVfs::leaveFree(const char* dir, long long bytes) {
  std::lock_guard<std::mutex> hold(spaceLock);
  limitedDir = dir;
  // The limit is fixed at the moment of the call: with 8000 bytes taken and 500 to leave free, the
  // capacity is 8500 from then on.
  capacity = limitedDir.empty() ? 0 : taken(limitedDir) + bytes;
}
void FaultVfs::recordOps(volatile int* to) { lastOp = to; }

}  // namespace corv::test

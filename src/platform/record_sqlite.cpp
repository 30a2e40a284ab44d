// The native players' record storage: one SQLite database per record in a directory, in WAL mode.
// A store is one transaction, synced before it counts as done (synchronous=FULL: a store that
// said yes survives a power cut). The WAL is copied into the database file by SQLite's own
// checkpoints and when the store closes, not at every store: a store costs one sync, not three.
//
// What can go wrong falls into three kinds, each reported by one dev-log line; play always goes on:
//  1. The file holds no readable record (not a database, corrupt, a schema not ours, empty): it
//     is renamed aside with a timestamp, never deleted, and a new one is started with whatever
//     rows could still be read from it, written at the next store.
//  2. The device says no for now (locked, full, I/O error, read-only, cannot open): nothing is
//     moved; the values stay in memory and the next store that gets through writes them all.
//  3. The stored record cannot be read at all for a reason of kind 2: the run plays from memory
//     and never writes over it, so the progress on the device is there at the next launch.
//
// One run of the game holds the save directory (an flock on the directory, for the run): a second
// instance reads the stored record and plays on it without ever storing, so it cannot write its
// record over the first one's stores. A store writes only the rows that changed since the last
// store that got through, so it costs about what a one-row upsert costs.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "platform/record.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// How long a store (or the opening) waits for another process's lock before it gives up for now,
// in all: every statement of one opening or one store shares the one deadline. The game's one
// thread waits with it, so it is short; the values stay pending meanwhile.
constexpr auto kBusyTimeout = std::chrono::milliseconds(2000);
// A store or a look at the device during play waits at most about one frame at 24 fps, so that a
// lock held elsewhere never freezes play; the values stay pending and the next store tries again.
constexpr auto kPlayWait = std::chrono::milliseconds(40);
using Deadline = std::chrono::steady_clock::time_point;

// Record names are ours, but a file name is built from them, so keep them to a safe alphabet.
std::string fileStem(const std::string& name) {
  std::string s;
  for (char ch : name)
    s += (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_') ? ch : '_';
  return s.empty() ? "record" : s;
}

std::string timestamp() {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A file: URI for a path, every byte outside the plain ones escaped, so no character of the
// directory's name can be read as a URI parameter.
std::string fileUri(const fs::path& p) {
  std::string u = "file:";
  for (unsigned char ch : p.string()) {
    if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      u += static_cast<char>(ch);
    } else {
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", ch);
      u += esc;
    }
  }
  return u;
}

// Result codes that say the file is not a readable record. Everything else (busy, locked, full,
// an I/O error, read-only, cannot open, out of memory) is the device's state now, not the file's,
// and never a reason to move a file aside.
bool corrupt(int code) {
  const int c = code & 0xff;
  return c == SQLITE_NOTADB || c == SQLITE_CORRUPT || c == SQLITE_FORMAT;
}
// While setting up or reading our own tables, a plain error also means a schema that is not ours
// (a table of that name with other columns, say). SQLite answers some damage with "out of
// memory" or "too big" (a length field gone wild); the record is a few kilobytes, so those are
// the file's too.
bool notOurs(int code) {
  const int c = code & 0xff;
  return corrupt(code) || c == SQLITE_ERROR || c == SQLITE_NOMEM || c == SQLITE_TOOBIG;
}
// A store that our own statements cannot write into the file (a constraint or a column type of
// a schema not ours) would fail at every launch; the file goes aside like a damaged one.
bool cannotHold(int code) {
  const int c = code & 0xff;
  return corrupt(code) || c == SQLITE_CONSTRAINT || c == SQLITE_MISMATCH;
}
// The family of "this may be read but not written here" (a read-only directory or file).
bool cannotWrite(int code) {
  const int c = code & 0xff;
  return c == SQLITE_READONLY || c == SQLITE_CANTOPEN || c == SQLITE_PERM || c == SQLITE_AUTH;
}
// The device is short of room or failing (a full disk cannot even make the WAL's index): the file
// may still be read as it lies.
bool deviceShort(int code) {
  const int c = code & 0xff;
  return c == SQLITE_FULL || c == SQLITE_IOERR;
}
// SQLite could not make or grow the WAL's index file.
bool shmRefused(int code) {
  return code == SQLITE_IOERR_SHMSIZE || code == SQLITE_IOERR_SHMOPEN || code == SQLITE_IOERR_SHMMAP ||
         code == SQLITE_IOERR_SHMLOCK;
}
// A file-size limit (ulimit -f) on this process: what refuses the index then is the limit, which
// the other processes reading the record do not share, not a full disk.
bool fileSizeLimited() {
  rlimit lim{};
  return getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY;
}
// One dev-log line per kind of failure in a run: a device that refuses a store refuses the next.
const char* kindOf(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL: return "full";
    case SQLITE_IOERR: return "ioerr";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "busy";
    default: return cannotWrite(code) ? "readonly" : "other";
  }
}
// Whether this process may write the file (permission bits, a read-only mount); a file that is
// not there counts as writable, since it is created in a directory that is checked on its own.
bool writable(const fs::path& p) {
  std::error_code ec;
  if (!fs::exists(p, ec)) return true;
  return ::access(p.c_str(), W_OK) == 0;
}

bool nonEmpty(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return !ec && size > 0;
}

class SqliteStore final : public RecordStore {
 public:
  SqliteStore(std::string dir, std::string vfs, SqliteSync sync)
      : dir_(std::move(dir)), vfs_(std::move(vfs)), sync_(sync) {
    reportsOwnFailures();
  }
  ~SqliteStore() override {
    for (auto& [name, slot] : slots_) close(slot);
    if (lockFd_ >= 0) ::close(lockFd_);  // after the connections: the next run may take it now
  }

  bool sharedWithAnotherRun() const override { return shared_; }

  // A look at the device that changes nothing on it: no file is created, moved or mended.
  std::optional<RecordValues> readStored(const std::string& name) override {
    startWaiting(kPlayWait);
    sqlite3* db = slots_[name].db;
    sqlite3* own = nullptr;
    if (!db) {
      std::error_code ec;
      if (!fs::exists(pathOf(name), ec)) return std::nullopt;
      if (sqlite3_open_v2(pathOf(name).c_str(), &own, SQLITE_OPEN_READONLY, vfs()) != SQLITE_OK) {
        sqlite3_close(own);
        return std::nullopt;
      }
      waitAtMostTheDeadline(own);
      harden(own);
      db = own;
    }
    RecordValues v;
    bool stored = false;
    std::string why;
    const int rc = read(db, v, why, &stored);
    sqlite3_close(own);
    if (rc != SQLITE_OK || (v.empty() && !stored)) return std::nullopt;
    return v;
  }

 protected:
  RecordValues load(const std::string& name) override {
    startWaiting(kBusyTimeout);
    Slot& slot = slots_[name];
    slot.detached = false;
    const fs::path p = pathOf(name);
    if (!holdDirectory()) return readShared(name);
    if (!slot.db) setAsideLeftovers(name);
    if (!slot.db) mendUnwritableCompanions(name);
    RecordValues v;
    std::string why;
    int rc = SQLITE_OK;
    // A file this process may not write (read-only for this run) is read as it lies, so that no
    // WAL or index is made beside it that a later, writable run could not open.
    if (!slot.db && nonEmpty(p) && !writable(p) && readOnly(p, v)) {
      refuseStores();
      slot.knowDevice(false);
      return v;
    }
    if (!slot.db && nonEmpty(p)) {
      // A file that is there is read and checked as it lies, before anything of ours is written
      // into it, so that a damaged one goes aside exactly as it was.
      sqlite3* db = openAsItLies(p, &rc);
      if (db && holdsNothing(db)) {
        closeAsItLies(db);
        db = nullptr;
      }
      if (db) {
        rc = read(db, v, why);
        if (rc == SQLITE_OK && formatForbidsWriting(db)) {
          rc = SQLITE_FORMAT;
          why = "its header forbids writing it";
        }
        if (rc == SQLITE_OK) {
          rc = setUp(db, sync_);  // our tables are there: nothing is written
          if (rc == SQLITE_OK) {
            slot.db = db;
            slot.knowDevice(false);
            return v;
          }
          why = sqlite3_errmsg(db);
        }
        closeAsItLies(db);
        // A read-only directory, or a disk too full for the WAL's index, is read below, as the
        // file lies.
        if (!cannotWrite(rc) && !deviceShort(rc)) return settle(name, rc, std::move(v), why);
        v.clear();
      }
    }
    sqlite3* db = connection(name, &rc, &why);
    if (slot.detached) return v;
    if (!db) {
      std::error_code ec;
      if (!fs::exists(p, ec)) return v;  // nothing stored yet: a new record, written when the device lets us
      // Stores fail until the device lets them through; the next one that does writes what changed.
      if ((cannotWrite(rc) || deviceShort(rc)) && readOnly(p, v)) {
        if (cannotWrite(rc)) refuseStores();
        slot.knowDevice(false);
        return v;
      }
      return detach(name, why, /*said=*/true);
    }
    rc = read(db, v, why);
    if (rc == SQLITE_OK) slot.knowDevice(false);
    return settle(name, rc, std::move(v), why);
  }

  bool write(const std::string& name, const RecordValues& values) override {
    startWaiting(kPlayWait);
    Slot& slot = slots_[name];
    if (slot.shared) {
      logOnce("shared", "not storing the record \"" + name + "\" in this run: another run of the game holds " +
                            dir_ + ", and its stores are not written over");
      return false;
    }
    if (slot.detached) {
      logOnce("detached", "not storing the record \"" + name +
                              "\" in this run: the one on the device could not be read, and it is kept as it is");
      return false;
    }
    // A second attempt only after a corrupt file was moved aside: the whole record goes to the new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
      int rc = SQLITE_OK;
      std::string why;
      sqlite3* db = connection(name, &rc, &why);
      if (!db) return false;
      rc = writeChanged(slot, values, changedKeys());
      if (rc != SQLITE_OK && deviceShort(rc)) {
        // A full disk: the WAL may hold most of what is left. Emptied into the file and cut to
        // nothing, it leaves room for this store, and for the next ones once space returns.
        endTransaction(db);
        if (sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK)
          rc = writeChanged(slot, values, changedKeys());
      }
      if (rc == SQLITE_OK) return true;
      why = sqlite3_errmsg(db);
      endTransaction(db);
      // After a failed commit the file is as it was before, or holds this store: what it holds
      // is no longer known for sure, so the next store writes every row.
      slot.known = false;
      failedFor(rc, "record store failed: " + why + " (values stay in memory; the next store that gets through "
                    "writes them)");
      if (!cannotHold(rc)) return false;
      moveAside(name, why, 0);
      if (slot.detached) return false;
    }
    return false;
  }

 private:
  // The statements of a store, prepared once per connection and kept.
  enum Kept { kBegin, kInsert, kMarkStored, kCommit, kKeptCount };
  static constexpr const char* kKeptSql[kKeptCount] = {
      "BEGIN IMMEDIATE", "INSERT OR REPLACE INTO record(key, value) VALUES(?1, ?2)",
      "INSERT OR REPLACE INTO meta(k, v) VALUES('stored', 1)", "COMMIT"};

  struct Slot {
    sqlite3* db = nullptr;  // the open read-write connection, once there is one
    bool detached = false;  // the stored record could not be read in this run: never write over it
    bool shared = false;    // another run holds the directory: read what is stored, never store
    sqlite3_stmt* kept[kKeptCount] = {};
    // The file holds the record as the run read it or last stored it, so a store writes only
    // the keys changed since; otherwise a store writes every row.
    bool known = false;
    bool marked = false;  // the file says a store of ours has been made in it
    bool settled = false;  // a store of this connection has been copied into the file
    void knowDevice(bool markedStored) {
      known = true;
      marked = markedStored;
    }
  };

  // A connection closes only once its statements are gone; closing it checkpoints the WAL into
  // the file and removes it, so a record at rest is one file.
  static void close(Slot& slot) {
    for (sqlite3_stmt*& st : slot.kept) {
      sqlite3_finalize(st);
      st = nullptr;
    }
    sqlite3_close(slot.db);
    slot.db = nullptr;
    slot.known = false;
    slot.marked = false;
    slot.settled = false;
  }

  static sqlite3_stmt* kept(Slot& slot, Kept k, int* rc) {
    sqlite3_stmt*& st = slot.kept[k];
    if (!st) *rc = sqlite3_prepare_v3(slot.db, kKeptSql[k], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    return st;
  }
  // Runs a kept statement that returns no rows; returns SQLite's code.
  static int run(Slot& slot, Kept k) {
    int rc = SQLITE_OK;
    sqlite3_stmt* st = kept(slot, k, &rc);
    if (!st) return rc;
    rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  const char* vfs() const { return vfs_.empty() ? nullptr : vfs_.c_str(); }
  fs::path pathOf(const std::string& name) const { return fs::path(dir_) / (fileStem(name) + ".sqlite"); }

  // What a read of the stored record comes to: its values; for a file at fault, a new file that
  // gets the rows that could still be read at the next store; for the device, play from memory.
  RecordValues settle(const std::string& name, int rc, RecordValues v, const std::string& why) {
    if (rc == SQLITE_OK) return v;
    if (!notOurs(rc)) return detach(name, why);
    moveAside(name, why, v.size());
    if (slots_[name].detached) return {};
    if (!v.empty()) storeAfterLoad();
    int code = SQLITE_OK;
    std::string ignored;
    connection(name, &code, &ignored);  // the new file, at once, so a directory's trouble shows now
    return v;
  }

  // `said`: the opening's failure has had its line; this is the same fault.
  RecordValues detach(const std::string& name, const std::string& why, bool said = false) {
    slots_[name].detached = true;
    if (said) logged_.insert("detached");
    // The stores refused later in the run are this same fault: no line of their own.
    logOnce("detached", "cannot read " + pathOf(name).string() + " (" + why +
                            "); playing from memory, and the stored record is left as it is for the next launch");
    return {};
  }

  // The open read-write connection for a record, opening (and creating) it on first use. On
  // failure *code and *why say what the device said.
  sqlite3* connection(const std::string& name, int* code, std::string* why) {
    Slot& slot = slots_[name];
    if (slot.db) return slot.db;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
      *code = SQLITE_CANTOPEN;
      *why = whyNoDirectory(ec);
      logOnce("nodir", "cannot create the save directory " + dir_ + ": " + *why + "; playing from memory");
      refuseStores();
      return nullptr;
    }
    const fs::path p = pathOf(name);
    if (!writable(p)) {
      // Opened anyway, SQLite would open it read-only and leave a WAL and its index beside it
      // with the file's own permissions, which a later, writable run could not open.
      *code = SQLITE_READONLY;
      *why = "the file may not be written";
      logOnce("readonly", "cannot open " + p.string() + " for writing: " + *why);
      refuseStores();
      return nullptr;
    }
    bool exclusive = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
      sqlite3* db = nullptr;
      int rc = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs());
      if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        waitAtMostTheDeadline(db);
        harden(db);
        if (exclusive) rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = setUp(db, sync_);
      }
      if (rc == SQLITE_OK) {
        if (exclusive) {
          // The index lives in this process's memory now; the one that could not grow goes.
          std::error_code ignored;
          fs::remove(p.string() + "-shm", ignored);
        }
        return slot.db = db;
      }
      *code = rc;
      *why = db ? sqlite3_errmsg(db) : "out of memory";
      if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // it may go aside as it is
      sqlite3_close(db);
      // The WAL's index (32 KB) cannot be made under a file-size limit, though the record itself
      // would fit. This run holds the save directory, so it may keep the index in memory instead
      // (exclusive locking: no -shm file at all; other processes cannot read the record meanwhile).
      if (!exclusive && !notOurs(rc) && shmRefused(rc) && fileSizeLimited()) {
        exclusive = true;
        continue;
      }
      if (attempt > 1 || !notOurs(rc)) break;
      moveAside(name, *why, 0);
      if (slot.detached) return nullptr;
    }
    failedFor(*code, "cannot open " + p.string() + " for writing: " + *why);
    return nullptr;
  }

  // What stands in the way of the save directory, by name: the system's own word ("File exists")
  // does not say that the name, or one above it, is a link to nothing or a file.
  std::string whyNoDirectory(const std::error_code& ec) const {
    std::error_code e;
    fs::path at;
    for (const auto& part : fs::path(dir_)) {
      at /= part;
      if (fs::is_symlink(fs::symlink_status(at, e)) && !fs::exists(at, e))
        return at.string() + " is a link to nothing (" + fs::read_symlink(at, e).string() + ")";
      if (fs::exists(at, e) && !fs::is_directory(at, e)) return at.string() + " is not a directory";
    }
    return ec.message();
  }

  // A read-write connection to a file that is there, with nothing set up or written yet; null
  // (and *code) when SQLite cannot open it, which the usual opening then reports.
  sqlite3* openAsItLies(const fs::path& p, int* code) {
    sqlite3* db = nullptr;
    *code = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE, vfs());
    if (*code != SQLITE_OK) {
      sqlite3_close(db);
      return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    waitAtMostTheDeadline(db);
    harden(db);
    return db;
  }
  // A header whose format versions are past the two SQLite knows makes it open the file read-only
  // whatever the directory allows, so every store would fail at every launch. Read through the
  // connection's own file: closing a second descriptor of it would drop the connection's locks.
  static bool formatForbidsWriting(sqlite3* db) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
      return false;
    unsigned char header[20] = {};
    if (f->pMethods->xRead(f, header, sizeof header, 0) != SQLITE_OK) return false;
    return header[18] > 2 || header[19] > 2;
  }
  // Closing must not copy a WAL into a file that may go aside.
  static void closeAsItLies(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
  }
  // A database with no tables at all: a first opening cut short before it made ours. Nothing was
  // ever stored in it, so it is set up like a new file rather than taken for someone else's.
  static bool holdsNothing(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool none = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema LIMIT 1", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!none) return false;
    // A torn header also shows no tables; only a sound file counts as one that holds nothing.
    st = nullptr;
    none = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr) == SQLITE_OK &&
           sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) &&
           std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return none;
  }

  // The file may have been replaced by anything: its schema must not run code of its own inside
  // our statements (a view of endless rows would hang the title, a trigger could refuse every store).
  static void harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  }

  static int setUp(sqlite3* db, SqliteSync sync) {
    for (const char* sql : {"PRAGMA journal_mode=WAL",
                            sync == SqliteSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                            "CREATE TABLE IF NOT EXISTS record(key TEXT PRIMARY KEY, value REAL NOT NULL)",
                            "CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, v)"}) {
      const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  // Reads a database that cannot be opened for writing, taking it as it lies in its file (a
  // read-only directory has no room for the WAL's index). Only when no WAL is beside it, since
  // such a read would not see what the WAL holds.
  bool readOnly(const fs::path& p, RecordValues& out) {
    if (nonEmpty(p.string() + "-wal")) return false;
    sqlite3* db = nullptr;
    const std::string uri = fileUri(p) + "?immutable=1";
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs()) == SQLITE_OK;
    if (ok) harden(db);
    std::string why;
    ok = ok && read(db, out, why) == SQLITE_OK;
    sqlite3_close(db);
    if (!ok) out.clear();
    return ok;
  }

  // A transaction that a failed store could not roll back would make the next BEGIN fail with a
  // plain error, which must not be taken for a schema that is not ours.
  static void endTransaction(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  // Every row in one read transaction, then the file's structure checked. Returns SQLite's code
  // (SQLITE_CORRUPT for a failed check); `out` keeps the rows that could be read either way.
  static int read(sqlite3* db, RecordValues& out, std::string& why, bool* stored = nullptr) {
    endTransaction(db);
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, value FROM record", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (k) out[k] = sqlite3_column_double(st, 1);
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (rc == SQLITE_OK && stored) {
      st = nullptr;
      rc = sqlite3_prepare_v2(db, "SELECT 1 FROM meta WHERE k = 'stored'", -1, &st, nullptr);
      *stored = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
      sqlite3_finalize(st);
      if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
    }
    if (rc == SQLITE_OK) {
      st = nullptr;
      // In full: an index out of step with its table (which the quick check leaves out) loses stores.
      rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
      if (rc == SQLITE_OK) {
        const int step = sqlite3_step(st);
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (step == SQLITE_ROW && first && std::string(first) != "ok") {
          why = std::string("integrity check: ") + first;
          for (char& ch : why)
            if (ch == '\n') ch = ' ';  // one dev-log line
          rc = SQLITE_CORRUPT;
        } else if (step != SQLITE_ROW) {
          rc = step;
          why = sqlite3_errmsg(db);
        }
      } else {
        why = sqlite3_errmsg(db);
      }
      sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
  }

  // The rows changed since the last store that got through (all of them when what the file holds
  // is not known for sure), in one transaction; returns SQLite's code. Each changed key is looked
  // up, so a store costs what its changed rows cost at any size of the record.
  static int writeChanged(Slot& slot, const RecordValues& values, const RecordKeys* changedKeys) {
    std::vector<RecordValues::const_iterator> changed;
    const bool everyRow = !slot.known || !changedKeys;
    if (!everyRow) {
      for (const auto& k : *changedKeys)
        if (auto it = values.find(k); it != values.end()) changed.push_back(it);
    } else {
      changed.reserve(values.size());
      for (auto it = values.begin(); it != values.end(); ++it) changed.push_back(it);
    }
    if (changed.empty() && slot.marked && slot.known) return SQLITE_OK;  // the file holds it all already
    endTransaction(slot.db);
    int rc = run(slot, kBegin);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* st = kept(slot, kInsert, &rc);
    for (size_t i = 0; st && rc == SQLITE_OK && i < changed.size(); ++i) {
      // The key outlives the step, so SQLite need not copy it.
      const auto& [key, value] = *changed[i];
      sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_double(st, 2, value);
      rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      sqlite3_reset(st);
    }
    if (st) sqlite3_clear_bindings(st);
    if (rc == SQLITE_OK && !slot.marked) rc = run(slot, kMarkStored);
    if (rc == SQLITE_OK) rc = run(slot, kCommit);
    if (rc != SQLITE_OK) return rc;
    slot.known = true;
    slot.marked = true;
    // The record file takes its room before the WAL does: copied into the file at once after the
    // first store of a connection, or one of every row, it holds every page the record needs, so a
    // later checkpoint only writes over pages it has and can always give a full disk's WAL back.
    if (everyRow || !slot.settled) {
      sqlite3_exec(slot.db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
      slot.settled = true;
    }
    return SQLITE_OK;
  }

  // Before the first opening in a run: what cannot be a record is set aside rather than read. An
  // empty file (a record that never got its first page, or one a file system lost); a WAL and
  // its index with no database beside them (left by a move aside that was cut short), which
  // SQLite would otherwise replay into the new file.
  void setAsideLeftovers(const std::string& name) {
    const fs::path p = pathOf(name);
    std::error_code ec;
    const bool exists = fs::exists(p, ec);
    const bool wal = nonEmpty(p.string() + "-wal");
    if (exists && !nonEmpty(p) && !wal) {
      moveAside(name, "the file is empty", 0);
    } else if (!exists && (wal || fs::exists(p.string() + "-shm", ec))) {
      const std::string aside = asideName(p);
      for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(p.string() + suffix, ignored)) fs::rename(p.string() + suffix, aside + suffix, ignored);
      }
      devLog("found the WAL of " + p.string() + " without the database; moved it to " + aside + "-wal");
    }
  }

  // A name beside the file that nothing holds yet: a rename never replaces an earlier aside.
  static std::string asideName(const fs::path& p) {
    const std::string base = p.string() + ".unreadable-" + timestamp();
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec) || fs::exists(name + "-shm", ec); ++n)
      name = base + "-" + std::to_string(n);
    return name;
  }

  // Renames an unreadable database (and its WAL files) aside; it is never deleted. When it cannot
  // be moved, it is left alone and the run plays from memory without writing over it.
  void moveAside(const std::string& name, const std::string& why, size_t rowsKept) {
    Slot& slot = slots_[name];
    // Kept as it was: closing must not copy its WAL into it first.
    if (slot.db) sqlite3_db_config(slot.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close(slot);
    const fs::path p = pathOf(name);
    const std::string aside = asideName(p);
    std::error_code ec;
    fs::rename(p, aside, ec);
    if (ec) {
      slot.detached = true;
      logOnce("cannot read " + p.string() + " (" + why + ") nor move it aside: " + ec.message() +
              "; playing from memory");
      return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignored;
      if (fs::exists(p.string() + suffix, ignored)) fs::rename(p.string() + suffix, aside + suffix, ignored);
    }
    std::string line =
        "cannot read " + p.string() + " (" + why + "); moved it to " + aside + " and started a new record";
    if (rowsKept > 0) line += " with the " + std::to_string(rowsKept) + " values that could still be read";
    devLog(line);
  }

  void logOnce(const std::string& text) { logOnce(text, text); }
  // A failure of the device: one line for each kind in a run, whether an opening or a store met it.
  void failedFor(int code, const std::string& text) {
    if (std::string(kindOf(code)) != "busy") return logOnce(kindOf(code), text);
    foundHeld();
    logOnce("busy", text + "; another process holds the record, and this run does not wait for it again");
  }
  // One line per kind (a key) in a run, whatever the details of each occurrence.
  void logOnce(const std::string& kind, const std::string& text) {
    if (logged_.insert(kind).second) devLog(text);
  }

  // The deadline of an opening, a store or a look, shared by all its statements. Once the run has
  // found the record held by another process, nothing waits for it again: each statement tries
  // once, so play goes on from memory and a store gets through as soon as the lock is gone.
  void startWaiting(std::chrono::milliseconds most) {
    deadline_ = std::chrono::steady_clock::now() + (held_ ? std::chrono::milliseconds(0) : most);
  }
  void foundHeld() { held_ = true; }

  // Each statement waits for another process's lock only until the deadline of the opening or
  // store it is part of, so that all of them together wait kBusyTimeout at most.
  void waitAtMostTheDeadline(sqlite3* db) {
    sqlite3_busy_handler(
        db,
        [](void* self, int) -> int {
          auto* store = static_cast<SqliteStore*>(self);
          const auto left = store->deadline_ - std::chrono::steady_clock::now();
          if (left <= std::chrono::steady_clock::duration::zero()) {
            store->foundHeld();
            return 0;
          }
          const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
          sqlite3_sleep(static_cast<int>(std::clamp<long long>(ms, 1, 10)));
          return 1;
        },
        this);
  }

  // Takes the save directory for this run (an flock on the directory itself, so nothing is left
  // beside the record and no rename of the record loses it). Returns false when another run holds
  // it; a directory that cannot be opened or locked is the device's trouble, shown when the file is.
  bool holdDirectory() {
    if (lockTried_) return !shared_;
    lockTried_ = true;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lockFd_ = fd;
      return true;
    }
    shared_ = errno == EWOULDBLOCK;
    ::close(fd);
    return !shared_;
  }

  // A second run on the directory: what is stored, read without writing or moving anything (the
  // run that holds the directory looks after the file), and nothing stored in this run.
  RecordValues readShared(const std::string& name) {
    Slot& slot = slots_[name];
    slot.shared = true;
    logOnce("shared", "another run of the game holds " + dir_ + ": playing on the stored record, and not storing");
    RecordValues v;
    auto stored = readStored(name);
    if (stored) v = std::move(*stored);
    return v;
  }

  // A WAL or index left beside the file with permissions this process cannot write (made by a
  // run that could only read the file) would fail every store. An empty WAL holds nothing, and the
  // index is rebuilt from the WAL, so both go; a WAL with writes in it gets the file's permissions.
  void mendUnwritableCompanions(const std::string& name) {
    const fs::path p = pathOf(name);
    if (!nonEmpty(p) || !writable(p)) return;
    const std::string wal = p.string() + "-wal", shm = p.string() + "-shm";
    const bool walStuck = !writable(wal), shmStuck = !writable(shm);
    if (!walStuck && !shmStuck) return;
    std::error_code ec;
    if (!nonEmpty(wal)) {
      fs::remove(wal, ec);
      fs::remove(shm, ec);
    } else {
      struct stat st{};
      if (::stat(p.c_str(), &st) == 0) {
        (void)!::chmod(wal.c_str(), st.st_mode & 07777);
        if (shmStuck) fs::remove(shm, ec);
      }
    }
    if (!writable(wal) || !writable(shm)) devLog("cannot make the WAL beside " + p.string() + " writable");
  }

  std::string dir_;
  std::string vfs_;
  SqliteSync sync_;
  std::map<std::string, Slot> slots_;
  std::set<std::string> logged_;
  Deadline deadline_{};
  bool held_ = false;  // another process held the record past a deadline in this run
  int lockFd_ = -1;
  bool lockTried_ = false;
  bool shared_ = false;
};

}  // namespace

std::unique_ptr<RecordStore> makeSqliteStore(const std::string& directory, const std::string& vfs, SqliteSync sync) {
  return std::make_unique<SqliteStore>(directory, vfs, sync);
}

}  // namespace corv

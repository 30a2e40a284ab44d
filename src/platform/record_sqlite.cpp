// The native players' record storage: one SQLite database per record in a directory, in WAL mode,
// each store one transaction. A file that is not a readable database is renamed aside with a
// timestamp (never deleted) and a new one is started; a directory that cannot be used leaves
// the game playing from memory. Every such failure is one dev-log line.
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

#include "platform/record.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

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

// Whether a result code blames what the file holds (not a database, damaged, a format or schema
// this SQLite cannot use, rows our statements cannot write), not the device or the directory.
// SQLite answers some damage with "out of memory" or "too big" (a length field gone wild); the
// record is a few kilobytes, so those are taken as the file's too.
bool fileAtFault(int code) {
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR || code == SQLITE_FORMAT ||
         code == SQLITE_CONSTRAINT || code == SQLITE_MISMATCH || code == SQLITE_NOMEM || code == SQLITE_TOOBIG;
}

// Closes a connection to a database that is to be moved aside without checkpointing its -wal
// file into it, so that both are kept as they were.
void closeAsIs(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

class SqliteStore final : public RecordStore {
 public:
  explicit SqliteStore(std::string dir) : dir_(std::move(dir)) {}
  ~SqliteStore() override {
    for (auto& [name, db] : dbs_)
      if (db) sqlite3_close(db);
  }

  std::optional<RecordValues> readStored(const std::string& name) override {
    sqlite3* db = connection(name, /*create=*/false);
    if (!db) return std::nullopt;
    RecordValues v;
    if (!select(db, v)) return std::nullopt;
    if (v.empty() && !everStored(db)) return std::nullopt;
    return v;
  }

 protected:
  RecordValues load(const std::string& name) override {
    RecordValues v;
    sqlite3* db = connection(name, /*create=*/true);
    if (db && !select(db, v)) {
      moveAside(name, sqlite3_errmsg(db));
      db = connection(name, true);
      v.clear();
      if (db && !select(db, v)) v.clear();
    }
    return v;
  }

  bool write(const std::string& name, const RecordValues& values) override {
    int code = writeOnce(name, values);
    if (fileAtFault(code)) {
      // A file that reads but cannot be written is kept aside like one that cannot be read; the
      // whole record is in memory, so the new file gets all of it.
      moveAside(name, sqlite3_errstr(code));
      code = writeOnce(name, values);
    }
    return code == SQLITE_OK;
  }

 private:
  // One store as one transaction; returns SQLite's result code.
  int writeOnce(const std::string& name, const RecordValues& values) {
    sqlite3* db = connection(name, true);
    if (!db) return SQLITE_CANTOPEN;
    if (!exec(db, "BEGIN IMMEDIATE")) return sqlite3_errcode(db);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO record(key, value) VALUES(?1, ?2)", -1, &st, nullptr) ==
              SQLITE_OK;
    for (auto it = values.begin(); ok && it != values.end(); ++it) {
      sqlite3_bind_text(st, 1, it->first.c_str(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, it->second);
      ok = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && exec(db, "INSERT OR REPLACE INTO meta(k, v) VALUES('stored', 1)");
    if (ok && exec(db, "COMMIT")) return SQLITE_OK;
    const int code = sqlite3_errcode(db);
    devLog(std::string("record store failed: ") + sqlite3_errmsg(db));
    exec(db, "ROLLBACK");
    return code;
  }

  fs::path pathOf(const std::string& name) const { return fs::path(dir_) / (fileStem(name) + ".sqlite"); }

  // The open connection for a record, opening (and, when asked, creating) it on first use.
  sqlite3* connection(const std::string& name, bool create) {
    // A null connection is a file that could be neither read nor moved aside: play from memory.
    if (auto it = dbs_.find(name); it != dbs_.end()) return it->second;
    const fs::path p = pathOf(name);
    std::error_code ec;
    if (!create && !fs::exists(p, ec)) return nullptr;
    if (create) {
      fs::create_directories(dir_, ec);
      if (ec) {
        logOnce("cannot create the save directory " + dir_ + ": " + ec.message() + "; playing from memory");
        return nullptr;
      }
    }
    const bool existed = fs::exists(p, ec) && fs::file_size(p, ec) > 0;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(p.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      logOnce("cannot open " + p.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory") + "; playing from memory");
      sqlite3_close(db);
      return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // The file may have been replaced by anything: its schema must not run code of its own inside
    // our statements (a view of endless rows would hang the title, a trigger could refuse every store).
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    // A damaged file can read without an error and yet not keep what is stored into it. It is
    // checked before anything is written to it, so that it goes aside exactly as it was.
    if (existed && damaged(db)) {
      closeAsIs(db);
      moveAside(name, "damaged: its integrity check failed");
      return connection(name, create);
    }
    if (!exec(db, "PRAGMA journal_mode=WAL") ||
        !exec(db, "CREATE TABLE IF NOT EXISTS record(key TEXT PRIMARY KEY, value REAL NOT NULL)") ||
        !exec(db, "CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, v)")) {
      const std::string why = sqlite3_errmsg(db);
      const int code = sqlite3_errcode(db);
      closeAsIs(db);
      if (fileAtFault(code)) {
        moveAside(name, why);
        return connection(name, create);
      }
      logOnce("cannot use " + p.string() + ": " + why + "; playing from memory");
      return nullptr;
    }
    dbs_[name] = db;
    return db;
  }

  // Renames an unreadable database (and its WAL files) aside; it is never deleted.
  void moveAside(const std::string& name, const std::string& why) {
    if (auto it = dbs_.find(name); it != dbs_.end()) {
      if (it->second) closeAsIs(it->second);
      dbs_.erase(it);
    }
    const fs::path p = pathOf(name);
    const std::string aside = p.string() + ".unreadable-" + timestamp();
    std::error_code ec;
    fs::rename(p, aside, ec);
    if (ec) {
      logOnce("cannot read " + p.string() + " (" + why + ") nor move it aside: " + ec.message());
      dbs_[name] = nullptr;  // leave the file alone; play from memory
      return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignored;
      if (fs::exists(p.string() + suffix, ignored)) fs::rename(p.string() + suffix, aside + suffix, ignored);
    }
    devLog("cannot read " + p.string() + " (" + why + "); moved it to " + aside + " and started a new record");
  }

  bool select(sqlite3* db, RecordValues& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM record", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (k) out[k] = sqlite3_column_double(st, 1);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }

  // Whether SQLite finds the file damaged: a page, row or index entry, or an index out of step
  // with its table (which the quicker check leaves out, and such an index loses stores). A check
  // that cannot run for the device's sake says nothing against the file.
  bool damaged(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr) != SQLITE_OK)
      return fileAtFault(sqlite3_errcode(db));
    const int rc = sqlite3_step(st);
    bool bad = fileAtFault(rc);
    if (rc == SQLITE_ROW) {
      const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      bad = !result || std::string_view(result) != "ok";
    }
    sqlite3_finalize(st);
    return bad;
  }

  bool everStored(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM meta WHERE k = 'stored'", -1, &st, nullptr) != SQLITE_OK) return false;
    const bool yes = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return yes;
  }

  bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  void logOnce(const std::string& text) {
    if (logged_.insert(text).second) devLog(text);
  }

  std::string dir_;
  std::map<std::string, sqlite3*> dbs_;
  std::set<std::string> logged_;
};

}  // namespace

std::unique_ptr<RecordStore> makeSqliteStore(const std::string& directory) {
  return std::make_unique<SqliteStore>(directory);
}

}  // namespace corv

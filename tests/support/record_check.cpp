// The check of a record a kill left behind; see record_check.h.
#include "support/record_check.h"

#include <sqlite3.h>

#include "platform/record.h"
#include "record/keys.h"
#include "support/device.h"

namespace corv::test {

namespace fs = std::filesystem;

Checked checkKilledRecord(const fs::path& dir, const fs::path& scratch) {
  Checked c;
  // A WAL left from an earlier check must not end up beside the new copy of the database.
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  // Commits not yet checkpointed are only in the WAL, and SQLite finds it by the database's name,
  // so both copies keep their names.
  for (const char* suffix : {"", "-wal"}) {
    const fs::path from = dir / (std::string("Corvantile.sqlite") + suffix);
    if (fs::exists(from)) fs::copy_file(from, scratch / from.filename());
  }
  const fs::path file = scratch / "Corvantile.sqlite";
  if (!fs::exists(file)) return c;
  sqlite3* db = nullptr;
  // Recovering the WAL writes to disk, hence read-write; without the create flag a missing file is
  // an error and not a new empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return {false, "cannot open", std::nullopt};
  }
  // Keeps the first reason only; later faults leave it as it is.
  auto bad = [&](std::string why) {
    c.intact = false;
    if (c.why.empty()) c.why = std::move(why);
  };
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const std::string result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (result != "ok") bad("integrity check: " + result);
  } else {
    bad(std::string("integrity check did not run: ") + sqlite3_errmsg(db));
  }
  sqlite3_finalize(st);
  RecordValues v;
  st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM record", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      v[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_double(st, 1);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (v.empty()) return c;  // killed before the first store
  // A store is one transaction over the record the title seeded, so any record on the device has
  // every seeded key (a store writes only what changed, but the first store wrote them all).
  for (auto k : kSeededKeys)
    if (!v.count(std::string(k))) bad("a store only partly on the device: no " + std::string(k));
  // The lookups below use at(), which throws on a missing key, so a record already found bad stops
  // here.
  if (!c.intact) return c;
  // Counts the fail flags at 1 to hold against the counters: with 3 set, uniquefails 3 and
  // totalfails 5 pass, while uniquefails 2 or totalfails 2 is reported.
  int flagsSet = 0;
  for (auto k : kFailFlags) {
    const double f = v.at(std::string(k));
    if (f != 0 && f != 1) bad(std::string(k) + " is " + std::to_string(f));
    flagsSet += f == 1;
  }
  for (auto k : kMedalFlags) {
    const double f = v.at(std::string(k));
    if (f != 0 && f != 1) bad(std::string(k) + " is " + std::to_string(f));
  }
  if (v.at("uniquefails") != flagsSet)
    bad("uniquefails " + std::to_string(v.at("uniquefails")) + " with " + std::to_string(flagsSet) + " fail flags set");
  if (v.at("totalfails") < v.at("uniquefails")) bad("totalfails below uniquefails");
  // Filled in even when a flag or counter check above failed; the earlier returns leave it null.
  c.totalfails = v.at("totalfails");
  return c;
}

std::string takeSetAside(const fs::path& dir) {
  // Takes one file per call, returning right after the removal; empty ones are passed over and
  // stay in place.
  for (const auto& [name, bytes] : filesIn(dir))
    if (name.find(".unreadable-") != std::string::npos && !bytes.empty()) {
      fs::remove(dir / name);
      return name;
    }
  return {};
}

}  // namespace corv::test

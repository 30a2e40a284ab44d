#include "support/device.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace corv::test {

namespace fs = std::filesystem;

// A directory no run has used: a name made of the process id alone meets the leftovers of an
// earlier run with that id (made read-only by a fault row, or owned by another user).
fs::path freshDir(const std::string& name) {
  std::string templ = (fs::temp_directory_path() / ("corvantile-" + name + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) throw fs::filesystem_error("cannot make a fresh directory", fs::path(templ),
                                                         std::error_code(errno, std::generic_category()));
  return fs::path(templ);
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::map<std::string, std::string> filesIn(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file()) out[e.path().filename().string()] = slurp(e.path());
  return out;
}

std::optional<RecordValues> rawRead(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  // Without a WAL beside it the file is the whole record and is read as it lies, which needs no
  // room in the directory; with one, SQLite must read the WAL too.
  const bool wal = fs::exists(file.string() + "-wal", ec) && fs::file_size(file.string() + "-wal", ec) > 0;
  const std::string uri = "file:" + file.string() + (wal ? "?mode=ro" : "?immutable=1");
  sqlite3* db = nullptr;
  std::optional<RecordValues> out;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM record", -1, &st, nullptr) == SQLITE_OK) {
      RecordValues v;
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        v[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_double(st, 1);
      if (rc == SQLITE_DONE) out = std::move(v);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace corv::test

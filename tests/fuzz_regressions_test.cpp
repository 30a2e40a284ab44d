// Every input the fuzzers once found a fault with (fuzz/regressions/<target>/) runs through the
// same body as its fuzz target; and what a bad record file gets, case by case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/entries.h"
#include "platform/record.h"
#include "record/keys.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(CORVANTILE_SOURCE_DIR) / "fuzz" / "regressions";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FuzzRegressions, EveryKeptInputIsHandledAsItsTargetRequires) {
  using Entry = std::string (*)(const uint8_t*, size_t);
  const std::pair<const char*, Entry> targets[] = {
      {"content", fuzz::content}, {"record", fuzz::record}, {"script", fuzz::script}, {"play", fuzz::play},
      {"recordText", fuzz::recordText}};
  int inputs = 0;
  for (const auto& [target, entry] : targets) {
    const fs::path dir = kRegressions / target;
    if (!fs::is_directory(dir)) continue;  // no finding kept for this target yet
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      SCOPED_TRACE(e.path().string());
      const std::string bytes = slurp(e.path());
      EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "");
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0);
}

// The database of a record input, as the record target splits it.
std::pair<std::string, std::string> databaseOf(const std::string& input) {
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(input[i])) << (8 * i);
  return {input.substr(4, n), input.substr(4 + std::min<size_t>(n, input.size() - 4))};
}

TEST(FuzzRegressions, ABadRecordFileIsMovedAsideByteForByteAndANewRecordStored) {
  struct Case {
    const char* file;
    bool movedAside;
    double totalfails;  // as the title reads it
  };
  const Case cases[] = {
      {"wal-checkpointed-into-aside", true, 0},  // its schema is damaged; its -wal must go aside unmerged
      {"store-into-damaged-file", true, 0},      // reads, but a store runs into a damaged page
      // Reads and stores without an error, but loses the store; its table's rows are kept.
      {"damaged-index-loses-store", true, 2},
      // Passes the quick check, then loses a key it stores; its table's rows are kept.
      {"index-out-of-step-with-table", true, 2},
      {"unsupported-file-format", true, 0},
      {"truncated-file-written-before-its-check", true, 0},
      {"damage-answered-as-out-of-memory", true, 0},  // SQLite says "out of memory" for this file
      // Sound, but its header's write version is past SQLite's: read-only wherever it lies. Its
      // rows are kept in the new file.
      {"header-forbids-writing", true, 2},
      {"view-of-endless-rows", true, 0},         // "record" is a view that never ends: no hang
      {"trigger-refusing-stores", false, 3},     // its trigger does not run, so stores go through
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto [database, wal] = databaseOf(slurp(kRegressions / "record" / c.file));
    const fs::path dir = fs::temp_directory_path() / ("corvantile-badrecord-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "Corvantile.sqlite";
    std::ofstream(file, std::ios::binary) << database;
    if (!wal.empty()) std::ofstream(file.string() + "-wal", std::ios::binary) << wal;

    auto store = makeSqliteStore(dir.string());
    Record& r = store->open(std::string(kRecordName));
    EXPECT_EQ(r.get("totalfails").value_or(0), c.totalfails);
    r.set("totalfails", c.totalfails + 1);
    EXPECT_TRUE(store->store(r));
    store->endRun();

    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".unreadable-") != std::string::npos) aside.push_back(e.path());
    std::sort(aside.begin(), aside.end());
    if (c.movedAside) {
      ASSERT_FALSE(aside.empty());
      // Compared whole, not printed: the files are binary.
      EXPECT_TRUE(slurp(aside[0]) == database) << aside[0] << " is not the file as it was";
      const fs::path asideWal = aside[0].string() + "-wal";
      if (!wal.empty()) {
        EXPECT_TRUE(slurp(asideWal) == wal) << asideWal << " is not the file as it was";
      } else {
        EXPECT_TRUE(!fs::exists(asideWal) || fs::file_size(asideWal) == 0) << asideWal << " holds writes of ours";
      }
    } else {
      EXPECT_TRUE(aside.empty());
    }
    auto again = makeSqliteStore(dir.string());
    EXPECT_EQ(again->open(std::string(kRecordName)).get("totalfails"), c.totalfails + 1);
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace corv

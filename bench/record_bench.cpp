// The progress record on the device, always full (every seeded key and every story flag): a
// title visit that opens it from SQLite for the first time in a run, a later title visit with it
// open, and one store of it with SQLite (synchronous NORMAL and FULL) and in memory. Beside them,
// in the same run, the least the same work takes: the same rows read or written by plain SQLite
// calls, and the record written as a file to a temporary name, synced and renamed.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "record/keys.h"
#include "support.h"

namespace corv::bench {
namespace {

namespace fs = std::filesystem;

RecordValues fullRecord() {
  RecordValues v;
  for (auto k : kSeededKeys) v.emplace(std::string(k), 1);
  for (auto k : kStoryFlags) v.emplace(std::string(k), 1);
  return v;
}

// A directory of its own for each benchmark, on the disk TMPDIR names.
struct Dir {
  fs::path path;
  explicit Dir(const char* name) : path(fs::temp_directory_path() / ("corvantile-bench-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Dir() { fs::remove_all(path); }
  std::string str() const { return path.string(); }
};

// A device holding the full record, stored through the game's own storage.
void seed(const Dir& dir) {
  auto store = makeSqliteStore(dir.str());
  Record& r = store->open(std::string(kRecordName));
  for (const auto& [k, v] : fullRecord()) r.set(k, v);
  store->store(r);
}

// --- title visits -------------------------------------------------------------------------------

// Sends play to "title" and plays on to the frame whose script opens and seeds the record.
void visitTheTitle(Game& g) {
  g.jump("title");
  g.until([&] { return g.root().currentFrame() == Frame{18}; }, 50);
}

// Each sample is the first opening in a new run on the full stored record: `timed` gets the new
// run's store and returns the seconds it took, or a negative number when it went wrong.
template <typename Timed>
void firstOpening(benchmark::State& state, const char* name, Timed timed) {
  Dir dir(name);
  seed(dir);
  std::vector<double> samples;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto store = makeSqliteStore(dir.str());  // a new run: nothing open yet
      const double t = timed(*store);
      if (t < 0) return state.SkipWithError("the title did not open the full record");
      state.SetIterationTime(t);
      samples.push_back(t);
    }
    state.ResumeTiming();
  }
  reportPercentiles(state, std::move(samples), 1e6, "us_");
}

// The run's first title visit; with the read-ahead of the players, the record is open already.
double timedTitleVisit(RecordStore& store, bool readRecordAhead) {
  Game g(&store, readRecordAhead);
  const auto t0 = Clock::now();
  visitTheTitle(g);
  const double t = secondsSince(t0);
  const bool full = g.session->game().state.ia && g.session->game().state.ia->values().size() == fullRecord().size();
  return full ? t : -1;
}

void titleVisitOpeningTheRecord(benchmark::State& state) {
  firstOpening(state, "first-visit", [](RecordStore& s) { return timedTitleVisit(s, false); });
}
BENCHMARK(titleVisitOpeningTheRecord)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// The players read the record ahead when the session starts (during the splash): that read, and
// then the run's first title visit, which finds the record open.
void recordReadAheadAtStartUp(benchmark::State& state) {
  firstOpening(state, "read-ahead", [](RecordStore& s) {
    const auto t0 = Clock::now();
    s.readAhead(std::string(kRecordName));
    return secondsSince(t0);
  });
}
BENCHMARK(recordReadAheadAtStartUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void titleVisitFirstInARun(benchmark::State& state) {
  firstOpening(state, "first-visit-ahead", [](RecordStore& s) { return timedTitleVisit(s, true); });
}
BENCHMARK(titleVisitFirstInARun)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// Beside it: opening the same database with plain SQLite calls and reading its rows.
void plainSqliteOpenAndRead(benchmark::State& state) {
  Dir dir("plain-open");
  seed(dir);
  const std::string file = (dir.path / (std::string(kRecordName) + ".sqlite")).string();
  std::vector<double> samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM record", -1, &st, nullptr);
    RecordValues v;
    while (sqlite3_step(st) == SQLITE_ROW)
      v.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_double(st, 1));
    sqlite3_finalize(st);
    const double t = secondsSince(t0);
    state.PauseTiming();
    sqlite3_close(db);
    if (v.size() != fullRecord().size()) return state.SkipWithError("the plain read missed rows");
    state.ResumeTiming();
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  reportPercentiles(state, std::move(samples), 1e6, "us_");
}
BENCHMARK(plainSqliteOpenAndRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

void titleVisitWithTheRecordOpen(benchmark::State& state) {
  Dir dir("later-visit");
  seed(dir);
  auto store = makeSqliteStore(dir.str());
  Game g(store.get());
  visitTheTitle(g);
  if (!g.session->game().state.ia) return state.SkipWithError("the title did not open the record");
  std::vector<double> samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    visitTheTitle(g);
    const double t = secondsSince(t0);
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  reportPercentiles(state, std::move(samples), 1e6, "us_");
}
BENCHMARK(titleVisitWithTheRecordOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Beside it: the seeded keys looked up in the open record, the least the seeding rule reads.
void seededKeysLookedUp(benchmark::State& state) {
  Record r(std::string(kRecordName), fullRecord());
  for (auto _ : state) {
    const auto t0 = Clock::now();
    double sum = 0;
    for (auto k : kSeededKeys) sum += r.get(k).value_or(0);
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(secondsSince(t0));
  }
}
BENCHMARK(seededKeysLookedUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- stores -------------------------------------------------------------------------------------

// The full record and, past its 88 rows, rows not ours (an older version's, anyone's) up to `rows`.
RecordValues recordOf(int64_t rows) {
  RecordValues v = fullRecord();
  for (int64_t i = 0; static_cast<int64_t>(v.size()) < rows; ++i) v.emplace("other/" + std::to_string(i), 1);
  return v;
}
// The record sizes a store is measured at: the game's own, and two far past it.
void recordSizes(benchmark::internal::Benchmark* b) { b->Arg(88)->Arg(10000)->Arg(100000); }

// Each store follows a change, as in play: a counter grows by one.
void storeWith(benchmark::State& state, RecordStore& store, int64_t rows = 88) {
  Record& r = store.open(std::string(kRecordName));
  for (const auto& [k, v] : recordOf(rows)) r.set(k, v);
  if (!store.store(r)) return state.SkipWithError("the first store failed");
  std::vector<double> samples;
  double n = 0;
  for (auto _ : state) {
    r.set(key::totalfails, ++n);
    const auto t0 = Clock::now();
    const bool ok = store.store(r);
    const double t = secondsSince(t0);
    if (!ok) return state.SkipWithError("the store failed");
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  reportPercentiles(state, std::move(samples), 1e6, "us_");
}

void storeSqliteNormal(benchmark::State& state) {
  Dir dir("store-normal");
  auto store = makeSqliteStore(dir.str(), {}, SqliteSync::Normal);
  storeWith(state, *store, state.range(0));
}
void storeSqliteFull(benchmark::State& state) {
  Dir dir("store-full");
  auto store = makeSqliteStore(dir.str(), {}, SqliteSync::Full);
  storeWith(state, *store, state.range(0));
}
void storeMemory(benchmark::State& state) {
  MemoryStore store;
  storeWith(state, store);
}
BENCHMARK(storeSqliteNormal)->Apply(recordSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(storeSqliteFull)->Apply(recordSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(storeMemory)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same rows written by plain SQLite calls: one prepared statement, one transaction.
void plainSqliteWrite(benchmark::State& state, const char* synchronous) {
  Dir dir(synchronous);
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir.path / "plain.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE record(key TEXT PRIMARY KEY, value REAL NOT NULL)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO record(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
  RecordValues values = fullRecord();
  std::vector<double> samples;
  double n = 0;
  bool ok = true;
  for (auto _ : state) {
    values[std::string(key::totalfails)] = ++n;
    const auto t0 = Clock::now();
    ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& [k, v] : values) {
      sqlite3_bind_text(insert, 1, k.c_str(), static_cast<int>(k.size()), SQLITE_STATIC);
      sqlite3_bind_double(insert, 2, v);
      ok = ok && sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double t = secondsSince(t0);
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  if (!ok) state.SkipWithError("a plain SQLite call failed");
  reportPercentiles(state, std::move(samples), 1e6, "us_");
}
BENCHMARK_CAPTURE(plainSqliteWrite, normal, "NORMAL")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(plainSqliteWrite, full, "FULL")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The least a store of one changed counter can cost: that one row upserted by plain SQLite calls
// in one transaction, into a table holding the same record (as many rows), with the same sync setting.
void plainSqliteUpsertOne(benchmark::State& state, const char* synchronous) {
  Dir dir((std::string("upsert-") + synchronous + "-" + std::to_string(state.range(0))).c_str());
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir.path / "plain.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE record(key TEXT PRIMARY KEY, value REAL NOT NULL)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO record(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
  bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const auto& [k, v] : recordOf(state.range(0))) {
    sqlite3_bind_text(insert, 1, k.c_str(), static_cast<int>(k.size()), SQLITE_STATIC);
    sqlite3_bind_double(insert, 2, v);
    ok = ok && sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  const std::string counter(key::totalfails);
  std::vector<double> samples;
  double n = 0;
  for (auto _ : state) {
    ++n;
    const auto t0 = Clock::now();
    ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_bind_text(insert, 1, counter.c_str(), static_cast<int>(counter.size()), SQLITE_STATIC);
    sqlite3_bind_double(insert, 2, n);
    ok = ok && sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double t = secondsSince(t0);
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  if (!ok) state.SkipWithError("a plain SQLite call failed");
  reportPercentiles(state, std::move(samples), 1e6, "us_");
}
BENCHMARK_CAPTURE(plainSqliteUpsertOne, normal, "NORMAL")->Apply(recordSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(plainSqliteUpsertOne, full, "FULL")->Apply(recordSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The record as a text file: written to a temporary name, synced with fsync and renamed.
void fileSyncedAndRenamed(benchmark::State& state) {
  Dir dir("file");
  const std::string tmp = (dir.path / "record.tmp").string(), file = (dir.path / "record.txt").string();
  RecordValues values = fullRecord();
  std::vector<double> samples;
  double n = 0;
  bool ok = true;
  for (auto _ : state) {
    values[std::string(key::totalfails)] = ++n;
    const auto t0 = Clock::now();
    std::string text;
    for (const auto& [k, v] : values) text += k + ' ' + std::to_string(v) + '\n';
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok = ok && fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && std::rename(tmp.c_str(), file.c_str()) == 0;
    const double t = secondsSince(t0);
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  if (!ok) state.SkipWithError("writing the file failed");
  reportPercentiles(state, std::move(samples), 1e6, "us_");
}
BENCHMARK(fileSyncedAndRenamed)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace corv::bench

BENCHMARK_MAIN();

// Local persistent key/value storage for the progress record: open a named record (the same open
// record when opened again in a run), read and write numbers with "absent" distinct from 0, and
// store the whole record at once. Device failures are a status and a dev-log line; play goes on.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace corv {

class DevLog;
class TraceSink;

using RecordValues = std::map<std::string, double, std::less<>>;
using RecordKeys = std::set<std::string, std::less<>>;

// The open record, held in memory. Every read and write of play goes here; only store() and
// the storage layer's own end-of-run store touch the device.
class Record {
 public:
  explicit Record(std::string name, RecordValues values = {})
      : name_(std::move(name)), values_(std::move(values)) {}
  const std::string& name() const { return name_; }
  std::optional<double> get(std::string_view key) const;
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  // Flags are tested by comparison, so an absent key is "not 1" and "not 0".
  bool is(std::string_view key, double v) const {
    auto x = get(key);
    return x && *x == v;
  }
  void set(std::string_view key, double value);
  const RecordValues& values() const { return values_; }
  bool pending() const { return pending_; }  // changed since the last store that succeeded
  // The keys given a new value since the last store that succeeded: what a store must write when
  // the device is known to hold the rest.
  const RecordKeys& changed() const { return changed_; }

 private:
  friend class RecordStore;
  std::string name_;
  RecordValues values_;
  RecordKeys changed_;
  bool pending_ = false;
};

class RecordStore {
 public:
  virtual ~RecordStore();
  void attach(DevLog* log, TraceSink* trace) {
    log_ = log;
    trace_ = trace;
  }
  // Opens the named record, creating it empty when the device has none. Opening it again in
  // the same run yields the same open record with every change made since, stored or not.
  Record& open(const std::string& name);
  // Opens the record ahead of the game's first opening, so that the device is read at a moment
  // of the host's choosing; the game's opening then finds it open.
  void readAhead(const std::string& name) { open(name); }
  // Writes the whole record to the device. Returns whether it reached the device; callers in
  // the game do not look (the values stay in memory either way).
  bool store(Record& record);
  // The storage layer's own store of changes still pending, when the application ends or the
  // system suspends it. Not a store of the game's, so it is not traced as one.
  void storePending();
  // The application ends: store what is pending and forget the open records, so the next run
  // opens them afresh from the device.
  void endRun();
  // What the device holds for the record now, read back from it (null when it holds none).
  virtual std::optional<RecordValues> readStored(const std::string& name) = 0;
  // Another run of the game holds the device's record (a second instance on one save
  // directory): this run plays on what is stored and never stores. Known once a record is open.
  virtual bool sharedWithAnotherRun() const { return false; }
  // Progress made now would not reach the device: the last store failed, the backend found at
  // opening that it cannot write, or another run holds the record. A store that gets through
  // clears it. Hosts read it to tell the player once; the game never looks.
  bool cannotSave() const { return refused_ || sharedWithAnotherRun(); }

 protected:
  // Reads the record from the device; a record the device cannot read is the backend's to
  // move aside and report. Returns empty values when there is none.
  virtual RecordValues load(const std::string& name) = 0;
  virtual bool write(const std::string& name, const RecordValues& values) = 0;
  // During write(): the keys changed since the record's last store that got through (null when
  // the write is not of an open record, so every row counts as changed).
  const RecordKeys* changedKeys() const { return writing_ ? &writing_->changed_ : nullptr; }
  void devLog(const std::string& text);
  // Called from load() when the values it returns are not on the device as they stand (rows
  // saved from a file that was moved aside): the record starts pending, so they get stored.
  void storeAfterLoad() { loadedPending_ = true; }
  // A backend that writes its own dev-log line for each kind of failure; the generic line of a
  // failed store is then left out.
  void reportsOwnFailures() { ownFailureLines_ = true; }
  // Called by a backend that knows at opening that no store can get through (storage refused).
  void refuseStores() { refused_ = true; }

 private:
  bool writeOut(Record& r);
  const Record* writing_ = nullptr;
  std::map<std::string, std::unique_ptr<Record>, std::less<>> open_;
  DevLog* log_ = nullptr;
  TraceSink* trace_ = nullptr;
  bool loadedPending_ = false;
  bool ownFailureLines_ = false;
  bool failureLogged_ = false;  // the generic line, once per run
  bool refused_ = false;
};

// Lives as long as the object: survives the headless player's restart, gone at exit.
class MemoryStore : public RecordStore {
 public:
  std::optional<RecordValues> readStored(const std::string& name) override;
  // Puts a device state in place before the first open (tests, and the explorer starting from a
  // stored record).
  void put(const std::string& name, RecordValues values) { device_[name] = std::move(values); }

 protected:
  RecordValues load(const std::string& name) override;
  bool write(const std::string& name, const RecordValues& values) override;

 private:
  std::map<std::string, RecordValues, std::less<>> device_;
};

// How a store waits for the disk in WAL mode: Full syncs the log at every store, so a store that
// said yes survives a power cut; Normal syncs it only at checkpoints, so a power cut may lose the
// last stores (never damage the file). Both survive the process being killed. The game uses Full.
enum class SqliteSync { Normal, Full };

// One SQLite database file per record in a directory: WAL mode, one transaction per store.
// Native players only. A file that cannot be read is renamed aside with a timestamp. `vfs` names
// a registered SQLite VFS to reach the files through (tests inject device faults so); empty is
// SQLite's default.
std::unique_ptr<RecordStore> makeSqliteStore(const std::string& directory, const std::string& vfs = {},
                                             SqliteSync sync = SqliteSync::Full);

}  // namespace corv

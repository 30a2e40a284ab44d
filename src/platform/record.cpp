// The open record, the store protocol shared by every backend, and the memory backends.
#include "platform/record.h"

#include "platform/system.h"
#include "platform/trace.h"

namespace corv {

std::optional<double> Record::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// Setting an equal value leaves changed_ alone but still marks the record pending: setting a key
// to 3 twice lists it once, yet storePending() will write the record.
void Record::set(std::string_view key, double value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
    changed_.emplace(key);
  } else if (!(it->second == value)) {  // NaN is never equal: rewritten, which is harmless
    it->second = value;
    changed_.emplace(key);
  }
  pending_ = true;
}

RecordStore::~RecordStore() = default;

void RecordStore::devLog(const std::string& text) {
  if (log_) log_->line(text);
}

Record& RecordStore::open(const std::string& name) {
  auto it = open_.find(name);
  if (it != open_.end()) return *it->second;
  // Cleared before load(), which may raise it through storeAfterLoad(), so one record's flag never
  // carries over to the next. A record that starts pending this way has no changed keys yet.
  loadedPending_ = false;
  auto r = std::make_unique<Record>(name, load(name));
  r->pending_ = loadedPending_;
  return *open_.emplace(name, std::move(r)).first->second;
}

bool RecordStore::writeOut(Record& r) {
  // Set only around write(), so that changedKeys() answers for this record there and gives null at
  // other times.
  writing_ = &r;
  const bool ok = write(r.name(), r.values());
  writing_ = nullptr;
  refused_ = !ok;
  if (ok) {
    r.pending_ = false;
    // Keys are dropped only on success, so those of failed stores add up until one gets through.
    r.changed_.clear();
  } else if (!ownFailureLines_ && !failureLogged_) {
    // Once per run: a device that refuses one store usually refuses the next ones too.
    failureLogged_ = true;
    devLog("storing the record \"" + r.name() + "\" failed; its values stay in memory");
  }
  return ok;
}

bool RecordStore::store(Record& r) {
  const bool ok = writeOut(r);
  if (trace_) trace_->emit("store", {{"ok", ok}});
  return ok;
}

void RecordStore::storePending() {
  for (auto& [name, r] : open_)
    if (r->pending()) writeOut(*r);
}

void RecordStore::endRun() {
  storePending();
  // Destroys the records, so references handed out by open() must not be used after this.
  open_.clear();
  failureLogged_ = false;
}

std::optional<RecordValues> MemoryStore::readStored(const std::string& name) {
  auto it = device_.find(name);
  if (it == device_.end()) return std::nullopt;
  return it->second;
}

RecordValues MemoryStore::load(const std::string& name) {
  auto it = device_.find(name);
  return it == device_.end() ? RecordValues{} : it->second;
}

// Replaces the whole record without consulting changedKeys(), and cannot report a refusal.
bool MemoryStore::write(const std::string& name, const RecordValues& values) {
  device_[name] = values;
  return true;
}

}  // namespace corv

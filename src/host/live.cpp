#include "host/live.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/system.h"
#include "record/keys.h"

namespace corv {

namespace fs = std::filesystem;

// Between the session and the real devices. While a replay runs it keeps everything in: the
// record lives on a copy of what the device held when the session began (what the replay
// stores lands on that copy only), no page opens, no debug line or trace event goes out.
// Otherwise everything passes through, the record's stores to the device.
class LiveSession::Gate {
 public:
  Gate(RecordStore& records, Browser& browser, DevLog& log, TraceSink& trace)
      : store(records, log), pages(browser), lines(log), events(trace) {}

  void replaying(bool on) {
    // The replay's stores land on the copy and all get through, which says nothing of the
    // device: whether progress can be saved stays as the session knew it, so the player is told
    // neither again nor never.
    if (on) refusedBefore_ = store.cannotSave();
    else if (refusedBefore_) store.refuse();
    store.replaying = pages.replaying = lines.replaying = events.replaying = on;
  }

  class Store final : public RecordStore {
   public:
    Store(RecordStore& real, DevLog& log) : real_(real) {
      // The device's own failures are the real store's to tell; it tells them to the same log.
      reportsOwnFailures();
      real_.attach(&log, nullptr);
    }
    bool replaying = false;
    // A replay starts from the record as it was when the session began.
    void rewind() { copy_ = start_; }
    void refuse() { refuseStores(); }
    std::optional<RecordValues> readStored(const std::string& name) override {
      if (!replaying) return real_.readStored(name);
      auto it = copy_.find(name);
      if (it == copy_.end()) return std::nullopt;
      return it->second.values;
    }
    bool sharedWithAnotherRun() const override { return real_.sharedWithAnotherRun(); }

   protected:
    RecordValues load(const std::string& name) override {
      if (replaying)
        if (auto it = copy_.find(name); it != copy_.end()) {
          if (it->second.pending) storeAfterLoad();
          return it->second.values;
        }
      Record& r = real_.open(name);
      // A device the real store found at opening it cannot write: the session says so at once,
      // as it would on the real store, not at the first store that fails.
      if (real_.cannotSave()) refuseStores();
      start_.try_emplace(name, Held{r.values(), r.pending()});
      copy_.try_emplace(name, Held{r.values(), r.pending()});
      if (r.pending()) storeAfterLoad();
      return r.values();
    }
    bool write(const std::string& name, const RecordValues& values) override {
      if (replaying) {
        copy_[name] = Held{values, false};
        return true;
      }
      Record& r = real_.open(name);
      for (const auto& [k, v] : values) r.set(k, v);
      return real_.store(r);
    }

   private:
    struct Held {
      RecordValues values;
      bool pending = false;  // the device's rows were not as loaded (see storeAfterLoad)
    };
    RecordStore& real_;
    std::map<std::string, Held, std::less<>> start_, copy_;
  };

  struct Pages final : Browser {
    explicit Pages(Browser& real) : real(real) {}
    void open(const std::string& url) override {
      if (!replaying) real.open(url);
    }
    Browser& real;
    bool replaying = false;
  };

  struct Lines final : DevLog {
    explicit Lines(DevLog& real) : real(real) {}
    void line(const std::string& text) override {
      if (!replaying) real.line(text);
    }
    DevLog& real;
    bool replaying = false;
  };

  struct Events final : TraceSink {
    explicit Events(TraceSink& real) : TraceSink(real.enabled()), real(real) {}
    void write(const char* event, TraceFields fields) override {
      if (!replaying) real.emit(event, fields);
    }
    TraceSink& real;
    bool replaying = false;
  };

  Store store;
  Pages pages;
  Lines lines;
  Events events;

 private:
  bool refusedBefore_ = false;
};

LiveSession::LiveSession(std::unique_ptr<Content> content, Setup setup)
    : real_(setup.records), file_(setup.contentFile), ads_(setup.ads), seed_(setup.seed), content_(std::move(content)),
      random_(std::make_unique<SeededRandom>(setup.seed)) {
  origin_.seed = seed_;
  origin_.ads = ads_;
  if (!file_.empty()) {
    std::error_code ec;
    const fs::path abs = fs::absolute(file_, ec);
    origin_.content = (ec ? file_ : abs).string();
  }
  origin_.record = setup.records.readStored(std::string(kRecordName));
  if (!file_.empty()) {
    gate_ = std::make_unique<Gate>(setup.records, setup.browser, setup.log, setup.trace);
    session_ = std::make_unique<Session>(
        *content_, SessionSetup{gate_->store, gate_->pages, *random_, gate_->lines, gate_->events, ads_, true});
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string top = text.str();
    watch(&top);
    seen_ = stamp();
  } else {
    session_ = std::make_unique<Session>(
        *content_, SessionSetup{setup.records, setup.browser, *random_, setup.log, setup.trace, ads_, true});
  }
  session_->keepLog(&log_);
}

LiveSession::~LiveSession() {
  if (session_) session_->keepLog(nullptr);
}

RecordStore& LiveSession::records() { return gate_ ? static_cast<RecordStore&>(gate_->store) : real_; }

std::string LiveSession::script() const { return writeScript(log_, session_->frame(), origin_); }

void LiveSession::watch(const std::string* topText) {
  const fs::path dir = file_.parent_path();
  // The parts the top file includes, by the loader's own rule (names in the top file's folder);
  // a top file that does not parse keeps the parts it named before.
  if (topText) {
    const auto j = nlohmann::json::parse(*topText, nullptr, false);
    if (j.is_object()) {
      includes_.clear();
      if (auto it = j.find("include"); it != j.end() && it->is_array())
        for (const auto& i : *it)
          if (i.is_string() && i.get<std::string>().find('/') == std::string::npos) includes_.push_back(dir / i.get<std::string>());
    }
  }
  watched_.clear();
  watched_.push_back(file_);
  watched_.insert(watched_.end(), includes_.begin(), includes_.end());
  const fs::path art = dir / "art";
  for (const auto& p : content_->pieces) watched_.push_back(art / p->file);
  // A piece new to the content appears in a folder first; so does a part saved by renaming.
  watched_.push_back(dir.empty() ? fs::path(".") : dir);
  std::error_code ec;
  if (fs::is_directory(art, ec)) {
    watched_.push_back(art);
    for (auto it = fs::recursive_directory_iterator(art, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec)) watched_.push_back(it->path());
  }
}

LiveSession::Stamps LiveSession::stamp() const {
  Stamps out;
  for (const auto& p : watched_) {
    std::error_code ec;
    Stamp s;
    const auto st = fs::status(p, ec);
    s.exists = !ec && fs::exists(st);
    if (s.exists) {
      s.time = fs::last_write_time(p, ec);
      if (fs::is_regular_file(st)) s.size = fs::file_size(p, ec);
    }
    out[p] = s;
  }
  return out;
}

bool LiveSession::changed() {
  if (file_.empty()) return false;
  Stamps now = stamp();
  if (now != seen_) {
    // Still being written, perhaps: wait until it has stood still for one asking.
    seen_ = std::move(now);
    unsettled_ = true;
    return false;
  }
  if (!unsettled_) return false;
  unsettled_ = false;
  return true;
}

LiveSession::Outcome LiveSession::reload() {
  Outcome out;
  if (file_.empty()) return out;
  // As the files stood when read: a change made while they load shows at the next asking.
  const Stamps before = stamp();
  std::string top;
  bool readTop = false;
  if (std::ifstream in(file_, std::ios::binary); in) {
    std::stringstream text;
    text << in.rdbuf();
    top = text.str();
    readTop = true;
  }
  LoadResult loaded = loadContentFile(file_);
  if (loaded.content) {
    // What the game's code asks of the content, found by a session that is never played.
    MemoryStore store;
    RecordingBrowser browser;
    SeededRandom random(0);
    MemoryLog log;
    NullTrace trace;
    Session trial(*loaded.content, SessionSetup{store, browser, random, log, trace, ads_});
    if (!trial.problems().empty()) {
      loaded.problems = trial.problems();
      loaded.content.reset();
    }
  }
  if (loaded.content) {
    const uint64_t frame = session_->frame();
    session_->keepLog(nullptr);
    gate_->replaying(true);
    // The records the old game held open are let go unstored; the replay opens them anew on
    // the copy from the start of the session.
    gate_->store.endRun();
    gate_->store.rewind();
    *random_ = SeededRandom(seed_);
    retired_ = std::move(content_);
    content_ = std::move(loaded.content);
    session_->playOn(*content_);
    session_->start();
    out.missedTaps = replay(*session_, log_, frame);
    gate_->replaying(false);
    session_->keepLog(&log_);
    out.reloaded = true;
    ++reloads_;
    problems_.clear();
  } else {
    out.problems = loaded.problems;
    if (out.problems.empty()) out.problems.push_back({file_.string(), "the content did not load"});
    problems_ = out.problems;
  }
  watch(readTop ? &top : nullptr);
  seen_ = stamp();
  for (auto& [p, s] : seen_)
    if (auto it = before.find(p); it != before.end()) s = it->second;
  unsettled_ = false;
  return out;
}

}  // namespace corv

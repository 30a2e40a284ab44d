// The bodies of the fuzz targets. Besides the sanitizers, each checks what the player is promised
// for a bad input: content problems come with their places, a record the game cannot read is
// kept aside unchanged, a script is refused line by line before the first frame.
#include "fuzz/entries.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/json_lines.h"
#include "host/session.h"
#include "platform/content.h"
#include "platform/record.h"
#include "record/keys.h"
#include "run/script.h"
#include "host/story_check.h"

namespace corv::fuzz {
namespace {

namespace fs = std::filesystem;

const Content& builtIn() {
  static const LoadResult loaded = loadBuiltInContent();
  return *loaded.content;
}

// The services of one run that stays in memory apart from its record store.
struct Host {
  RecordingBrowser browser;
  SeededRandom random{1};
  MemoryLog log;
  NullTrace trace;
  SessionSetup services(RecordStore& store, const char* ads = "none") {
    return SessionSetup{store, browser, random, log, trace, ads};
  }
};

// Every problem must say where it is: in one of the files, by name.
std::string checkPlaces(const std::vector<Problem>& problems, const std::vector<SourceFile>& files) {
  for (const auto& p : problems) {
    const bool placed = std::any_of(files.begin(), files.end(), [&](const SourceFile& f) {
      return p.where == f.name || p.where.rfind(f.name + ": ", 0) == 0;
    });
    if (!placed) return "a problem without a place in the files: \"" + p.text() + "\"";
  }
  return "";
}

// A scratch directory of this process for one input, gone with it.
struct Scratch {
  const fs::path dir = fs::temp_directory_path() / ("corvantile-fuzz-" + std::to_string(getpid()));
  Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first difference between two records, or "" when they hold the same.
std::string difference(const RecordValues& stored, const RecordValues& read) {
  auto text = [](const RecordValues& v, const std::string& k) {
    auto it = v.find(k);
    if (it == v.end()) return std::string("absent");
    std::ostringstream s;
    s.precision(17);
    s << it->second;
    return s.str();
  };
  std::vector<std::string> keys;
  for (const auto& [k, v] : stored) keys.push_back(k);
  for (const auto& [k, v] : read) keys.push_back(k);
  for (const auto& k : keys) {
    const auto a = stored.find(k), b = read.find(k);
    const bool same = a != stored.end() && b != read.end() &&
                      (a->second == b->second || (std::isnan(a->second) && std::isnan(b->second)));
    if (!same) return "\"" + k + "\" stored " + text(stored, k) + ", read back " + text(read, k);
  }
  return "";
}

// Every line the headless player printed must be one JSON object with an event (no output of ours
// may throw, whatever bytes a script or a record holds).
std::string checkJsonLines(const std::string& out) {
  std::istringstream lines(out);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    ++n;
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("event"))
      return "output line " + std::to_string(n) + " is not a JSON event: " + line.substr(0, 200);
  }
  return "";
}

// JSON Lines written to memory, as corvantile-run writes them to stdout.
struct MemoryOut {
  char* buf = nullptr;
  size_t len = 0;
  FILE* file = open_memstream(&buf, &len);
  ~MemoryOut() {
    if (file) std::fclose(file);
    std::free(buf);
  }
  std::string text() {
    std::fflush(file);
    return std::string(buf ? buf : "", len);
  }
};

// Plays until the title has opened the record; the title is the only frame that opens it.
Record* toTitle(Session& s) {
  s.start();
  for (int i = 0; i < 2000 && !s.game().state.ia; ++i) s.step();
  return s.game().state.ia;
}

}  // namespace

const std::vector<std::string>& contentPartNames() {
  static const std::vector<std::string> names = {"story.json",  "title.json",   "medals.json",        "scenes.json",
                                                 "fails.json",  "endings.json", "credits_music.json", "interactive.json"};
  return names;
}

std::string content(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<SourceFile> files;
  size_t at = 0;
  for (size_t part = 0;; ++part) {
    const size_t end = std::min(input.find('\0', at), input.size());
    std::string name = part == 0                           ? "game.json"
                       : part <= contentPartNames().size() ? contentPartNames()[part - 1]
                                                           : "part" + std::to_string(part) + ".json";
    files.push_back({"content/" + name, input.substr(at, end - at)});
    if (end == input.size()) break;
    at = end + 1;
  }

  const LoadResult loaded = loadContentTexts(files, "content");
  if (!loaded.content) {
    if (loaded.problems.empty()) return "the content did not load and no problem says why";
    return checkPlaces(loaded.problems, files);
  }
  if (!loaded.problems.empty()) return "the content loaded despite problems";
  const Content& c = *loaded.content;

  // What --check-content reports: the story's rules, binding included.
  if (auto why = checkPlaces(checkStory(c), files); !why.empty()) return why;

  // What every front end does: bind the game, and play only when it binds cleanly.
  MemoryStore store;
  Host host;
  Session session(c, host.services(store));
  if (!session.problems().empty()) return checkPlaces(session.problems(), files);
  session.start();
  for (int i = 0; i < 240; ++i) session.step();
  session.end();
  return "";
}

std::string recordInput(const std::string& database, const std::string& wal) {
  std::string out(4, '\0');
  const auto n = static_cast<uint32_t>(database.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xff);
  return out + database + wal;
}

std::string record(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string database = input, wal;
  if (input.size() >= 4) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(input[i])) << (8 * i);
    database = input.substr(4, n);
    wal = input.substr(4 + database.size());
  }
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  const fs::path file = dir / (std::string(kRecordName) + ".sqlite");
  if (!input.empty()) writeFile(file, database);
  if (!wal.empty()) writeFile(file.string() + "-wal", wal);

  RecordValues stored;
  bool storedOk = false;
  {
    auto store = makeSqliteStore(dir.string());
    Host host;
    Session session(builtIn(), host.services(*store));
    Record* r = toTitle(session);
    if (!r) return "the title never opened the record";
    for (auto key : kSeededKeys)
      if (!r->has(key)) return "the title left the seeded key " + std::string(key) + " out";
    // What the headless player prints of it: keys that are not UTF-8 among them.
    {
      MemoryOut out;
      JsonLinesTrace trace(out.file);
      const std::vector<Command> look{{1, "state", {}, "state"}};
      playScript(session, *store, trace, "none", look);
      if (auto why = checkJsonLines(out.text()); !why.empty()) return why;
    }
    // What a fail screen does: count, then store.
    r->set(key::totalfails, r->get(key::totalfails).value_or(0) + 1);
    storedOk = store->store(*r);
    stored = r->values();
    session.end();
  }

  // A database the store could not read is kept aside, byte for byte.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const std::string prefix = file.filename().string() + ".unreadable-";
    if (name.rfind(prefix, 0) != 0) continue;
    const bool isWal = name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0;
    const bool isShm = name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
    if (isShm) continue;
    if (readFile(e.path()) != (isWal ? wal : database))
      return "the unreadable " + std::string(isWal ? "-wal file" : "database") + " was not kept aside as it was";
  }

  // The directory is usable, so whatever the file held, the store must reach the device, and the
  // next run opens what it wrote.
  if (!storedOk) return "the store failed";
  auto store = makeSqliteStore(dir.string());
  Record& again = store->open(std::string(kRecordName));
  if (auto d = difference(stored, again.values()); !d.empty()) return "the stored record did not come back: " + d;
  store->endRun();
  return "";
}

std::string script(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  std::vector<Command> commands;
  const auto errors = parseScript(in, builtIn(), commands);

  int lines = 0;
  std::istringstream again(input);
  for (std::string line; std::getline(again, line);) ++lines;
  int last = 0;
  for (const auto& [line, why] : errors) {
    if (line < 1 || line > lines) return "an error on line " + std::to_string(line) + " of " + std::to_string(lines);
    if (line < last) return "errors out of line order";
    if (why.empty()) return "an error without a message on line " + std::to_string(line);
    last = line;
  }
  // A line the parser accepts must be one the player can run: it reads the arguments unchecked.
  auto accepted = [&](const Command& c) {
    return std::none_of(errors.begin(), errors.end(), [&](const auto& e) { return e.first == c.line; });
  };
  auto optionalCount = [](const Command& c, size_t i) { return c.args.size() <= i || count(c.args[i]); };
  for (const auto& c : commands) {
    if (!accepted(c)) continue;
    const auto& v = c.verb;
    const auto& a = c.args;
    bool ok = true;
    if (v == "frames") ok = a.size() == 1 && count(a[0]);
    else if (v == "tap") ok = a.size() == 1;
    else if (v == "until-tappable") ok = !a.empty() && optionalCount(c, 1);
    else if (v == "until-label") ok = !a.empty() && builtIn().root().label(a[0]) && optionalCount(c, 1);
    else if (v == "until-frame") ok = !a.empty() && count(a[0]) && optionalCount(c, 1);
    else if (v == "state" || v == "restart") ok = a.empty();
    else if (v == "focus") ok = a.size() == 1 && (a[0] == "lost" || a[0] == "gained");
    else if (v == "ad") ok = a.size() == 1;
    else ok = false;
    if (!ok) return "line " + std::to_string(c.line) + " was accepted but cannot be run: " + c.text;
  }
  if (!errors.empty()) return "";

  // Played as the player plays it, its events written as JSON Lines. Counts are held to a few
  // dozen frames and the whole script to a few thousand, so that one input stays quick.
  constexpr long long kEach = 48, kAll = 3000;
  std::vector<Command> quick;
  long long frames = 0;
  for (Command c : commands) {
    if (c.verb.rfind("until-", 0) == 0 && c.args.size() == 1) c.args.push_back(std::to_string(kEach));
    for (auto& a : c.args)
      if (auto n = count(a); n && *n > kEach) a = std::to_string(kEach);
    if (c.verb == "frames" || c.verb.rfind("until-", 0) == 0) frames += *count(c.args.back());
    if (frames > kAll) break;
    quick.push_back(std::move(c));
  }
  MemoryStore store;
  RecordingBrowser browser;
  SeededRandom random(1);
  MemoryLog log;
  MemoryOut out;
  JsonLinesTrace trace(out.file);
  Session session(builtIn(), SessionSetup{store, browser, random, log, trace, "offline", true});
  trace.setClock(&session);
  session.start();
  const int rc = playScript(session, store, trace, "offline", quick);
  session.end();
  if (rc != 0 && rc != 1) return "the script ended with status " + std::to_string(rc);
  return checkJsonLines(out.text());
}

std::string play(const uint8_t* data, size_t size) {
  MemoryStore store;
  Host host;
  Session s(builtIn(), host.services(store, "offline"));
  s.start();
  // Enough for a few scenes; the fuzzer gets deeper through the taps, not the waiting.
  long long budget = 6000;
  auto step = [&](long long n) {
    for (; n > 0 && budget > 0; --n, --budget) s.step();
  };
  auto tappable = [&] {
    std::vector<std::string> paths;
    const auto dl = s.display();
    for (const auto& it : dl.items)
      if (it.kind == DisplayItem::Kind::Button && it.hasHandlers()) paths.push_back(s.pathOf(it));
    return paths;
  };
  for (size_t i = 0; i < size && budget > 0; ++i) {
    const int op = data[i] >> 5, arg = data[i] & 31;
    switch (op) {
      case 0:
      case 1:
      case 2: {  // tap one of the buttons that answer now
        const auto paths = tappable();
        if (paths.empty()) step(1);
        else s.tap(paths[static_cast<size_t>(arg) % paths.size()]);
        break;
      }
      case 3:
        step(arg + 1);
        break;
      case 4:
        step((arg + 1) * 24);
        break;
      case 5:
        s.focus(arg & 1);
        break;
      case 6: {  // what the ad service may deliver, as the headless player's "ad" lines do
        AdService& ads = s.ads();
        s.stage().deliver([&] {
          switch (arg % 4) {
            case 0: ads.deliver(AdNotification::FailedToReceive); break;
            case 1: ads.deliver(AdNotification::Received); break;
            case 2: ads.deliver(AdNotification::Received, false); break;
            default:
              if (ads.showing()) ads.closeShown();
              ads.deliver(AdNotification::Dismissed);
          }
        });
        break;
      }
      default:
        if (arg == 31) {
          s.restart();
        } else {  // wait for the next thing to tap
          for (int n = 0; n < 600 && budget > 0 && tappable().empty(); ++n) step(1);
        }
    }
  }
  s.end();
  return "";
}

}  // namespace corv::fuzz

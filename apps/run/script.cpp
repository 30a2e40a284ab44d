// The headless player's script parser and player; see script.h.
#include "script.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <sstream>

#include "host/end_signal.h"
#include "host/json_lines.h"
#include "host/session.h"
#include "platform/record.h"
#include "record/keys.h"

namespace corv {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::optional<long long> count(const std::string& s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  const long long n = std::stoll(s);
  if (n > kMaxScriptCount) return std::nullopt;
  return n;
}

namespace {

// Whether the bytes are UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): a line
// that is not is refused, since its names could match nothing and its text could not be printed.
bool utf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    size_t len = 0;
    unsigned min = 0, cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2, min = 0x80, cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3, min = 0x800, cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

// One line of at most kMaxScriptLineBytes; false at the end of the input. *tooLong when the line
// went on past the limit (the rest of the input is then left unread).
bool readLine(std::istream& in, std::string& line, bool* tooLong, size_t* total) {
  line.clear();
  *tooLong = false;
  std::streambuf* buf = in.rdbuf();
  if (!buf) return false;
  bool any = false;
  for (;;) {
    const int ch = buf->sbumpc();
    if (ch == std::char_traits<char>::eof()) return any;
    any = true;
    ++*total;
    if (ch == '\n') return true;
    if (line.size() >= kMaxScriptLineBytes) {
      *tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(ch));
  }
}

}  // namespace

bool ScriptReader::next(Command& out, ScriptErrors& errors) {
  std::string raw;
  bool tooLong = false;
  const std::string most = std::to_string(kMaxScriptCount);
  while (!stopped_ && readLine(in_, raw, &tooLong, &total_)) {
    const int n = ++line_;
    bool wrong = false;
    auto bad = [&](const std::string& why) {
      errors.emplace_back(n, why);
      wrong = true;
    };
    if (tooLong) {
      bad("the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes; the script is not read further");
      stopped_ = true;
      break;
    }
    if (total_ > kMaxScriptBytes) {
      bad("the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes; it is not read further");
      stopped_ = true;
      break;
    }
    if (!utf8(raw)) {
      bad("the line is not UTF-8 text");
      continue;
    }
    auto w = words(raw);
    // A comment runs from a word that starts with # to the end of the line; a # inside a word is
    // part of it (button paths such as retry#2).
    w.erase(std::find_if(w.begin(), w.end(), [](const std::string& x) { return x[0] == '#'; }), w.end());
    if (w.empty()) continue;
    Command c{n, w[0], {w.begin() + 1, w.end()}, raw};
    const auto& v = c.verb;
    const size_t a = c.args.size();
    if (v == "frames") {
      if (a != 1 || !count(c.args[0])) bad("frames takes one count of frames, at most " + most);
    } else if (v == "tap") {
      if (a != 1) bad("tap takes one button name or path");
    } else if (v == "until-tappable") {
      if (a < 1 || a > 2 || (a == 2 && !count(c.args[1])))
        bad("until-tappable takes a button name or path and an optional frame limit of at most " + most);
    } else if (v == "until-label") {
      if (a < 1 || a > 2 || (a == 2 && !count(c.args[1])))
        bad("until-label takes a label and an optional frame limit of at most " + most);
      else if (!content_.root().label(c.args[0])) bad("the story timeline has no label \"" + c.args[0] + "\"");
    } else if (v == "until-frame") {
      if (a < 1 || a > 2 || !count(c.args[0]) || (a == 2 && !count(c.args[1])))
        bad("until-frame takes a frame number and an optional frame limit, each at most " + most);
    } else if (v == "state" || v == "restart") {
      if (a != 0) bad(v + " takes nothing");
    } else if (v == "focus") {
      if (a != 1 || (c.args[0] != "lost" && c.args[0] != "gained")) bad("focus takes lost or gained");
    } else if (v == "ad") {
      static const char* kinds[] = {"failed", "received", "received-other", "dismissed"};
      if (a != 1 || std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return c.args[0] == k; }))
        bad("ad takes failed, received, received-other or dismissed");
    } else {
      bad("unknown command \"" + v + "\"");
    }
    if (wrong) continue;
    out = std::move(c);
    return true;
  }
  return false;
}

ScriptErrors parseScript(std::istream& in, const Content& content, std::vector<Command>& out) {
  ScriptErrors errors;
  ScriptReader reader(in, content);
  for (Command c; reader.next(c, errors);) out.push_back(std::move(c));
  return errors;
}

namespace {

using ojson = nlohmann::ordered_json;

class Runner {
 public:
  Runner(Session& s, RecordStore& store, JsonLinesTrace& trace, std::string adsMode)
      : s_(s), store_(store), trace_(trace), adsMode_(std::move(adsMode)) {}

  bool playOne(const Command& c) { return one(c); }
  int stoppedAt(const Command& c) { return stopped(c); }

  // Returns the exit status.
  int run(const std::vector<Command>& script) {
    for (const auto& c : script) {
      if (!one(c)) return 1;
      if (endSignal()) return stopped(c);
    }
    return 0;
  }

 private:
  void error(const Command& c, const std::string& message) {
    trace_.emitJson("error", {{"message", message}, {"line", c.line}});
  }

  // A signal asked the player to end: the rest of the script is not played.
  int stopped(const Command& c) {
    error(c, "stopped by signal " + std::to_string(endSignal()) + " before the script's end");
    return 1;
  }

  static bool isPath(const std::string& n) { return n.find('/') != std::string::npos; }
  static std::string nameOf(const std::string& path) {
    std::string last = path.substr(path.rfind('/') + 1);
    return last.substr(0, last.find('#'));
  }

  // Buttons on screen that NAME designates: the one at that path, or all of that bare name.
  std::vector<const DisplayItem*> matches(const DisplayList& dl, const std::string& name) {
    std::vector<const DisplayItem*> m;
    for (const auto& it : dl.items) {
      if (it.kind != DisplayItem::Kind::Button) continue;
      const std::string path = s_.pathOf(it);
      if (isPath(name) ? path == name : nameOf(path) == name) m.push_back(&it);
    }
    return m;
  }

  // The path of the one button NAME designates, asked of the stage itself; nullopt when there is
  // not exactly one, and then the display list names them all in the order the screen shows.
  std::optional<std::string> onlyMatch(const std::string& name) {
    const bool path = isPath(name);
    const Clip* clip = nullptr;
    const ButtonInstance* button = nullptr;
    int found = 0;
    if (s_.ads().showing() && (path ? name == "ad/close" : name == "close")) ++found;
    std::function<void(const Clip&)> walk = [&](const Clip& c) {
      for (const auto& b : c.buttons()) {
        const std::string& n = b.def->name;
        // A bare name is the last segment of the path without its #N: the button's own name up
        // to a #, unless the name holds a / and only its path can say.
        const bool hit = path || n.find('/') != std::string::npos ? (path ? s_.stage().pathOf(c, b) == name
                                                                         : nameOf(s_.stage().pathOf(c, b)) == name)
                                                                  : std::string_view(n).substr(0, n.find('#')) == name;
        if (hit && ++found == 1) clip = &c, button = &b;
      }
      for (const auto& k : c.children())
        if (found < 2) walk(*k);
    };
    if (const Clip* root = s_.stage().rootOrNull(); root && found < 2) walk(*root);
    if (found != 1) return std::nullopt;
    return clip ? s_.stage().pathOf(*clip, *button) : std::string("ad/close");
  }

  // Whether a button NAME designates has a handler now, asked of the stage itself: a wait asks
  // every frame, and drawing nothing is what makes waiting cheap.
  bool tappable(const std::string& name, const std::string& bare) {
    if (s_.ads().showing() && bare == "close" && (!isPath(name) || name == "ad/close")) return true;
    const Clip* root = s_.stage().rootOrNull();
    return root && answers(*root, name, bare, isPath(name));
  }
  bool answers(const Clip& c, const std::string& name, const std::string& bare, bool path) {
    for (const auto& b : c.buttons())
      if (!b.handlers.empty() && b.def->name == bare && (!path || s_.stage().pathOf(c, b) == name)) return true;
    for (const auto& k : c.children())
      if (answers(*k, name, bare, path)) return true;
    return false;
  }

  bool wait(const Command& c, long long max, const std::function<bool()>& cond, const std::string& what) {
    if (cond()) return true;
    for (long long i = 0; i < max && !endSignal(); ++i) {
      s_.step();
      if (cond()) return true;
    }
    if (endSignal()) return true;  // not a wait that ran out; run() reports the stop
    error(c, "gave up after " + std::to_string(max) + " frames waiting " + what);
    return false;
  }

  long long limit(const Command& c, size_t index) {
    return c.args.size() > index ? *count(c.args[index]) : 100000;
  }

  bool one(const Command& c) {
    const auto& v = c.verb;
    if (v == "frames") {
      for (long long i = *count(c.args[0]); i > 0 && !endSignal(); --i) s_.step();
    } else if (v == "tap") {
      if (auto only = onlyMatch(c.args[0])) {
        if (!s_.tap(*only)) {
          error(c, "button " + *only + " cannot be tapped now");
          return false;
        }
        return true;
      }
      const auto dl = s_.display();
      auto m = matches(dl, c.args[0]);
      if (m.size() != 1) {
        std::string msg = m.empty() ? "no button \"" + c.args[0] + "\" on screen"
                                    : "\"" + c.args[0] + "\" matches " + std::to_string(m.size()) +
                                          " buttons on screen; give its path:";
        for (auto* it : m) msg += " " + s_.pathOf(*it);
        error(c, msg);
        return false;
      }
      const std::string path = s_.pathOf(*m[0]);
      if (!s_.tap(path)) {
        error(c, "button " + path + " cannot be tapped now");
        return false;
      }
    } else if (v == "until-tappable") {
      const auto& name = c.args[0];
      const std::string bare = isPath(name) ? nameOf(name) : name;  // once, not every frame waited
      return wait(c, limit(c, 1), [&] { return tappable(name, bare); }, "for a tappable button \"" + name + "\"");
    } else if (v == "until-label") {
      const Frame f = *s_.content().root().label(c.args[0]);
      return wait(c, limit(c, 1), [&] { return s_.stage().root().currentFrame() == f; },
                  "for the story timeline to stand on \"" + c.args[0] + "\"");
    } else if (v == "until-frame") {
      const Frame f{static_cast<int32_t>(*count(c.args[0]))};
      return wait(c, limit(c, 1), [&] { return s_.stage().root().currentFrame() == f; },
                  "for the story timeline to stand on frame " + c.args[0]);
    } else if (v == "state") {
      state();
    } else if (v == "focus") {
      s_.focus(c.args[0] == "gained");
    } else if (v == "ad") {
      const auto& k = c.args[0];
      AdService& ads = s_.ads();
      if (k == "dismissed" && adsMode_ == "house") {
        // Our own interstitial: the player closes it, and closing it is the dismissal.
        if (ads.showing()) s_.tap("ad/close");
      } else if (k == "dismissed") {
        s_.stage().deliver([&] {
          if (ads.showing()) ads.closeShown();
          ads.deliver(AdNotification::Dismissed);
        });
      } else {
        const auto n = k == "failed" ? AdNotification::FailedToReceive : AdNotification::Received;
        const bool interstitial = k != "received-other";
        s_.stage().deliver([&] { ads.deliver(n, interstitial); });
      }
    } else if (v == "restart") {
      s_.restart();
    }
    return true;
  }

  // The keys are unique and sorted already: appended in order, not looked up one by one (an
  // ordered object's lookup is a walk, which made a record of many rows quadratic to print).
  static ojson values(const RecordValues& v) {
    ojson o = ojson::object();
    auto& fields = o.get_ref<ojson::object_t&>();
    fields.reserve(v.size());
    for (const auto& [k, x] : v) fields.ojson::object_t::Container::emplace_back(k, JsonLinesTrace::number(x));
    return o;
  }

  void state() {
    Stage& st = s_.stage();
    const Clip& root = st.root();
    ojson rootj = {{"frame", root.currentFrame().value}, {"label", nullptr}, {"playing", root.isPlaying()}};
    if (const std::string* l = root.frameLabel()) rootj["label"] = *l;
    ojson buttons = ojson::array(), clips = ojson::array(), texts = ojson::object();
    st.forEachClip([&](const Clip& c, const std::string& path, int) {
      clips.push_back({{"path", path}, {"class", c.className()}, {"frame", c.currentFrame().value},
                       {"playing", c.isPlaying()}});
      for (const auto& b : c.buttons()) buttons.push_back({{"path", st.pathOf(c, b)}, {"handlers", b.handlers}});
      for (const auto& t : c.texts()) texts[st.pathOf(c, t)] = t.text;
    });
    if (s_.ads().showing()) buttons.push_back({{"path", "ad/close"}, {"handlers", {"close"}}});
    ojson record = nullptr, stored = nullptr;
    if (const Record* r = s_.game().state.ia) record = values(r->values());
    if (auto v = store_.readStored(std::string(kRecordName))) stored = values(*v);
    ojson sounds = ojson::array();
    for (const auto& p : st.sounds()) sounds.push_back(p.def->name);
    const auto& in = s_.game().state.intro;
    trace_.emitJson("state", {{"root", rootj},
                          {"buttons", buttons},
                          {"texts", texts},
                          {"clips", clips},
                          {"record", record},
                          {"stored", stored},
                          {"volume", JsonLinesTrace::number(st.volume())},
                          {"sounds", sounds},
                          {"intro", {JsonLinesTrace::number(in[0]), JsonLinesTrace::number(in[1]),
                                     JsonLinesTrace::number(in[2])}},
                          {"ad", s_.ads().showing() ? ojson("showing") : ojson(nullptr)}});
  }

  Session& s_;
  RecordStore& store_;
  JsonLinesTrace& trace_;
  std::string adsMode_;
};

}  // namespace

int playScript(Session& session, RecordStore& store, JsonLinesTrace& trace, const std::string& adsMode,
               const std::vector<Command>& script) {
  Runner runner(session, store, trace, adsMode);
  return runner.run(script);
}

struct ScriptPlayer::Impl {
  Runner runner;
};
ScriptPlayer::ScriptPlayer(Session& session, RecordStore& store, JsonLinesTrace& trace, const std::string& adsMode)
    : impl_(new Impl{Runner(session, store, trace, adsMode)}) {}
ScriptPlayer::~ScriptPlayer() { delete impl_; }
bool ScriptPlayer::play(const Command& c) { return impl_->runner.playOne(c); }
int ScriptPlayer::stopped(const Command& c) { return impl_->runner.stoppedAt(c); }

}  // namespace corv

// corvantile-run: plays a script of taps and waits against the real content and real storage and
// prints what happened as JSON Lines. Content authors and our own checks use it; its options,
// script lines and events are a product interface, so they only ever grow.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/explore.h"
#include "host/session.h"
#include "platform/record.h"
#include "shell/story_check.h"
#include "script.h"

namespace corv {
namespace {

using ojson = nlohmann::ordered_json;

class Runner {
 public:
  Runner(Session& s, RecordStore& store, JsonLinesTrace& trace, std::string adsMode)
      : s_(s), store_(store), trace_(trace), adsMode_(std::move(adsMode)) {}

  // Returns the exit status.
  int run(const std::vector<Command>& script) {
    for (const auto& c : script) {
      if (!one(c)) return 1;
    }
    return 0;
  }

 private:
  void error(const Command& c, const std::string& message) {
    trace_.emit("error", {{"message", message}, {"line", c.line}});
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

  // Whether a button NAME designates has a handler now, asked of the stage itself: a wait asks
  // every frame, and drawing nothing is what makes waiting cheap.
  bool tappable(const std::string& name) {
    const std::string bare = isPath(name) ? nameOf(name) : name;
    bool found = s_.ads().showing() && bare == "close" && (!isPath(name) || name == "ad/close");
    std::function<void(const Clip&)> walk = [&](const Clip& c) {
      for (const auto& b : c.buttons())
        if (!found && !b.handlers.empty() && b.def->name == bare &&
            (!isPath(name) || s_.stage().pathOf(c, b) == name))
          found = true;
      for (const auto& k : c.children())
        if (!found) walk(*k);
    };
    if (const Clip* root = s_.stage().rootOrNull()) walk(*root);
    return found;
  }

  bool wait(const Command& c, long long max, const std::function<bool()>& cond, const std::string& what) {
    if (cond()) return true;
    for (long long i = 0; i < max; ++i) {
      s_.step();
      if (cond()) return true;
    }
    error(c, "gave up after " + std::to_string(max) + " frames waiting " + what);
    return false;
  }

  long long limit(const Command& c, size_t index) {
    return c.args.size() > index ? *count(c.args[index]) : 100000;
  }

  bool one(const Command& c) {
    const auto& v = c.verb;
    if (v == "frames") {
      for (long long i = *count(c.args[0]); i > 0; --i) s_.step();
    } else if (v == "tap") {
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
      const auto name = c.args[0];
      return wait(c, limit(c, 1), [&] { return tappable(name); }, "for a tappable button \"" + name + "\"");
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

  static ojson values(const RecordValues& v) {
    ojson o = ojson::object();
    for (const auto& [k, x] : v) o[k] = JsonLinesTrace::number(x);
    return o;
  }

  void state() {
    Stage& st = s_.stage();
    const Clip& root = st.root();
    ojson rootj = {{"frame", root.currentFrame().value}, {"label", nullptr}, {"playing", root.isPlaying()}};
    if (const std::string* l = root.cls().labelAtOrBefore(root.currentFrame())) rootj["label"] = *l;
    ojson buttons = ojson::array(), clips = ojson::array(), texts = ojson::object();
    st.forEachClip([&](const Clip& c, const std::string& path, int) {
      clips.push_back({{"path", path}, {"class", c.className()}, {"frame", c.currentFrame().value},
                       {"playing", c.isPlaying()}});
      for (const auto& b : c.buttons()) buttons.push_back({{"path", st.pathOf(c, b)}, {"handlers", b.handlers}});
      for (const auto& t : c.texts()) texts[st.pathOf(c, t)] = t.text;
    });
    if (s_.ads().showing()) buttons.push_back({{"path", "ad/close"}, {"handlers", {"close"}}});
    ojson record = nullptr, stored = nullptr;
    if (const Record* r = s_.game().ia) record = values(r->values());
    if (auto v = store_.readStored(std::string(kRecordName))) stored = values(*v);
    ojson sounds = ojson::array();
    for (const auto& p : st.sounds()) sounds.push_back(p.def->name);
    const auto& in = s_.game().intro;
    trace_.emit("state", {{"root", rootj},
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

int main(int argc, char** argv) {
  CLI::App app{"Plays a Corvantile script headless and prints JSON Lines"};
  std::string saveDir, ads = "offline", contentPath, scriptPath;
  std::optional<uint64_t> seed;
  bool checkContent = false, exploreAll = false;
  app.add_option("--save-dir", saveDir, "keep the record in an SQLite database in DIR");
  app.add_option("--seed", seed, "seed of the random numbers (default: from the system)");
  app.add_option("--ads", ads, "advertising: none, offline, house or scripted")
      ->check(CLI::IsMember({"none", "offline", "house", "scripted"}));
  app.add_option("--content", contentPath, "the content's top file (default: the built-in content)");
  app.add_flag("--check-content", checkContent, "check the content against the story's rules and exit");
  app.add_flag("--explore", exploreAll, "play every way through the content, report what it reached and exit");
  app.add_option("script", scriptPath, "the script file, or - for standard input");
  try {
    app.parse(argc, argv);
    if (!checkContent && !exploreAll && scriptPath.empty()) throw CLI::RequiredError("script");
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }

  JsonLinesTrace trace(stdout);
  LoadResult loaded = contentPath.empty() ? loadBuiltInContent() : loadContentFile(contentPath);

  if (checkContent) {
    std::vector<Problem> problems = loaded.problems;
    if (loaded.content) {
      auto more = checkStory(*loaded.content);
      problems.insert(problems.end(), more.begin(), more.end());
    }
    for (const auto& p : problems) trace.emit("problem", {{"where", p.where}, {"message", p.message}});
    for (const auto& p : loaded.warnings) trace.emit("warning", {{"where", p.where}, {"message", p.message}});
    trace.emit("check", {{"ok", problems.empty()}, {"problems", problems.size()}, {"warnings", loaded.warnings.size()}});
    return problems.empty() ? 0 : 2;
  }

  auto fail = [&](const std::string& message, int line) {
    trace.emit("error", {{"message", message}, {"line", line}});
    return 2;
  };
  if (!loaded.content) {
    for (const auto& p : loaded.problems) fail(p.text(), 0);
    return 2;
  }
  const Content& content = *loaded.content;
  if (exploreAll) return runExplore(content, ExploreOptions{seed.value_or(1)}, stdout);

  std::vector<Command> script;
  {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (scriptPath != "-") {
      file.open(scriptPath);
      if (!file) return fail("cannot read the script " + scriptPath, 0);
      in = &file;
    }
    auto errors = parseScript(*in, content, script);
    for (const auto& [line, why] : errors) fail(why, line);
    if (!errors.empty()) return 2;
  }

  std::unique_ptr<RecordStore> store;
  if (saveDir.empty()) store = std::make_unique<MemoryStore>();
  else store = makeSqliteStore(saveDir);
  RecordingBrowser browser;
  SeededRandom random(seed ? *seed : std::random_device{}());
  StderrLog log;
  Session session(content, HostServices{*store, browser, random, log, trace, ads, /*readRecordAhead=*/true});
  if (!session.problems().empty()) {
    for (const auto& p : session.problems()) fail(p.text(), 0);
    return 2;
  }
  trace.setClock(&session);
  session.start();
  Runner runner(session, *store, trace, ads);
  const int rc = runner.run(script);
  session.end();
  return rc;
}

}  // namespace
}  // namespace corv

int main(int argc, char** argv) { return corv::main(argc, argv); }

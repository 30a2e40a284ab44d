// The web player's side of the game: one Session on the built-in content with the browser's
// services (localStorage, window.open, the console), handed to the page's script as a few plain
// exported functions that game_api.js wraps into the page's `Game` class (embind's runtime would
// weigh more than the rest of the script). The page ticks, taps, passes focus changes and draws;
// everything it draws comes from display() and sounds(), as JSON text, so the page knows nothing
// of the game.
#include <emscripten.h>

#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "host/session.h"
#include "platform/record.h"
#include "progress/keys.h"
#include "web_store.h"

namespace corv::web {
namespace {

using ojson = nlohmann::ordered_json;

EM_JS(void, corv_console_log, (const char* text), { console.log("[corvantile] " + UTF8ToString(text)); });

EM_JS(void, corv_open_window, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener");
  } catch (e) {
    console.log("[corvantile] cannot open " + UTF8ToString(url) + ": " + e);
  }
});

class ConsoleLog final : public DevLog {
 public:
  void line(const std::string& text) override { corv_console_log(text.c_str()); }
};

class WindowBrowser final : public Browser {
 public:
  explicit WindowBrowser(DevLog& log) : log_(log) {}
  void open(const std::string& url) override {
    // Only web addresses leave the game; anything else (a javascript: address) is not opened.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
      log_.line("not opening " + url + ": not a web address");
      return;
    }
    corv_open_window(url.c_str());
  }

 private:
  DevLog& log_;
};

}  // namespace

class WebGame {
 public:
  explicit WebGame(const std::string& ads)
      : loaded_(loadBuiltInContent()), random_(std::random_device{}()), browser_(log_) {
    for (const auto& p : loaded_.problems) problems_.push_back(p.text());
    if (!loaded_.content) return;
    session_ = std::make_unique<Session>(
        *loaded_.content, HostServices{store_, browser_, random_, log_, trace_, ads});
    for (const auto& p : session_->problems()) problems_.push_back(p.text());
  }

  // Content problems, one per line; a game with problems does not start.
  std::string problems() const {
    std::string s;
    for (const auto& p : problems_) s += p + "\n";
    return s;
  }
  bool ok() const { return session_ && problems_.empty(); }

  int frameRate() const { return loaded_.content ? loaded_.content->frameRate : 24; }
  void start() {
    if (ok()) session_->start();
  }
  void step() {
    if (ok()) session_->step();
  }
  bool tapAt(float x, float y) { return ok() && session_->tapAt(x, y); }
  bool tap(const std::string& path) { return ok() && session_->tap(path); }
  void focus(bool gained) {
    if (ok()) session_->focus(gained);
  }
  // The page is being hidden or left: store what is pending. The run goes on (the page may be
  // shown again), so the open record stays open.
  void storePending() { store_.storePending(); }

  // What is on screen, back to front, in stage coordinates.
  std::string display() const {
    ojson items = ojson::array();
    if (!ok()) return ojson{{"width", 0}, {"height", 0}, {"items", items}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const DisplayList dl = session_->display();
    for (const auto& it : dl.items) {
      ojson o = displayItemJson(it);
      // The banner slides in and out over the caption stretch it shows.
      if (it.kind == DisplayItem::Kind::Clip && it.drawKind == "banner")
        if (const ClipClass* cls = session_->content().find(it.className))
          if (const CaptionDef* cap = cls->captionAt(Frame{it.frame})) o["stretch"] = {cap->from.value, cap->to.value};
      items.push_back(std::move(o));
    }
    const Clip& root = session_->stage().root();
    const std::string* label = root.cls().labelAtOrBefore(root.currentFrame());
    return ojson{{"width", dl.width},
                 {"height", dl.height},
                 {"frame", session_->frame()},
                 {"root", {{"frame", root.currentFrame().value}, {"label", label ? *label : ""}}},
                 {"items", std::move(items)}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  // The sounds playing now and the global volume; the page synthesizes each sound by its id.
  std::string sounds() {
    ojson playing = ojson::array();
    if (!ok()) return ojson{{"volume", 1}, {"playing", playing}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Stage& st = session_->stage();
    for (const auto& p : st.sounds())
      playing.push_back({{"id", p.id},
                         {"name", p.def->name},
                         {"voice", p.def->voice},
                         {"pitch", p.def->pitch},
                         {"frames", p.def->frames},
                         {"loop", p.def->loop}});
    return ojson{{"volume", st.volume()}, {"playing", std::move(playing)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  // The record as the game holds it (null before the title opens it) and as localStorage holds it.
  std::string record() {
    ojson open = nullptr, stored = nullptr;
    if (ok() && session_->game().ia) open = session_->game().ia->values();
    if (auto v = store_.readStored(std::string(kRecordName))) stored = *v;
    return ojson{{"open", open}, {"stored", stored}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

 // Keeps a returned text alive until the next one.
  const char* hold(std::string text) {
    out_ = std::move(text);
    return out_.c_str();
  }

 private:
  std::string out_;
  LoadResult loaded_;
  std::vector<std::string> problems_;
  WebStore store_;
  ConsoleLog log_;
  SeededRandom random_;
  WindowBrowser browser_;
  NullTrace trace_;
  std::unique_ptr<Session> session_;
};

}  // namespace corv::web

// The exported calls: one game per handle. Text comes back in a buffer of the game's, valid
// until its next call that returns text; game_api.js copies it out at once.
namespace {
corv::web::WebGame* game(void* g) { return static_cast<corv::web::WebGame*>(g); }
const char* keep(void* g, std::string text) { return game(g)->hold(std::move(text)); }
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void* corv_game_new(const char* ads) { return new corv::web::WebGame(ads); }
EMSCRIPTEN_KEEPALIVE const char* corv_game_problems(void* g) { return keep(g, game(g)->problems()); }
EMSCRIPTEN_KEEPALIVE int corv_game_ok(void* g) { return game(g)->ok(); }
EMSCRIPTEN_KEEPALIVE int corv_game_frame_rate(void* g) { return game(g)->frameRate(); }
EMSCRIPTEN_KEEPALIVE void corv_game_start(void* g) { game(g)->start(); }
EMSCRIPTEN_KEEPALIVE void corv_game_step(void* g) { game(g)->step(); }
EMSCRIPTEN_KEEPALIVE int corv_game_tap_at(void* g, float x, float y) { return game(g)->tapAt(x, y); }
EMSCRIPTEN_KEEPALIVE int corv_game_tap(void* g, const char* path) { return game(g)->tap(path); }
EMSCRIPTEN_KEEPALIVE void corv_game_focus(void* g, int gained) { game(g)->focus(gained != 0); }
EMSCRIPTEN_KEEPALIVE void corv_game_store_pending(void* g) { game(g)->storePending(); }
EMSCRIPTEN_KEEPALIVE const char* corv_game_display(void* g) { return keep(g, game(g)->display()); }
EMSCRIPTEN_KEEPALIVE const char* corv_game_sounds(void* g) { return keep(g, game(g)->sounds()); }
EMSCRIPTEN_KEEPALIVE const char* corv_game_record(void* g) { return keep(g, game(g)->record()); }
}

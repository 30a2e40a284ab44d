// The web player's side of the game: one Session on the built-in content with the browser's
// services (localStorage, window.open, the console), handed to the page's script through embind.
// The page ticks, taps, passes focus changes and paints; everything it paints comes from display()
// and sounds(), as JSON text, so the page knows nothing of the game. The art is not in the wasm:
// the page fetches the SVG files that pieces() names.
#include <emscripten.h>
#include <emscripten/bind.h>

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

  // What is on screen, back to front, in stage coordinates. The list is rebuilt into storage kept
  // from frame to frame; each item is the JSON form every front end's scripts read.
  std::string display() {
    ojson items = ojson::array();
    if (!ok()) return ojson{{"width", 0}, {"height", 0}, {"items", items}}.dump();
    session_->display(dl_);
    for (const auto& it : dl_.items) items.push_back(displayItemJson(session_->stage(), dl_, it));
    const Clip& root = session_->stage().root();
    const std::string* label = root.cls().labelAtOrBefore(root.currentFrame());
    return ojson{{"width", dl_.width},
                 {"height", dl_.height},
                 {"frame", session_->frame()},
                 {"root", {{"frame", root.currentFrame().value}, {"label", label ? *label : ""}}},
                 {"items", std::move(items)}}
        .dump();
  }

  // Taps the button a handle ([serial, index]) of the list display() last gave names: that
  // button of that clip, even if it has moved since, and nothing once it has left the stage (the
  // stage checks the clip, the index and the button's definition).
  bool tapHandle(double serial, int index) {
    if (!ok()) return false;
    for (const auto& it : dl_.items)
      if (it.kind == DisplayItem::Kind::Button && static_cast<double>(it.serial) == serial &&
          it.index == static_cast<uint32_t>(index))
        return session_->tapItem(it);
    return false;
  }

  // Every art file the content names, with its size, so the page can fetch and decode them in
  // the background before they are first drawn.
  std::string pieces() const {
    ojson out = ojson::array();
    if (loaded_.content)
      for (const auto& p : loaded_.content->pieces) out.push_back({{"file", p->file}, {"size", {p->width, p->height}}});
    return out.dump();
  }

  // The sounds playing now and the global volume; the page synthesizes each sound by its id.
  std::string sounds() {
    ojson playing = ojson::array();
    if (!ok()) return ojson{{"volume", 1}, {"playing", playing}}.dump();
    Stage& st = session_->stage();
    for (const auto& p : st.sounds())
      playing.push_back({{"id", p.id},
                         {"name", p.def->name},
                         {"voice", p.def->voice},
                         {"pitch", p.def->pitch},
                         {"frames", p.def->frames},
                         {"loop", p.def->loop}});
    return ojson{{"volume", st.volume()}, {"playing", std::move(playing)}}.dump();
  }

  // The record as the game holds it (null before the title opens it) and as localStorage holds it.
  std::string record() {
    ojson open = nullptr, stored = nullptr;
    if (ok() && session_->game().ia) open = session_->game().ia->values();
    if (auto v = store_.readStored(std::string(kRecordName))) stored = *v;
    return ojson{{"open", open}, {"stored", stored}}.dump();
  }

 private:
  LoadResult loaded_;
  std::vector<std::string> problems_;
  WebStore store_;
  ConsoleLog log_;
  SeededRandom random_;
  WindowBrowser browser_;
  NullTrace trace_;
  std::unique_ptr<Session> session_;
  DisplayList dl_;
};

}  // namespace corv::web

EMSCRIPTEN_BINDINGS(corvantile) {
  using corv::web::WebGame;
  emscripten::class_<WebGame>("Game")
      .constructor<std::string>()
      .function("problems", &WebGame::problems)
      .function("ok", &WebGame::ok)
      .function("frameRate", &WebGame::frameRate)
      .function("start", &WebGame::start)
      .function("step", &WebGame::step)
      .function("tapAt", &WebGame::tapAt)
      .function("tap", &WebGame::tap)
      .function("tapHandle", &WebGame::tapHandle)
      .function("pieces", &WebGame::pieces)
      .function("focus", &WebGame::focus)
      .function("storePending", &WebGame::storePending)
      .function("display", &WebGame::display)
      .function("sounds", &WebGame::sounds)
      .function("record", &WebGame::record);
}

// The web player's side of the game: one Session on the built-in content with the browser's
// services (localStorage, window.open, the console), handed to the page's script through embind.
// The page ticks, taps, passes focus changes and draws; everything it draws comes from display()
// and sounds(), as JSON text, so the page knows nothing of the game.
#include <emscripten.h>
#include <emscripten/bind.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/pace.h"
#include "host/session.h"
#include "host/sound.h"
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
    sound_ = std::make_unique<SoundHost>(*loaded_.content);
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
    if (!ok()) return;
    session_->start();
    sound_->update(*session_);
  }
  void step() {
    if (!ok()) return;
    session_->step();
    sound_->update(*session_);
  }
  // Plays the frames due at `ms` (the page's clock) on the host's frame clock, with its pause and
  // hurry; returns the frames played.
  int advance(double ms) {
    if (!ok()) return 0;
    const auto now = static_cast<FrameClock::Nanos>(ms * 1e6);
    if (!pacer_) pacer_ = std::make_unique<Pacer>(*session_, now);
    const int n = pacer_->run(now);
    if (n > 0) sound_->update(*session_);
    return n;
  }
  // While paused no frame plays, no sound is heard and no tap reaches the stage.
  void setPaused(bool paused, double ms) {
    if (!ok()) return;
    if (!pacer_) pacer_ = std::make_unique<Pacer>(*session_, static_cast<FrameClock::Nanos>(ms * 1e6));
    pacer_->setPaused(paused, static_cast<FrameClock::Nanos>(ms * 1e6));
    sound_->setPaused(paused);
  }
  bool paused() const { return pacer_ && pacer_->paused(); }
  void holdHurry(bool held, double ms) {
    if (ok() && pacer_) pacer_->holdHurry(held, static_cast<FrameClock::Nanos>(ms * 1e6));
  }
  bool hurrying() const { return pacer_ && pacer_->hurrying(); }
  bool tapAt(float x, float y) {
    if (!ok() || paused()) return false;
    // The click answers a tap that reaches a button with a handler.
    const DisplayList dl = session_->display();
    const DisplayItem* b = dl.buttonAt(x, y);
    const bool answers = b && !b->handlers.empty() && (!session_->ads().showing() || b->path == "ad/close");
    const bool tapped = session_->tapAt(x, y);
    if (tapped && answers) sound_->click();
    sound_->update(*session_);
    return tapped;
  }
  bool tap(const std::string& path) {
    if (!ok() || paused()) return false;
    const bool tapped = session_->tap(path);
    sound_->update(*session_);
    return tapped;
  }
  void focus(bool gained) {
    if (!ok()) return;
    session_->focus(gained);
    sound_->update(*session_);
  }
  void setMuted(bool muted) {
    if (sound_) sound_->setMuted(muted);
  }
  bool muted() const { return sound_ && sound_->muted(); }
  // The next `count` samples of sound at 44.1 kHz, as a view of the game's memory that is good
  // until the next call.
  emscripten::val renderAudio(int count) {
    audioBuffer_.assign(static_cast<size_t>(std::max(0, count)), 0.0f);
    if (sound_) sound_->render(audioBuffer_.data(), count);
    return emscripten::val(emscripten::typed_memory_view(audioBuffer_.size(), audioBuffer_.data()));
  }
  int sampleRate() const { return Synth::kSampleRate; }
  // The stage's sounds that the synth is playing now (by their ids) and the gain heard now.
  std::string audioState() const {
    ojson voices = ojson::array();
    double gain = 1;
    if (sound_) {
      for (uint64_t k : sound_->synth().keys())
        if (k < (1ULL << 53)) voices.push_back(k);
      gain = sound_->synth().gain();
    }
    return ojson{{"voices", voices}, {"gain", gain}}.dump();
  }
  // The page is being hidden or left: store what is pending. The run goes on (the page may be
  // shown again), so the open record stays open.
  void storePending() { store_.storePending(); }

  // What is on screen, back to front, in stage coordinates.
  std::string display() const {
    ojson items = ojson::array();
    if (!ok()) return ojson{{"width", 0}, {"height", 0}, {"items", items}}.dump();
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
        .dump();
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
  std::unique_ptr<SoundHost> sound_;
  std::unique_ptr<Pacer> pacer_;
  std::vector<float> audioBuffer_;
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
      .function("advance", &WebGame::advance)
      .function("setPaused", &WebGame::setPaused)
      .function("paused", &WebGame::paused)
      .function("holdHurry", &WebGame::holdHurry)
      .function("hurrying", &WebGame::hurrying)
      .function("setMuted", &WebGame::setMuted)
      .function("muted", &WebGame::muted)
      .function("renderAudio", &WebGame::renderAudio)
      .function("sampleRate", &WebGame::sampleRate)
      .function("audioState", &WebGame::audioState)
      .function("tapAt", &WebGame::tapAt)
      .function("tap", &WebGame::tap)
      .function("focus", &WebGame::focus)
      .function("storePending", &WebGame::storePending)
      .function("display", &WebGame::display)
      .function("sounds", &WebGame::sounds)
      .function("record", &WebGame::record);
}

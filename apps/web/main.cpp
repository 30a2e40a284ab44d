// The web player's side of the game: one Session on the built-in content with the browser's
// services (localStorage, window.open, the console), handed to the page's script as a few plain
// exported functions that game_api.js wraps into the page's `Game` class (embind's runtime would
// weigh more than the rest of the script). The page ticks, taps, passes focus changes and draws;
// everything it draws comes from display() and sounds(), as values (values.h) the page reads out
// of the wasm's memory, so the page knows nothing of the game.
// The art is not in the wasm: the page fetches the SVG files that pieces() names, and the art
// tracks and rigs (the packed art part, corvantile-art.bin) once the wasm is in, and hands the
// part to the game that is already playing: the first frame waits for neither. Art never changes
// play, so a game that gets its art late, or never, plays the same.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_controls.h"
#include "host/pace.h"
#include "host/session.h"
#include "host/sound.h"
#include "platform/content_pack.h"
#include "platform/display_fields.h"
#include "platform/embedded.h"
#include "platform/record.h"
#include "record/keys.h"
#include "values.h"
#include "web_store.h"

namespace corv::web {
namespace {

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
      : loaded_(unpackContent(packedPlay(), std::nullopt, ArtTracks::Read, "content")),
        random_(std::random_device{}()),
        browser_(log_) {
    for (const auto& p : loaded_.problems) problems_.push_back(p.text());
    if (!loaded_.content) return;
    session_ = std::make_unique<Session>(
        *loaded_.content, SessionSetup{store_, browser_, random_, log_, trace_, ads});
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

  // Puts the art part (its tracks, rigs and the pieces only art shows) into the content the game
  // plays, between two frames; "" when it is in, else why it is refused: it must be this build's
  // own, as another build's tracks would name clips this one may not have. Refused, the game plays
  // on without its art.
  std::string addArt(std::string_view part) {
    if (!loaded_.content) return "there is no content";
    if (artAdded_) return "the art is already in";
    std::string why;
    if (!unpackArt(*loaded_.content, packedPlay(), part, why)) return "corvantile-art.bin: " + why;
    artAdded_ = true;
    return "";
  }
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
  // Whether hurry would play faster now (its control is dimmed while not).
  bool canHurry() const { return ok() && (pacer_ ? pacer_->canHurry() : !session_->waitsForPlayer()); }
  // Hurry until play next waits for the player: the hurry control activated by a key or a
  // screen reader, which cannot hold it.
  void hurryOnce(double ms) {
    if (!ok()) return;
    const auto now = static_cast<FrameClock::Nanos>(ms * 1e6);
    if (!pacer_) pacer_ = std::make_unique<Pacer>(*session_, now);
    pacer_->hurryOnce(now);
  }

  // Where the page's pause, sound and hurry controls go in a viewport of `w` × `h` CSS px
  // (host/host_controls.h): beside the stage, or over it, shown on demand.
  const Values::Head* controls(double w, double h) {
    out_.clear();
    out_.beginObject();
    if (ok()) session_->display(list_);
    const HostControlsPlace p = placeHostControls(static_cast<float>(w), static_cast<float>(h), list_);
    out_.text("where", p.where == HostControlsPlace::Where::Letterbox ? "letterbox" : "onDemand");
    out_.flag("clear", p.clear);
    out_.number("revealMs", kControlsRevealMs);
    for (auto [name, r] : {std::pair{"pause", p.pause}, std::pair{"mute", p.mute}, std::pair{"hurry", p.hurry}})
      out_.numbers(name, {r.x, r.y, r.w, r.h});
    out_.end();
    return out_.head();
  }
  bool tapAt(float x, float y) {
    if (!ok() || paused()) return false;
    // The click answers a tap that reaches a button with a handler.
    session_->display(list_);
    const DisplayItem* b = list_.buttonAt(x, y);
    const bool answers = b && b->hasHandlers() && (!session_->ads().showing() || (!b->clip && !b->cls));
    const bool tapped = b && session_->tapItem(*b);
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
  const float* renderAudio(int count) {
    audioBuffer_.assign(static_cast<size_t>(std::max(0, count)), 0.0f);
    if (sound_) sound_->render(audioBuffer_.data(), count);
    return audioBuffer_.data();
  }
  int sampleRate() const { return Synth::kSampleRate; }
  // The stage's sounds that the synth is playing now (by their ids) and the gain heard now.
  const Values::Head* audioState() {
    out_.clear();
    out_.beginObject();
    out_.key("voices"), out_.beginArray();
    if (sound_)
      for (uint64_t k : sound_->synth().keys())
        if (k < (1ULL << 53)) out_.number(static_cast<double>(k));
    out_.end();
    out_.number("gain", sound_ ? sound_->synth().gain() : 1.0);
    out_.end();
    return out_.head();
  }
  // The page is being hidden or left: store what is pending. The run goes on (the page may be
  // shown again), so the open record stays open.
  void storePending() { store_.storePending(); }

  // What is on screen, back to front, in stage coordinates. The list is rebuilt into storage kept
  // from frame to frame; each item has the fields every front end's scripts read.
  const Values::Head* display() {
    out_.clear();
    out_.beginObject();
    dl_.tracksDamage = true;  // the page paints only what changed
    if (ok()) session_->display(dl_);
    out_.number("width", ok() ? dl_.width : 0);
    out_.number("height", ok() ? dl_.height : 0);
    if (ok()) {
      const Clip& root = session_->stage().root();
      const std::string* label = root.cls().labelAtOrBefore(root.currentFrame());
      out_.number("frame", static_cast<double>(session_->frame()));
      out_.key("root"), out_.beginObject();
      out_.whole("frame", root.currentFrame().value);
      out_.text("label", label ? std::string_view(*label) : std::string_view());
      out_.end();
    }
    // What changed since the list before, so the page repaints only there, and the look.
    out_.whole("serial", static_cast<int64_t>(dl_.serial));
    out_.flag("whole", dl_.whole);
    out_.key("damage"), out_.beginArray();
    for (const Rect& r : dl_.damage) {
      out_.beginArray();
      for (float v : {r.x, r.y, r.w, r.h}) out_.number(v);
      out_.end();
    }
    out_.end();
    out_.key("look"), out_.beginObject();
    lookFields(out_, *dl_.look);
    out_.end();
    out_.key("items"), out_.beginArray();
    if (ok())
      for (const auto& it : dl_.items) {
        out_.beginObject();
        displayItemFields(out_, session_->stage(), dl_, it);
        out_.end();
      }
    out_.end();
    out_.end();
    return out_.head();
  }

  // Taps the button a handle ([serial, index]) of the list display() last gave names (the page's
  // tests, and its buttons for keyboards and screen readers): that
  // button of that clip, even if it has moved since, and nothing once it has left the stage (the
  // stage checks the clip, the index and the button's definition).
  bool tapHandle(double serial, int index) {
    if (!ok() || paused()) return false;
    for (const auto& it : dl_.items)
      if (it.kind == DisplayItem::Kind::Button && static_cast<double>(it.serial) == serial &&
          it.index == static_cast<uint32_t>(index)) {
        const bool answers = it.hasHandlers() && (!session_->ads().showing() || (!it.clip && !it.cls));
        const bool tapped = session_->tapItem(it);
        if (tapped && answers) sound_->click();
        sound_->update(*session_);
        return tapped;
      }
    return false;
  }

  // Every art file the content names, with its size, so the page can fetch and decode them in
  // the background before they are first drawn.
  const Values::Head* pieces() {
    out_.clear();
    out_.beginArray();
    if (loaded_.content)
      for (const auto& p : loaded_.content->pieces) {
        out_.beginObject();
        out_.text("file", p->file);
        out_.numbers("size", {p->width, p->height});
        out_.end();
      }
    out_.end();
    return out_.head();
  }

  // The sounds playing now and the global volume; the page synthesizes each sound by its id.
  const Values::Head* sounds() {
    out_.clear();
    out_.beginObject();
    out_.number("volume", ok() ? session_->stage().volume() : 1.0);
    out_.key("playing"), out_.beginArray();
    if (ok())
      for (const auto& p : session_->stage().sounds()) {
        out_.beginObject();
        out_.number("id", static_cast<double>(p.id));
        out_.text("name", p.def->name);
        out_.text("voice", p.def->voice);
        out_.number("pitch", p.def->pitch);
        out_.whole("frames", p.def->frames);
        out_.flag("loop", p.def->loop);
        out_.end();
      }
    out_.end();
    out_.end();
    return out_.head();
  }

  // The record as the game holds it (null before the title opens it) and as localStorage holds it.
  const Values::Head* record() {
    auto values = [&](const char* key, const RecordValues* v) {
      out_.key(key);
      if (!v) return out_.null();
      out_.beginObject();
      for (const auto& [k, x] : *v) out_.number(k.c_str(), x);
      out_.end();
    };
    out_.clear();
    out_.beginObject();
    values("open", ok() && session_->game().state.ia ? &session_->game().state.ia->values() : nullptr);
    const auto stored = store_.readStored(std::string(kRecordName));
    values("stored", stored ? &*stored : nullptr);
    out_.end();
    return out_.head();
  }

 // Keeps a returned text alive until the next one.
  const char* hold(std::string text) {
    text_ = std::move(text);
    return text_.c_str();
  }

 private:
  std::string text_;
  Values out_;  // what the last call that returns values wrote
  LoadResult loaded_;
  bool artAdded_ = false;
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
  DisplayList list_;  // rebuilt in place for every display and tap
  DisplayList dl_;    // the list display() last returned, which taps by handle look in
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
EMSCRIPTEN_KEEPALIVE const char* corv_game_add_art(void* g, const char* art, size_t bytes) {
  return keep(g, game(g)->addArt(std::string_view(art, bytes)));
}
EMSCRIPTEN_KEEPALIVE const char* corv_game_problems(void* g) { return keep(g, game(g)->problems()); }
EMSCRIPTEN_KEEPALIVE int corv_game_ok(void* g) { return game(g)->ok(); }
EMSCRIPTEN_KEEPALIVE int corv_game_frame_rate(void* g) { return game(g)->frameRate(); }
EMSCRIPTEN_KEEPALIVE void corv_game_start(void* g) { game(g)->start(); }
EMSCRIPTEN_KEEPALIVE void corv_game_step(void* g) { game(g)->step(); }
EMSCRIPTEN_KEEPALIVE int corv_game_advance(void* g, double ms) { return game(g)->advance(ms); }
EMSCRIPTEN_KEEPALIVE void corv_game_set_paused(void* g, int paused, double ms) { game(g)->setPaused(paused != 0, ms); }
EMSCRIPTEN_KEEPALIVE int corv_game_paused(void* g) { return game(g)->paused(); }
EMSCRIPTEN_KEEPALIVE void corv_game_hold_hurry(void* g, int held, double ms) { game(g)->holdHurry(held != 0, ms); }
EMSCRIPTEN_KEEPALIVE int corv_game_hurrying(void* g) { return game(g)->hurrying(); }
EMSCRIPTEN_KEEPALIVE int corv_game_can_hurry(void* g) { return game(g)->canHurry(); }
EMSCRIPTEN_KEEPALIVE void corv_game_hurry_once(void* g, double ms) { game(g)->hurryOnce(ms); }
EMSCRIPTEN_KEEPALIVE const void* corv_game_controls(void* g, double w, double h) { return game(g)->controls(w, h); }
EMSCRIPTEN_KEEPALIVE void corv_game_set_muted(void* g, int muted) { game(g)->setMuted(muted != 0); }
EMSCRIPTEN_KEEPALIVE int corv_game_muted(void* g) { return game(g)->muted(); }
EMSCRIPTEN_KEEPALIVE const float* corv_game_render_audio(void* g, int count) { return game(g)->renderAudio(count); }
EMSCRIPTEN_KEEPALIVE int corv_game_sample_rate(void* g) { return game(g)->sampleRate(); }
EMSCRIPTEN_KEEPALIVE const void* corv_game_audio_state(void* g) { return game(g)->audioState(); }
EMSCRIPTEN_KEEPALIVE int corv_game_tap_at(void* g, float x, float y) { return game(g)->tapAt(x, y); }
EMSCRIPTEN_KEEPALIVE int corv_game_tap(void* g, const char* path) { return game(g)->tap(path); }
EMSCRIPTEN_KEEPALIVE int corv_game_tap_handle(void* g, double serial, int index) { return game(g)->tapHandle(serial, index); }
EMSCRIPTEN_KEEPALIVE const void* corv_game_pieces(void* g) { return game(g)->pieces(); }
EMSCRIPTEN_KEEPALIVE void corv_game_focus(void* g, int gained) { game(g)->focus(gained != 0); }
EMSCRIPTEN_KEEPALIVE void corv_game_store_pending(void* g) { game(g)->storePending(); }
EMSCRIPTEN_KEEPALIVE const void* corv_game_display(void* g) { return game(g)->display(); }
EMSCRIPTEN_KEEPALIVE const void* corv_game_sounds(void* g) { return game(g)->sounds(); }
EMSCRIPTEN_KEEPALIVE const void* corv_game_record(void* g) { return game(g)->record(); }
}

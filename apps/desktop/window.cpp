// The desktop window: SDL2 video, input and audio around one Session. The loop steps the game on
// the host's frame clock (the content's frame rate whatever the display refreshes at, a capped
// catch-up after a stall, pause and hurry) and handles input between frames; it draws after each
// frame and whenever input changes the picture. Esc or P pauses, M mutes, Space held hurries.
#include <SDL.h>
#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <optional>

#include "window.h"
#include "devdump.h"
#include "input.h"
#include "painter.h"
#include "host/end_signal.h"
#include "host/host_controls.h"
#include "host/pace.h"
#include "host/session.h"
#include "host/sound.h"
#include "pause.h"
#include "reload.h"

namespace corv {
namespace {

using namespace desktop;
using Clock = std::chrono::steady_clock;

// A phone held sideways (19.5:9), at a size that fits most desktop screens.
constexpr int kDefaultW = 1040, kDefaultH = 480;
// A press on the stage held this long, away from every button, hurries play until it lifts.
constexpr auto kLongPress = std::chrono::milliseconds(450);

int64_t nanosOf(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

class Audio {
 public:
  explicit Audio(const Content& content) : sound_(std::make_unique<SoundHost>(content)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "corvantile: no sound (%s)\n", SDL_GetError());
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = Synth::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms, so a stop or a mute is heard at once
    want.callback = &Audio::callback;
    want.userdata = this;
    // The synth's own rate and format, so the window plays the very samples every front end makes.
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev_) {
      std::fprintf(stderr, "corvantile: no sound (%s)\n", SDL_GetError());
      return;
    }
    SDL_PauseAudioDevice(dev_, 0);
  }
  ~Audio() {
    if (dev_) SDL_CloseAudioDevice(dev_);
  }
  // Runs `fn` on the sound host with the audio callback held off.
  template <typename F>
  void with(F&& fn) {
    if (dev_) SDL_LockAudioDevice(dev_);
    fn(*sound_);
    if (dev_) SDL_UnlockAudioDevice(dev_);
  }
  // Content reloaded: a sound host of its own, muted or paused as the one before.
  void reset(const Content& content) {
    auto next = std::make_unique<SoundHost>(content);
    with([&](SoundHost& s) {
      next->setMuted(s.muted());
      next->synth().setPaused(s.synth().paused());
      std::swap(sound_, next);
    });
  }
  void sync(Session& session) {
    with([&](SoundHost& s) { s.update(session); });
  }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    static_cast<Audio*>(user)->sound_->render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
  }
  std::unique_ptr<SoundHost> sound_;
  SDL_AudioDeviceID dev_ = 0;
};

// Steps per second over the last second, for the developer overlay.
class StepRate {
 public:
  void step(Clock::time_point t) {
    times_.push_back(t);
    while (!times_.empty() && t - times_.front() > std::chrono::seconds(1)) times_.pop_front();
  }
  size_t perSecond() const { return times_.size(); }

 private:
  std::deque<Clock::time_point> times_;
};

struct Sdl {
  bool ok = false;
  Sdl() {
    SDL_SetHint(SDL_HINT_APP_NAME, "Corvantile");
    // A click that brings the window to the front also taps, as a touch would.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's own surface, which cairo paints on, kept in memory and sent to the window as
    // it is: SDL would otherwise stand an accelerated renderer (on a machine without a graphics
    // card, OpenGL drawn by the CPU) between the two.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  ~Sdl() {
    if (ok) SDL_Quit();
  }
};

// The window's surface as cairo paints it: its own pixels when they are cairo's layout, else a
// picture of its own copied in where it was painted.
class Frame {
 public:
  ~Frame() { drop(); }
  // False when the surface is another one than the last paint's (nothing painted on it is kept).
  bool attach(SDL_Surface* s) {
    if (s == window_ && s && s->w == w_ && s->h == h_) return true;
    drop();
    window_ = s;
    if (!s) return false;
    w_ = s->w, h_ = s->h;
    direct_ = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    picture_ = direct_ ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24,
                                                             s->w, s->h, s->pitch)
                       : cairo_image_surface_create(CAIRO_FORMAT_RGB24, s->w, s->h);
    return false;
  }
  cairo_surface_t* picture() const { return picture_; }
  void present(SDL_Window* window, const std::vector<View::Pixels>& boxes) {
    rects_.clear();
    for (const auto& b : boxes) {
      const SDL_Rect r{b.x, b.y, b.w, b.h};
      if (!direct_) {
        cairo_surface_flush(picture_);
        const int stride = cairo_image_surface_get_stride(picture_);
        const auto* from = cairo_image_surface_get_data(picture_) + r.y * stride + r.x * 4;
        auto* to = static_cast<uint8_t*>(window_->pixels) + r.y * window_->pitch + r.x * window_->format->BytesPerPixel;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, from, stride, window_->format->format, to, window_->pitch);
      }
      rects_.push_back(r);
    }
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window, rects_.data(), static_cast<int>(rects_.size()));
  }

 private:
  void drop() {
    if (picture_) cairo_surface_destroy(picture_);
    picture_ = nullptr;
    window_ = nullptr;
  }
  SDL_Surface* window_ = nullptr;
  cairo_surface_t* picture_ = nullptr;
  int w_ = 0, h_ = 0;
  bool direct_ = false;
  std::vector<SDL_Rect> rects_;
};

// The window at a phone's shape, as large as the screen allows, with a surface to paint on; false
// (with a line on stderr) when there is none.
bool openWindow(const WindowOptions& options, SDL_Window*& window) {
  int w = kDefaultW, h = kDefaultH;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
    const float k = 0.9f * std::min(static_cast<float>(usable.w) / w, static_cast<float>(usable.h) / h);
    w = static_cast<int>(w * k);
    h = static_cast<int>(h * k);
  }
  const std::string title = options.notice.empty() ? "Corvantile" : "Corvantile \u2014 " + options.notice;
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "corvantile: no window (%s)\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window, 320, 180);
  if (!SDL_GetWindowSurface(window)) {
    std::fprintf(stderr, "corvantile: no window surface (%s)\n", SDL_GetError());
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

// One session played in an open window: input between frames, the frame clock, drawing.
class WindowPlay {
 public:
  WindowPlay(Session& session, const WindowOptions& options, SDL_Window* window, Fonts& fonts)
      : session_(session), options_(options), window_(window), fonts_(fonts), painter_(fonts), audio_(session.content()), settings_(HostSettings::read(options.settingsFile)),
        pacer_(session, nanosOf(Clock::now())), fps_(std::max(1, session.content().frameRate)) {
    audio_.with([&](SoundHost& s) { s.setMuted(settings_.muted); });
    if (options.live) author_.emplace(*options.live, options.scriptFile, options.scriptAtEnd);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  }
  ~WindowPlay() {
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
  }

  // Until the window closes or the player quits; the storage layer then stores what is pending.
  void run() {
    session_.start();
    audio_.sync(session_);
    draw();
    while (running_ && !endSignal()) {
      const auto now = Clock::now();
      int64_t waitNs = pacer_.paused() ? 250'000'000 : pacer_.nextAt() - nanosOf(now);
      if (stagePressSince_ && !longPress_)
        waitNs = std::min<int64_t>(waitNs, std::chrono::nanoseconds(*stagePressSince_ + kLongPress - now).count());
      if (author_ && author_->busy()) waitNs = std::min<int64_t>(waitNs, std::chrono::nanoseconds(AuthorTools::kPollEvery).count());
      if (revealedUntil_ && *revealedUntil_ > now)
        waitNs = std::min<int64_t>(waitNs, std::chrono::nanoseconds(*revealedUntil_ - now).count());
      const auto wait = (std::max<int64_t>(0, waitNs) + 999'999) / 1'000'000;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<int64_t>(wait, 0, 1000)))) {
        handle(e);
        while (running_ && SDL_PollEvent(&e)) handle(e);
        audio_.sync(session_);  // a tap or a focus change may have stopped or muted sound
      }
      if (!running_) break;
      if (revealedUntil_ && Clock::now() >= *revealedUntil_) revealedUntil_.reset(), dirty_ = true;
      if (author_) authored(author_->poll(Clock::now()));
      if (stagePressSince_ && !longPress_ && Clock::now() - *stagePressSince_ >= kLongPress) {
        longPress_ = true;
        setHurry();
        dirty_ = true;
      }
      const auto t = Clock::now();
      const int steps = pacer_.run(nanosOf(t));
      for (int i = 0; i < steps; ++i) rate_.step(t);
      if (steps > 0) audio_.sync(session_);
      if (steps > 0 || dirty_) draw();
    }
    session_.end();
    if (author_) author_->end();
  }

 private:
  // The content changed under the window: what was made of the old content is made anew, and
  // the picture of where the player stands is drawn at once.
  void authored(AuthorTools::Change c) {
    if (c == AuthorTools::Change::None) return;
    if (c == AuthorTools::Change::Reloaded) {
      audio_.reset(session_.content());
      audio_.sync(session_);
      // Its rasters and kept pictures belong to the old content's pieces.
      std::destroy_at(&painter_);
      std::construct_at(&painter_, fonts_);
      letGo();
      controlDown_ = HostControls::Hit::None;
      hovered_.reset();
      setHurry();
    }
    dirty_ = true;
    draw();
  }

  void setHurry() { pacer_.holdHurry(spaceHeld_ || hurryButtonHeld_ || longPress_, nanosOf(Clock::now())); }

  // Every press and hold lets go, so nothing hurries or taps after a pause or a focus loss.
  void letGo() {
    pointers_.cancelAll();
    spaceHeld_ = hurryButtonHeld_ = longPress_ = false;
    stagePressSince_.reset();
  }

  void setPaused(bool paused) {
    pacer_.setPaused(paused, nanosOf(Clock::now()));
    audio_.with([&](SoundHost& s) { s.setPaused(paused); });
    if (paused) {
      letGo();
      setHurry();
    }
    dirty_ = true;
  }

  void toggleMute() {
    settings_.muted = !settings_.muted;
    audio_.with([&](SoundHost& s) { s.setMuted(settings_.muted); });
    // One dev-log line for a settings file that cannot be written, however often the sound is switched.
    if (const std::string why = settings_.write(options_.settingsFile); !why.empty() && !settingsFailed_) {
      settingsFailed_ = true;
      session_.game().log("the sound setting is kept for this run only: " + why);
    }
    dirty_ = true;
  }

  // Window pixels ↔ stage units.
  void geometry(int& ow, int& oh, float& ratio) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetWindowSizeInPixels(window_, &ow, &oh);
    ratio = ww > 0 ? static_cast<float>(ow) / ww : 1;
  }
  void toStage(float wx, float wy, float& sx, float& sy) const {
    int ow, oh;
    float ratio;
    geometry(ow, oh, ratio);
    const View v = View::fit(ow, oh, session_.content().width, session_.content().height);
    sx = v.toStageX(wx * ratio);
    sy = v.toStageY(wy * ratio);
  }
  // The host's controls come before the stage: they lie beside it, or over it while shown.
  HostControls::Hit controlAt(float wx, float wy) {
    int ow, oh;
    float ratio;
    geometry(ow, oh, ratio);
    controls_.layout(View::fit(ow, oh, session_.content().width, session_.content().height), ow, oh,
                     session_.display(), ratio);
    return controls_.hit(wx * ratio, wy * ratio, pacer_.paused(), controlsShown());
  }
  // Over the stage the controls show on demand: the pointer moved, or a press where nothing answers.
  bool controlsShown() const { return !controls_.onDemand() || revealedUntil_ || controlDown_ != HostControls::Hit::None; }
  void revealControls() {
    if (!revealedUntil_) dirty_ = true;
    revealedUntil_ = Clock::now() + std::chrono::milliseconds(kControlsRevealMs);
  }

  void press(int64_t id, float wx, float wy) {
    dirty_ = true;
    if (const auto c = controlAt(wx, wy); c != HostControls::Hit::None || pacer_.paused()) {
      controlDown_ = c;
      if (c == HostControls::Hit::Hurry) hurryButtonHeld_ = true, setHurry();
      return;
    }
    float x, y;
    toStage(wx, wy, x, y);
    const DisplayList dl = session_.display();
    pointers_.press(id, dl, x, y);
    if (!buttonUnder(dl, x, y)) stagePressSince_ = Clock::now(), revealControls();
  }

  void release(int64_t id, float wx, float wy) {
    dirty_ = true;
    if (controlDown_ != HostControls::Hit::None || pacer_.paused()) {
      const auto was = controlDown_;
      controlDown_ = HostControls::Hit::None;
      if (was == HostControls::Hit::Hurry) hurryButtonHeld_ = false, setHurry();
      if (was == HostControls::Hit::None || controlAt(wx, wy) != was) return;
      if (was == HostControls::Hit::Pause) setPaused(true);
      else if (was == HostControls::Hit::Resume) setPaused(false);
      else if (was == HostControls::Hit::Mute || was == HostControls::Hit::Sound) toggleMute();
      else if (was == HostControls::Hit::Quit) running_ = false;
      return;
    }
    if (stagePressSince_) {
      stagePressSince_.reset();
      if (longPress_) longPress_ = false, setHurry();
    }
    float x, y;
    toStage(wx, wy, x, y);
    const DisplayList dl = session_.display();
    if (auto h = pointers_.release(id, dl, x, y))
      if (const DisplayItem* b = findButton(dl, *h)) {
        const bool answers = b->hasHandlers();
        if (session_.tapItem(*b) && answers) audio_.with([](SoundHost& s) { s.click(); });
      }
    dirty_ = true;
  }

  void hover(float wx, float wy) {
    revealControls();
    float x, y;
    toStage(wx, wy, x, y);
    const DisplayList dl = session_.display();
    const DisplayItem* b = buttonUnder(dl, x, y);
    const std::optional<ButtonHandle> now = b ? std::optional(ButtonHandle::of(*b)) : std::nullopt;
    if (now != hovered_) hovered_ = now, dirty_ = true;
  }

  void draw() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (!frame_.attach(surface)) painter_.forget();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const int ow = surface->w, oh = surface->h;
    const float ratio = ww > 0 ? static_cast<float>(ow) / ww : 1;
    // The list kept from frame to frame, which says what changed since the one drawn before.
    session_.display(shown_);
    const DisplayList& dl = shown_;
    // The hovered button may have gone with the frame that carried it.
    const DisplayItem* stillThere = hovered_ ? findButton(dl, *hovered_) : nullptr;
    SDL_Cursor* want = stillThere ? hand_ : arrow_;
    if (want && want != shownCursor_) SDL_SetCursor(shownCursor_ = want);

    PaintInput in;
    in.list = &dl;
    in.view = View::fit(ow, oh, dl.width, dl.height);
    in.targetW = ow;
    in.targetH = oh;
    in.pressed = pointers_.held();
    if (stillThere) in.hovered = hovered_;
    in.overlay = overlay_;
    in.pixelRatio = ratio;
    std::vector<std::string> names;
    for (const auto& s : session_.stage().sounds()) names.push_back(s.def ? s.def->name : "?");
    if (overlay_) {
      std::string sounds;
      for (const auto& n : names) sounds += (sounds.empty() ? "" : ", ") + n;
      in.overlayHeader = {
          "frame " + std::to_string(session_.frame()) + "   " + std::to_string(rate_.perSecond()) + "/" +
              std::to_string(fps_) + " frames a second   volume " +
              std::to_string(static_cast<int>(session_.stage().volume())) + (focus_.active() ? "" : "   (no focus)"),
          "sounds: " + (sounds.empty() ? std::string("none") : sounds),
          "F3 overlay   F11 fullscreen   Esc/P pause   M sound   Space hurry" +
              (author_ ? "   " + author_->keys() : std::string())};
    }
    // The controls are painted again, with the stage under them, wherever they change.
    controls_.layout(in.view, ow, oh, dl, ratio);
    const ControlsShown now{pacer_.paused(), settings_.muted, pacer_.hurrying(), controlsShown(), pacer_.canHurry(),
                            controlDown_, controls_.drawn(pacer_.paused())};
    if (!(now == controlsShown_)) {
      for (const SDL_Rect& c : {controlsShown_.box, now.box}) in.extra.push_back(View::Pixels{c.x, c.y, c.w, c.h});
      controlsShown_ = now;
    }
    // The author's panel, painted again with the stage under it while it is up and once it goes.
    const SDL_Rect panel = author_ ? author_->layout(fonts_, ow, oh, ratio) : SDL_Rect{};
    for (const SDL_Rect& p : {panelShown_, panel})
      if (p.w > 0) in.extra.push_back(View::Pixels{p.x, p.y, p.w, p.h});
    panelShown_ = panel;
    const auto& painted = painter_.paint(frame_.picture(), in);
    cairo_t* cr = cairo_create(frame_.picture());
    for (const auto& b : painted) cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_clip(cr);
    controls_.paint(cr, fonts_, *dl.look, now.paused, now.muted, now.hurrying, now.down, now.shown, now.canHurry);
    if (author_) author_->paint(cr, fonts_);
    cairo_destroy(cr);
    cairo_surface_flush(frame_.picture());
    frame_.present(window_, painted);
    if (!options_.devDump.empty()) writeDevDump(dl, in.view, ratio, names);
    dirty_ = false;
    // The first paint at a new size let go of the rasters of the old one: their room goes back.
    if (resized_) resized_ = false, malloc_trim(0);
  }

  // What was drawn, for the developer's and the tests' eyes (--dev-dump).
  void writeDevDump(const DisplayList& dl, const View& view, float ratio, const std::vector<std::string>& names) {
    DumpContext c;
    c.frame = session_.frame();
    SDL_GetWindowPosition(window_, &c.windowX, &c.windowY);
    SDL_GetWindowSize(window_, &c.windowW, &c.windowH);
    c.pixelRatio = ratio;
    c.view = view;
    c.active = focus_.active();
    c.overlay = overlay_;
    c.volume = session_.stage().volume();
    c.paused = pacer_.paused();
    c.muted = settings_.muted;
    c.hurrying = pacer_.hurrying();
    c.canHurry = pacer_.canHurry();
    c.controlsOnDemand = controls_.onDemand();
    using H = HostControls::Hit;
    const auto shownControls = pacer_.paused()
                                   ? std::vector<std::pair<std::string, H>>{{"resume", H::Resume}, {"sound", H::Sound}, {"quit", H::Quit}}
                                   : std::vector<std::pair<std::string, H>>{{"pause", H::Pause}, {"mute", H::Mute}, {"hurry", H::Hurry}};
    for (const auto& [name, h] : shownControls) {
      if (!pacer_.paused() && !controlsShown()) break;
      const SDL_Rect r = controls_.rectOf(h);
      c.controls.push_back({name, View::Pixels{r.x, r.y, r.w, r.h}});
    }
    c.sounds = names;
    if (author_) {
      c.panel = author_->panelLines();
      c.reloads = author_->reloads();
    }
    writeDump(options_.devDump, dump(session_.stage(), dl, painter_.painted(), c));
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: running_ = false; break;
      case SDL_APP_TERMINATING: running_ = false; break;
      // Where the system suspends the program (it may never come back), store what is pending;
      // play resumes with the record still open if it does come back.
      case SDL_APP_WILLENTERBACKGROUND: options_.records.storePending(); break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_SPACE) spaceHeld_ = false, setHurry(), dirty_ = true;
        break;
      case SDL_KEYDOWN: key(e.key); break;
      case SDL_WINDOWEVENT:
        if (auto change = focus_.onWindowEvent(e.window.event)) {
          // Focus only sets the volume (through the game's handlers); nothing pauses or stores.
          session_.focus(*change);
          if (!*change) {
            letGo();
            controlDown_ = HostControls::Hit::None;
            setHurry();
          }
        }
        // Shown again or resized: the picture kept between frames is drawn whole.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          painter_.forget();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
        dirty_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          press(Pointers::kMouse, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          release(Pointers::kMouse, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) hover(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP: {
        // Fingers come in 0..1 of the window.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float x = e.tfinger.x * ww, y = e.tfinger.y * wh;
        const int64_t id = static_cast<int64_t>(e.tfinger.fingerId) & INT64_MAX;
        if (e.type == SDL_FINGERDOWN) press(id, x, y);
        else release(id, x, y);
        break;
      }
      default: break;
    }
  }

  void key(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    const SDL_Keycode sym = k.keysym.sym;
    if (sym == SDLK_ESCAPE || sym == SDLK_p) setPaused(!pacer_.paused());
    else if (sym == SDLK_m) toggleMute();
    else if (sym == SDLK_SPACE && !pacer_.paused()) spaceHeld_ = true, setHurry(), dirty_ = true;
    else if (sym == SDLK_q && pacer_.paused()) running_ = false;
    else if (sym == SDLK_F3) overlay_ = !overlay_, dirty_ = true;
    else if (sym == SDLK_F5 && author_) authored(author_->reloadNow());
    else if (sym == SDLK_F6 && author_) author_->saveScript(), dirty_ = true;
    else if (sym == SDLK_F11 || (sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
      const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      dirty_ = true;
    }
  }

  // What the host's controls showed when last painted.
  struct ControlsShown {
    bool paused = false, muted = false, hurrying = false, shown = true, canHurry = true;
    HostControls::Hit down = HostControls::Hit::None;
    SDL_Rect box{};
    bool operator==(const ControlsShown& o) const {
      return paused == o.paused && muted == o.muted && hurrying == o.hurrying && shown == o.shown &&
             canHurry == o.canHurry && down == o.down && box.x == o.box.x && box.y == o.box.y && box.w == o.box.w &&
             box.h == o.box.h;
    }
  };

  Session& session_;
  const WindowOptions& options_;
  SDL_Window* window_;
  Fonts& fonts_;
  Painter painter_;
  std::optional<AuthorTools> author_;  // with the session's log: reloads and scripts
  SDL_Rect panelShown_{};              // the author's panel as the last paint drew it
  Frame frame_;
  DisplayList shown_ = [] {
    DisplayList dl;
    dl.tracksDamage = true;
    return dl;
  }();
  ControlsShown controlsShown_;
  Audio audio_;
  HostSettings settings_;
  bool settingsFailed_ = false;
  HostControls controls_;
  HostControls::Hit controlDown_ = HostControls::Hit::None;
  Pacer pacer_;
  bool spaceHeld_ = false, hurryButtonHeld_ = false;
  std::optional<Clock::time_point> stagePressSince_;  // a press away from every button
  bool longPress_ = false;
  Pointers pointers_;
  FocusTracker focus_;
  StepRate rate_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* shownCursor_ = nullptr;
  bool overlay_ = false, running_ = true, dirty_ = true, resized_ = false;
  std::optional<Clock::time_point> revealedUntil_;  // controls over the stage shown until then
  std::optional<ButtonHandle> hovered_;
  const int64_t fps_;
};

}  // namespace

int runWindow(Session& session, SystemBrowser& browser, const WindowOptions& options) {
  // Rasters are large and come and go with the screens: each in memory of its own, given back
  // to the system when it is let go (glibc would otherwise raise this bound past them and keep
  // their room in the heap).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  Sdl sdl;
  if (!sdl.ok) return -1;
  Fonts fonts;
  if (!fonts.ok()) {
    std::fprintf(stderr, "corvantile: neither Comic Neue nor DejaVu Sans was found (Debian: fonts-comic-neue); playing in the terminal\n");
    return -1;
  }
  SDL_Window* window = nullptr;
  if (!openWindow(options, window)) return -1;
  // Pages open through SDL, which hands the address to the desktop's opener without a shell.
  browser.opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  WindowPlay(session, options, window, fonts).run();
  browser.opener = nullptr;
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace corv

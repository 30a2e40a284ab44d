// The desktop window: SDL2 video, input and audio around one Session. The loop steps the game on
// the host's frame clock (the content's frame rate whatever the display refreshes at, a capped
// catch-up after a stall, pause and hurry) and handles input between frames; it draws after each
// frame and whenever input changes the picture. Esc or P pauses, M mutes, Space held hurries.
#include <SDL.h>
#include <SDL_ttf.h>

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
#include "host/pace.h"
#include "host/session.h"
#include "host/sound.h"
#include "pause.h"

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
  explicit Audio(const Content& content) : sound_(content) {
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
    want.userdata = &sound_;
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
    fn(sound_);
    if (dev_) SDL_UnlockAudioDevice(dev_);
  }
  void sync(Session& session) {
    with([&](SoundHost& s) { s.update(session); });
  }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    static_cast<SoundHost*>(user)->render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
  }
  SoundHost sound_;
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
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!ok) return;
    if (TTF_Init() != 0) {
      SDL_Quit();
      ok = false;
    }
  }
  ~Sdl() {
    if (!ok) return;
    TTF_Quit();
    SDL_Quit();
  }
};

// Whether an accelerated renderer is OpenGL drawn by the CPU (llvmpipe, softpipe, swrast).
bool emulatedGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(kGlRenderer) : nullptr;
  if (!s) return false;
  const std::string gl = reinterpret_cast<const char*>(s);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

// The window at a phone's shape, as large as the screen allows, with the renderer that draws it
// fastest; false (with a line on stderr) when there is none.
bool openWindow(const WindowOptions& options, SDL_Window*& window, SDL_Renderer*& renderer) {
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
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer && emulatedGl(renderer)) {
    // OpenGL on the CPU only adds a copy to what SDL's own software renderer does; that one draws
    // straight into the window's framebuffer.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    std::fprintf(stderr, "corvantile: no renderer (%s)\n", SDL_GetError());
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

// One session played in an open window: input between frames, the frame clock, drawing.
class WindowPlay {
 public:
  WindowPlay(Session& session, const WindowOptions& options, SDL_Window* window, SDL_Renderer* renderer,
             Fonts& fonts)
      : session_(session), options_(options), window_(window), renderer_(renderer), fonts_(fonts),
        painter_(renderer, fonts), audio_(session.content()), settings_(HostSettings::read(options.settingsFile)),
        pacer_(session, nanosOf(Clock::now())), fps_(std::max(1, session.content().frameRate)) {
    audio_.with([&](SoundHost& s) { s.setMuted(settings_.muted); });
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
      const auto wait = (std::max<int64_t>(0, waitNs) + 999'999) / 1'000'000;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<int64_t>(wait, 0, 1000)))) {
        handle(e);
        while (running_ && SDL_PollEvent(&e)) handle(e);
        audio_.sync(session_);  // a tap or a focus change may have stopped or muted sound
      }
      if (!running_) break;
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
  }

 private:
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
    settings_.write(options_.settingsFile);
    dirty_ = true;
  }

  // Window pixels ↔ stage units.
  void geometry(int& ow, int& oh, float& ratio) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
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
  // The host's controls come before the stage: they lie beside it or over its edge.
  HostControls::Hit controlAt(float wx, float wy) {
    int ow, oh;
    float ratio;
    geometry(ow, oh, ratio);
    controls_.layout(View::fit(ow, oh, session_.content().width, session_.content().height), ow, oh,
                     session_.display());
    return controls_.hit(wx * ratio, wy * ratio, pacer_.paused());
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
    if (!buttonUnder(dl, x, y)) stagePressSince_ = Clock::now();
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
    float x, y;
    toStage(wx, wy, x, y);
    const DisplayList dl = session_.display();
    const DisplayItem* b = buttonUnder(dl, x, y);
    const std::optional<ButtonHandle> now = b ? std::optional(ButtonHandle::of(*b)) : std::nullopt;
    if (now != hovered_) hovered_ = now, dirty_ = true;
  }

  void draw() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return;
    int ow, oh;
    float ratio;
    geometry(ow, oh, ratio);
    const DisplayList dl = session_.display();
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
          "F3 overlay   F11 fullscreen   Esc/P pause   M sound   Space hurry"};
    }
    in.drawnOver = controlsDrawn_;
    painter_.paint(in);
    controls_.layout(in.view, ow, oh, dl);
    controls_.paint(renderer_, fonts_, pacer_.paused(), settings_.muted, pacer_.hurrying(), controlDown_);
    const SDL_Rect c = controls_.drawn(pacer_.paused());
    controlsDrawn_ = View::Pixels{c.x, c.y, c.w, c.h};
    SDL_RenderPresent(renderer_);
    if (!options_.devDump.empty()) writeDevDump(dl, in.view, ratio, names);
    dirty_ = false;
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
    using H = HostControls::Hit;
    const auto shownControls = pacer_.paused()
                                   ? std::vector<std::pair<std::string, H>>{{"resume", H::Resume}, {"sound", H::Sound}, {"quit", H::Quit}}
                                   : std::vector<std::pair<std::string, H>>{{"pause", H::Pause}, {"mute", H::Mute}, {"hurry", H::Hurry}};
    for (const auto& [name, h] : shownControls) {
      const SDL_Rect r = controls_.rectOf(h);
      c.controls.push_back({name, View::Pixels{r.x, r.y, r.w, r.h}});
    }
    c.sounds = names;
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
        dirty_ = true;
        break;
      // The renderer lost its textures (a graphics device reset): the kept picture with them.
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        painter_.forget();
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
    else if (sym == SDLK_F11 || (sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
      const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      dirty_ = true;
    }
  }

  Session& session_;
  const WindowOptions& options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  Fonts& fonts_;
  Painter painter_;
  Audio audio_;
  HostSettings settings_;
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
  bool overlay_ = false, running_ = true, dirty_ = true;
  std::optional<View::Pixels> controlsDrawn_;  // over the last picture
  std::optional<ButtonHandle> hovered_;
  const int64_t fps_;
};

}  // namespace

int runWindow(Session& session, SystemBrowser& browser, const WindowOptions& options) {
  Sdl sdl;
  if (!sdl.ok) return -1;
  Fonts fonts;
  if (!fonts.ok()) {
    std::fprintf(stderr, "corvantile: neither Comic Neue nor DejaVu Sans was found (Debian: fonts-comic-neue); playing in the terminal\n");
    return -1;
  }
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  if (!openWindow(options, window, renderer)) return -1;
  // Pages open through SDL, which hands the address to the desktop's opener without a shell.
  browser.opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  WindowPlay(session, options, window, renderer, fonts).run();
  browser.opener = nullptr;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace corv

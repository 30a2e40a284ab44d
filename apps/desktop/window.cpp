// The desktop window: SDL2 video, input and audio around one Session. The loop steps the game at
// exactly the content's frame rate by absolute deadlines, whatever the display refreshes at, and
// handles input between frames; it draws after each frame and whenever input changes the picture.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "desktop.h"
#include "devdump.h"
#include "input.h"
#include "painter.h"
#include "synth.h"

namespace corv {
namespace {

using namespace desktop;
using Clock = std::chrono::steady_clock;

// A phone held sideways (19.5:9), at a size that fits most desktop screens.
constexpr int kDefaultW = 1040, kDefaultH = 480;
// After a stall longer than this many frames (a dragged window, a debugger) the lost frames are
// dropped rather than played at full speed.
constexpr int kMaxCatchUp = 8;

class Audio {
 public:
  explicit Audio(int frameRate) : synth_(48000, frameRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "corvantile: no sound (%s)\n", SDL_GetError());
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = synth_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms, so a stop or a mute is heard at once
    want.callback = &Audio::callback;
    want.userdata = &synth_;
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
  void sync(const Stage& stage) {
    if (!dev_) return;
    SDL_LockAudioDevice(dev_);
    synth_.sync(stage.sounds(), stage.volume());
    SDL_UnlockAudioDevice(dev_);
  }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    static_cast<Synth*>(user)->render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
  }
  Synth synth_;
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

}  // namespace

int runWindow(Session& session, SystemBrowser& browser, const WindowOptions& options) {
  Sdl sdl;
  if (!sdl.ok) return -1;
  Fonts fonts;
  if (!fonts.ok()) {
    std::fprintf(stderr, "corvantile: neither Comic Neue nor DejaVu Sans was found (Debian: fonts-comic-neue); playing in the terminal\n");
    return -1;
  }
  int w = kDefaultW, h = kDefaultH;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
    const float k = 0.9f * std::min(static_cast<float>(usable.w) / w, static_cast<float>(usable.h) / h);
    w = static_cast<int>(w * k);
    h = static_cast<int>(h * k);
  }
  SDL_Window* window = SDL_CreateWindow("Corvantile", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "corvantile: no window (%s)\n", SDL_GetError());
    return -1;
  }
  SDL_SetWindowMinimumSize(window, 320, 180);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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
    return -1;
  }

  // Pages open through SDL, which hands the address to the desktop's opener without a shell.
  browser.opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  {
    Painter painter(renderer, session.content(), fonts);
    Audio audio(session.content().frameRate);
    Pointers pointers;
    FocusTracker focus;
    StepRate rate;
    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_Cursor* shownCursor = nullptr;
    bool overlay = false, running = true, dirty = true;
    std::optional<ButtonHandle> hovered;

    const int64_t fps = std::max(1, session.content().frameRate);
    Clock::time_point epoch = Clock::now();
    int64_t stepped = 0;  // frames since epoch
    auto deadline = [&](int64_t n) { return epoch + std::chrono::nanoseconds(n * 1'000'000'000LL / fps); };

    // Window pixels ↔ stage units.
    auto geometry = [&](int& ow, int& oh, float& ratio) {
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GetRendererOutputSize(renderer, &ow, &oh);
      ratio = ww > 0 ? static_cast<float>(ow) / ww : 1;
    };
    auto toStage = [&](float wx, float wy, float& sx, float& sy) {
      int ow, oh;
      float ratio;
      geometry(ow, oh, ratio);
      const View v = View::fit(ow, oh, session.content().width, session.content().height);
      sx = v.toStageX(wx * ratio);
      sy = v.toStageY(wy * ratio);
    };
    auto press = [&](int64_t id, float wx, float wy) {
      float x, y;
      toStage(wx, wy, x, y);
      pointers.press(id, session.display(), x, y);
      dirty = true;
    };
    auto release = [&](int64_t id, float wx, float wy) {
      float x, y;
      toStage(wx, wy, x, y);
      const DisplayList dl = session.display();
      if (auto h = pointers.release(id, dl, x, y))
        if (const DisplayItem* b = findButton(dl, *h)) session.tapItem(*b);
      dirty = true;
    };
    auto hover = [&](float wx, float wy) {
      float x, y;
      toStage(wx, wy, x, y);
      const DisplayList dl = session.display();
      const DisplayItem* b = buttonUnder(dl, x, y);
      const std::optional<ButtonHandle> now = b ? std::optional(ButtonHandle::of(*b)) : std::nullopt;
      if (now != hovered) hovered = now, dirty = true;
    };
    auto draw = [&] {
      if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) return;
      int ow, oh;
      float ratio;
      geometry(ow, oh, ratio);
      const DisplayList dl = session.display();
      // The hovered button may have gone with the frame that carried it.
      const DisplayItem* stillThere = hovered ? findButton(dl, *hovered) : nullptr;
      SDL_Cursor* want = stillThere ? hand : arrow;
      if (want && want != shownCursor) SDL_SetCursor(shownCursor = want);

      PaintInput in;
      in.list = &dl;
      in.view = View::fit(ow, oh, dl.width, dl.height);
      in.targetW = ow;
      in.targetH = oh;
      in.pressed = pointers.held();
      if (stillThere) in.hovered = hovered;
      in.overlay = overlay;
      in.pixelRatio = ratio;
      std::vector<std::string> names;
      for (const auto& s : session.stage().sounds()) names.push_back(s.def ? s.def->name : "?");
      if (overlay) {
        std::string sounds;
        for (const auto& n : names) sounds += (sounds.empty() ? "" : ", ") + n;
        in.overlayHeader = {
            "frame " + std::to_string(session.frame()) + "   " + std::to_string(rate.perSecond()) + "/" +
                std::to_string(fps) + " frames a second   volume " +
                std::to_string(static_cast<int>(session.stage().volume())) + (focus.active() ? "" : "   (no focus)"),
            "sounds: " + (sounds.empty() ? std::string("none") : sounds),
            "F3 overlay   F11 fullscreen   Esc quit"};
      }
      painter.paint(in);
      SDL_RenderPresent(renderer);
      if (!options.devDump.empty()) {
        DumpContext c;
        c.frame = session.frame();
        SDL_GetWindowPosition(window, &c.windowX, &c.windowY);
        SDL_GetWindowSize(window, &c.windowW, &c.windowH);
        c.pixelRatio = ratio;
        c.view = in.view;
        c.active = focus.active();
        c.overlay = overlay;
        c.volume = session.stage().volume();
        c.sounds = names;
        writeDump(options.devDump, dump(session.stage(), dl, painter.painted(), c));
      }
      dirty = false;
    };
    auto handle = [&](const SDL_Event& e) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_APP_TERMINATING: running = false; break;
        // Where the system suspends the program (it may never come back), store what is pending;
        // play resumes with the record still open if it does come back.
        case SDL_APP_WILLENTERBACKGROUND: options.records.storePending(); break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
          else if (e.key.keysym.sym == SDLK_F3) overlay = !overlay, dirty = true;
          else if (e.key.keysym.sym == SDLK_F11 ||
                   (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
            const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            dirty = true;
          }
          break;
        case SDL_WINDOWEVENT:
          if (auto change = focus.onWindowEvent(e.window.event)) {
            // Focus only sets the volume (through the game's handlers); nothing pauses or stores.
            session.focus(*change);
            if (!*change) pointers.cancelAll();
          }
          dirty = true;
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
          SDL_GetWindowSize(window, &ww, &wh);
          const float x = e.tfinger.x * ww, y = e.tfinger.y * wh;
          const int64_t id = static_cast<int64_t>(e.tfinger.fingerId) & INT64_MAX;
          if (e.type == SDL_FINGERDOWN) press(id, x, y);
          else release(id, x, y);
          break;
        }
        default: break;
      }
    };

    session.start();
    audio.sync(session.stage());
    draw();
    while (running) {
      const auto now = Clock::now();
      const auto next = deadline(stepped + 1);
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<int64_t>(wait, 0, 1000)))) {
        handle(e);
        while (running && SDL_PollEvent(&e)) handle(e);
        audio.sync(session.stage());  // a tap or a focus change may have stopped or muted sound
      }
      if (!running) break;
      int steps = 0;
      for (auto t = Clock::now(); t >= deadline(stepped + 1) && steps < kMaxCatchUp; ++steps) {
        session.step();
        ++stepped;
        rate.step(t);
      }
      if (steps == kMaxCatchUp && Clock::now() >= deadline(stepped + 1)) {
        epoch = Clock::now();
        stepped = 0;
      }
      if (steps > 0) audio.sync(session.stage());
      if (steps > 0 || dirty) draw();
    }
    session.end();
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (arrow) SDL_FreeCursor(arrow);
    if (hand) SDL_FreeCursor(hand);
  }
  browser.opener = nullptr;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace corv

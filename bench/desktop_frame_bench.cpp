// One frame of the desktop player: the runtime's step, the display list, and drawing it into an
// offscreen SDL surface with the software renderer (slower than any window's own renderer). A
// frame must stay far inside the 41.7 ms that 24 frames a second allow.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <memory>

#include "host/session.h"
#include "painter.h"
#include "platform/record.h"

namespace corv {
namespace {

using namespace desktop;

struct Game {
  std::unique_ptr<Content> content = [] {
    auto r = loadBuiltInContent();
    return std::move(r.content);
  }();
  MemoryStore store;
  RecordingBrowser browser;
  SeededRandom random{7};
  MemoryLog log;
  NullTrace trace;
  std::unique_ptr<Session> session;

  Game() {
    session = std::make_unique<Session>(*content, HostServices{store, browser, random, log, trace, "offline"});
    session->start();
  }
  // Plays until the condition holds (or gives up after `max` frames).
  bool until(const std::function<bool(const DisplayList&)>& ready, int max = 5000) {
    for (int i = 0; i < max; ++i) {
      if (ready(session->display())) return true;
      session->step();
    }
    return false;
  }
  static bool tappable(const DisplayList& dl, const std::string& name) {
    for (const auto& it : dl.items)
      if (it.kind == DisplayItem::Kind::Button && !it.handlers.empty() &&
          (it.path.size() > name.size() && it.path.ends_with("/" + name)))
        return true;
    return false;
  }
  bool tapWhenReady(const std::string& name) {
    if (!until([&](const DisplayList& dl) { return tappable(dl, name); })) return false;
    for (const auto& it : session->display().items)
      if (it.kind == DisplayItem::Kind::Button && it.path.ends_with("/" + name)) return session->tap(it.path);
    return false;
  }
};

// Where each benchmark starts: the held title, the intro playing with its music, a fail screen.
enum class Place { Title, Intro, Fail };

bool reach(Game& g, Place p) {
  if (!g.tapWhenReady("playbutton") && p != Place::Title) return false;
  if (p == Place::Title) return true;
  if (p == Place::Intro) return g.until([](const DisplayList& dl) { return Game::tappable(dl, "skipbutton"); });
  return g.tapWhenReady("skipbutton") && g.tapWhenReady("cannonball") && g.tapWhenReady("laser") &&
         g.until([](const DisplayList& dl) { return Game::tappable(dl, "retry"); });
}

void frame(benchmark::State& state, Place place, bool overlay) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TTF_Init();
  {
    Game g;
    if (place == Place::Title) {
      g.until([](const DisplayList& dl) { return Game::tappable(dl, "playbutton"); });
    } else if (!reach(g, place)) {
      state.SkipWithError("the story did not reach the place to measure");
      return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Fonts fonts;
    {
      Painter painter(renderer, *g.content, fonts);
      for (auto _ : state) {
        g.session->step();
        const DisplayList dl = g.session->display();
        PaintInput in;
        in.list = &dl;
        in.view = View::fit(static_cast<float>(w), static_cast<float>(h), dl.width, dl.height);
        in.targetW = w;
        in.targetH = h;
        in.overlay = overlay;
        if (overlay) in.overlayHeader = {"frame " + std::to_string(g.session->frame()), "sounds", "keys"};
        painter.paint(in);
        SDL_RenderPresent(renderer);
        benchmark::DoNotOptimize(surface->pixels);
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  TTF_Quit();
  state.counters["budget_ms"] = 1000.0 / 24;
}

void Title(benchmark::State& s) { frame(s, Place::Title, false); }
void Intro(benchmark::State& s) { frame(s, Place::Intro, false); }
void FailScreen(benchmark::State& s) { frame(s, Place::Fail, false); }
void FailScreenWithOverlay(benchmark::State& s) { frame(s, Place::Fail, true); }

// The default window (a phone sideways) and a full-HD screen with F11.
#define SIZES ->Args({1040, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)
BENCHMARK(Title) SIZES;
BENCHMARK(Intro) SIZES;
BENCHMARK(FailScreen) SIZES;
BENCHMARK(FailScreenWithOverlay) SIZES;

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();

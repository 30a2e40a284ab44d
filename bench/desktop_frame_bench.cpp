// One frame of the desktop player in a window on the X server (Xvfb under scripts/bench): the
// runtime's step, the display list and drawing it with SDL's software renderer (slower than any
// window's own renderer), as a median and a 99th percentile of frames, and apart from that the
// present; beside it, a frame that only clears the window. A frame must stay far inside the 41.7 ms that 24 frames a
// second allow, and the 16.7 ms of 60. The art frames draw the art fixture (tests/fixtures/art), its
// pieces rasterised beforehand as the painter prepares a class; apart from them, what rasterising
// the pieces costs on their first use.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>
#include <memory>

#include "host/session.h"
#include "painter.h"
#include "picture.h"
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
    if (!content) return;
    session = std::make_unique<Session>(*content, SessionSetup{store, browser, random, log, trace, "offline"});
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
  bool tappable(const DisplayList& dl, const std::string& name) const {
    for (const auto& it : dl.items)
      if (it.kind == DisplayItem::Kind::Button && it.hasHandlers() && session->pathOf(it).ends_with("/" + name))
        return true;
    return false;
  }
  bool tapWhenReady(const std::string& name) {
    if (!until([&](const DisplayList& dl) { return tappable(dl, name); })) return false;
    for (const auto& it : session->display().items)
      if (it.kind == DisplayItem::Kind::Button && session->pathOf(it).ends_with("/" + name)) return session->tapItem(it);
    return false;
  }
};

// Where each benchmark starts: the held title, the intro playing with its music, a fail screen
// held; the busiest screens of the story's art: the first choice (its pictures on buttons over a
// scene), the first scene after it playing, and a fail gag playing.
enum class Place { Title, Intro, Fail, MainChoice, Scene, Gag };

bool reach(Game& g, Place p) {
  if (!g.tapWhenReady("playbutton") && p != Place::Title) return false;
  switch (p) {
    case Place::Title: return true;
    case Place::Intro: return g.until([&](const DisplayList& dl) { return g.tappable(dl, "skipbutton"); });
    case Place::MainChoice:
      return g.tapWhenReady("skipbutton") && g.until([&](const DisplayList& dl) { return g.tappable(dl, "cannonball"); });
    case Place::Scene: return g.tapWhenReady("skipbutton") && g.tapWhenReady("cannonball");
    case Place::Gag: return g.tapWhenReady("skipbutton") && g.tapWhenReady("cannonball") && g.tapWhenReady("laser");
    case Place::Fail:
      return g.tapWhenReady("skipbutton") && g.tapWhenReady("cannonball") && g.tapWhenReady("laser") &&
             g.until([&](const DisplayList& dl) { return g.tappable(dl, "retry"); });
  }
  return false;
}

// Between timed frames, untimed: the scene and the gag are played again and again, from the
// start of the game on the same storage once they are over.
void keepPlaying(Game& g, Place p) {
  const char* over = p == Place::Scene ? "laser" : p == Place::Gag ? "retry" : nullptr;
  if (!over || !g.tappable(g.session->display(), over)) return;
  g.session->restart();
  reach(g, p);
}

// A window of that size on the X server, drawn by SDL's software renderer.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  Window(int w, int h) {
    window = SDL_CreateWindow("Corvantile frame benchmark", 0, 0, w, h, 0);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, std::vector<double> ms, const std::string& prefix) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))]; };
  state.counters[prefix + "p50"] = at(0.5);
  state.counters[prefix + "p99"] = at(0.99);
}

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// One frame as the window plays it: the runtime's step, the display list and painting, timed; then
// presenting it to the X server, timed apart (the X server's copy is not the game's work). The
// place's first frame, which prepares its classes' pieces, is timed apart too.
// The list painted to fill a window of w × h.
PaintInput inputFor(const DisplayList& dl, int w, int h) {
  PaintInput in;
  in.list = &dl;
  in.view = View::fit(static_cast<float>(w), static_cast<float>(h), dl.width, dl.height);
  in.targetW = w;
  in.targetH = h;
  return in;
}

void frame(benchmark::State& state, Place place, bool overlay) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Game g;
  if (!g.content) return state.SkipWithError("the built-in content does not load");
  if (place == Place::Title) {
    g.until([&](const DisplayList& dl) { return g.tappable(dl, "playbutton"); });
  } else if (!reach(g, place)) {
    return state.SkipWithError("the story did not reach the place to measure");
  }
  Window win(w, h);
  if (!win.renderer) return state.SkipWithError(("no window: " + std::string(SDL_GetError())).c_str());
  Fonts fonts;
  std::vector<double> samples, presents;
  double repainted = 0;
  {
    Painter painter(win.renderer, fonts);
    // The screen's first frame prepares the pieces of its classes: timed apart.
    {
      const auto t0 = Clock::now();
      const DisplayList dl = g.session->display();
      painter.paint(inputFor(dl, w, h));
      SDL_RenderFlush(win.renderer);
      state.counters["first_frame_ms"] = msSince(t0);
    }
    for (auto _ : state) {
      const auto t0 = Clock::now();
      g.session->step();
      const DisplayList dl = g.session->display();
      PaintInput in = inputFor(dl, w, h);
      in.overlay = overlay;
      if (overlay) in.overlayHeader = {"frame " + std::to_string(g.session->frame()), "sounds", "keys"};
      painter.paint(in);
      SDL_RenderFlush(win.renderer);  // the renderer batches its work until told to draw
      const double t = msSince(t0);
      repainted += painter.repainted();
      const auto t1 = Clock::now();
      SDL_RenderPresent(win.renderer);
      presents.push_back(msSince(t1));
      state.SetIterationTime(t / 1e3);
      samples.push_back(t);
      keepPlaying(g, place);
    }
    state.counters["late_rasters"] = static_cast<double>(painter.lateRasters());
    state.counters["rasters"] = static_cast<double>(painter.pieces().rasterised());
    // The mean share of the window a frame drew again: the rest was kept from the frame before.
    state.counters["repainted"] = samples.empty() ? 0 : repainted / static_cast<double>(samples.size());
  }
  report(state, std::move(samples), "ms_");
  report(state, std::move(presents), "present_ms_");
}

// Beside it: a frame that draws nothing but clears the window; then presented, timed apart.
void EmptyFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Window win(w, h);
  if (!win.renderer) return state.SkipWithError(("no window: " + std::string(SDL_GetError())).c_str());
  std::vector<double> samples, presents;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    SDL_RenderFlush(win.renderer);
    const double t = msSince(t0);
    const auto t1 = Clock::now();
    SDL_RenderPresent(win.renderer);
    presents.push_back(msSince(t1));
    state.SetIterationTime(t / 1e3);
    samples.push_back(t);
  }
  report(state, std::move(samples), "ms_");
  report(state, std::move(presents), "present_ms_");
}

const Content* artFixture() {
  static std::unique_ptr<Content> c = loadContentFile(CORVANTILE_SOURCE_DIR "/tests/fixtures/art/game.json").content;
  return c.get();
}

// The art fixture's screen as it plays its 24 frames and then holds its last, its loops going on:
// the list built and painted, timed; the present timed apart.
void ArtFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Content* content = artFixture();
  if (!content) return state.SkipWithError("the art fixture does not load");
  const ClipClass& demo = *content->find("Demo");
  Window win(w, h);
  if (!win.renderer) return state.SkipWithError(("no window: " + std::string(SDL_GetError())).c_str());
  Fonts fonts;
  std::vector<double> samples, presents;
  uint64_t late = 0;
  {
    Painter painter(win.renderer, fonts);
    DisplayList dl;
    PaintInput in;
    in.list = &dl;
    in.view = View::fit(static_cast<float>(w), static_cast<float>(h), content->width, content->height);
    in.targetW = w;
    in.targetH = h;
    // The class first appears: its pieces are prepared then, as the window does.
    buildClassPicture(*content, demo, Frame{1}, 0, dl);
    painter.paint(in);
    int k = 0;
    for (auto _ : state) {
      const int cycle = k++ % 72;
      const Frame f{std::min(cycle + 1, demo.frames)};
      const uint32_t held = static_cast<uint32_t>(std::max(0, cycle + 1 - demo.frames));
      const auto t0 = Clock::now();
      buildClassPicture(*content, demo, f, held, dl);
      painter.paint(in);
      SDL_RenderFlush(win.renderer);
      const double t = msSince(t0);
      const auto t1 = Clock::now();
      SDL_RenderPresent(win.renderer);
      presents.push_back(msSince(t1));
      state.SetIterationTime(t / 1e3);
      samples.push_back(t);
    }
    late = painter.lateRasters();
  }
  state.counters["late_rasters"] = static_cast<double>(late);
  report(state, std::move(samples), "ms_");
  report(state, std::move(presents), "present_ms_");
}

// Every piece of the art fixture's screen rasterised for its first use at this window size, as a
// class's preparation does it: the mean and the slowest piece, and the whole class.
void PieceFirstUse(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Content* content = artFixture();
  if (!content) return state.SkipWithError("the art fixture does not load");
  Window win(w, h);
  if (!win.renderer) return state.SkipWithError(("no window: " + std::string(SDL_GetError())).c_str());
  Fonts fonts;
  const View view = View::fit(static_cast<float>(w), static_cast<float>(h), content->width, content->height);
  std::vector<double> perPiece, slowest;
  double rasters = 0;
  for (auto _ : state) {
    Painter painter(win.renderer, fonts);
    const auto t0 = Clock::now();
    painter.prepare(*content->find("Demo"), view);
    state.SetIterationTime(msSince(t0) / 1e3);
    const auto& p = painter.pieces();
    rasters = static_cast<double>(p.rasterised());
    perPiece.push_back(p.rasterMs() / std::max<double>(1, rasters));
    slowest.push_back(p.slowestMs());
  }
  state.counters["rasters"] = rasters;
  report(state, std::move(perPiece), "piece_ms_");
  report(state, std::move(slowest), "slowest_piece_ms_");
}

void Title(benchmark::State& s) { frame(s, Place::Title, false); }
void Intro(benchmark::State& s) { frame(s, Place::Intro, false); }
void FailScreen(benchmark::State& s) { frame(s, Place::Fail, false); }
void FailScreenWithOverlay(benchmark::State& s) { frame(s, Place::Fail, true); }
void MainChoice(benchmark::State& s) { frame(s, Place::MainChoice, false); }
void Scene(benchmark::State& s) { frame(s, Place::Scene, false); }
void FailGag(benchmark::State& s) { frame(s, Place::Gag, false); }

// The default window (a phone sideways) and a full-HD screen with F11.
#define SIZES ->Args({1040, 480})->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400)
BENCHMARK(EmptyFrame) SIZES;
BENCHMARK(Title) SIZES;
BENCHMARK(Intro) SIZES;
BENCHMARK(FailScreen) SIZES;
BENCHMARK(FailScreenWithOverlay) SIZES;
BENCHMARK(MainChoice) SIZES;
BENCHMARK(Scene) SIZES;
BENCHMARK(FailGag) SIZES;
BENCHMARK(ArtFrame) SIZES;
BENCHMARK(PieceFirstUse)->Args({1040, 480})->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace corv

int main(int argc, char** argv) {
  // The window's own video driver and fonts, set up once for every benchmark. The software
  // renderer draws into the window's own framebuffer (shared memory with the X server), not
  // into a texture that OpenGL would draw again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "desktop_frame_bench: no display (%s)\n", SDL_GetError());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TTF_Quit();
  SDL_Quit();
  return 0;
}

// One frame of the desktop player in a window on the X server (Xvfb under scripts/bench): the
// runtime's step, the display list and painting only what changed on the window's own surface
// (ms_), as a median and a 99th percentile of frames, and apart from that the present; beside it
// the same list painted whole (whole_ms_) on a picture of the window's size. A frame must stay
// far inside the 41.7 ms that 24 frames a second allow, and the 16.7 ms of 60. The art frames
// draw the art fixture (tests/fixtures/art); first_frame_ms is a screen's first paint, which
// rasterises its pieces.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cairo.h>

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

// A window of that size on the X server, painted on its own surface as the game's window is.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  cairo_surface_t* picture = nullptr;
  Window(int w, int h) {
    window = SDL_CreateWindow("Corvantile frame benchmark", 0, 0, w, h, 0);
    if (window) surface = SDL_GetWindowSurface(window);
    if (surface && surface->format->BytesPerPixel == 4)
      picture = cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_RGB24,
                                                    surface->w, surface->h, surface->pitch);
  }
  ~Window() {
    if (picture) cairo_surface_destroy(picture);
    if (window) SDL_DestroyWindow(window);
  }
  void present(const std::vector<View::Pixels>& boxes) {
    std::vector<SDL_Rect> r;
    for (const auto& b : boxes) r.push_back({b.x, b.y, b.w, b.h});
    SDL_UpdateWindowSurfaceRects(window, r.data(), static_cast<int>(r.size()));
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

// Paints each list twice: what changed on the window (timed with the step and the list, then
// presented, timed apart) and the whole of it on a picture of its own (timed alone).
struct Frames {
  Window win;
  cairo_surface_t* whole;
  Fonts fonts;
  Painter painter{fonts}, full{fonts};
  std::vector<double> samples, wholes, presents;
  double repainted = 0;
  Frames(int w, int h) : win(w, h), whole(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) { full.setKeep(false); }
  ~Frames() { cairo_surface_destroy(whole); }
  bool ok() const { return win.picture && fonts.ok(); }
  void paint(const PaintInput& in, Clock::time_point t0, benchmark::State& state) {
    const auto& boxes = painter.paint(win.picture, in);
    const double t = msSince(t0);
    repainted += painter.repainted();
    const auto t1 = Clock::now();
    win.present(boxes);
    presents.push_back(msSince(t1));
    const auto t2 = Clock::now();
    full.paint(whole, in);
    wholes.push_back(msSince(t2));
    state.SetIterationTime(t / 1e3);
    samples.push_back(t);
  }
  void report(benchmark::State& state) {
    state.counters["rasters"] = static_cast<double>(painter.pieces().rasterised());
    state.counters["raster_mib"] = static_cast<double>(painter.pieces().bytes()) / (1 << 20);  // kept at the end
    // The mean share of the window a frame drew again: the rest was kept from the frame before.
    state.counters["repainted"] = samples.empty() ? 0 : repainted / static_cast<double>(samples.size());
    corv::report(state, std::move(samples), "ms_");
    corv::report(state, std::move(wholes), "whole_ms_");
    corv::report(state, std::move(presents), "present_ms_");
  }
};

void frame(benchmark::State& state, Place place, bool overlay) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Game g;
  if (!g.content) return state.SkipWithError("the built-in content does not load");
  if (place == Place::Title) {
    g.until([&](const DisplayList& dl) { return g.tappable(dl, "playbutton"); });
  } else if (!reach(g, place)) {
    return state.SkipWithError("the story did not reach the place to measure");
  }
  Frames f(w, h);
  if (!f.ok()) return state.SkipWithError(("no window: " + std::string(SDL_GetError())).c_str());
  DisplayList dl;
  dl.tracksDamage = true;
  {
    // The screen's first frame rasterises its pieces: timed apart.
    const auto t0 = Clock::now();
    g.session->display(dl);
    f.painter.paint(f.win.picture, inputFor(dl, w, h));
    state.counters["first_frame_ms"] = msSince(t0);
  }
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.session->step();
    g.session->display(dl);
    PaintInput in = inputFor(dl, w, h);
    in.overlay = overlay;
    if (overlay) in.overlayHeader = {"frame " + std::to_string(g.session->frame()), "sounds", "keys"};
    f.paint(in, t0, state);
    keepPlaying(g, place);
  }
  f.report(state);
}

const Content* artFixture() {
  static std::unique_ptr<Content> c = loadContentFile(CORVANTILE_SOURCE_DIR "/tests/fixtures/art/game.json").content;
  return c.get();
}

// The art fixture's screen as it plays its 24 frames and then holds its last, its loops going on.
void ArtFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Content* content = artFixture();
  if (!content) return state.SkipWithError("the art fixture does not load");
  const ClipClass& demo = *content->find("Demo");
  Frames f(w, h);
  if (!f.ok()) return state.SkipWithError(("no window: " + std::string(SDL_GetError())).c_str());
  DisplayList dl;
  dl.tracksDamage = true;
  PaintInput in = inputFor(dl, w, h);
  in.view = View::fit(static_cast<float>(w), static_cast<float>(h), content->width, content->height);
  buildClassPicture(*content, demo, Frame{1}, 0, dl);
  f.painter.paint(f.win.picture, in);
  int k = 0;
  for (auto _ : state) {
    const int cycle = k++ % 72;
    const Frame fr{std::min(cycle + 1, demo.frames)};
    const uint32_t held = static_cast<uint32_t>(std::max(0, cycle + 1 - demo.frames));
    const auto t0 = Clock::now();
    buildClassPicture(*content, demo, fr, held, dl);
    f.paint(in, t0, state);
  }
  f.report(state);
}

// Every piece of the art fixture's first frame rasterised for its first use at this size.
void PieceFirstUse(benchmark::State& state) {
  const Content* content = artFixture();
  if (!content) return state.SkipWithError("the art fixture does not load");
  const float scale = static_cast<float>(state.range(1)) / content->height;
  double rasters = 0;
  for (auto _ : state) {
    PictureRenderer r(*content, scale);
    const auto t0 = Clock::now();
    r.draw(*content->find("Demo"), Frame{1}, 0);
    state.SetIterationTime(msSince(t0) / 1e3);
    rasters = static_cast<double>(r.painter().pieces().rasterised());
  }
  state.counters["rasters"] = rasters;
}

void Title(benchmark::State& s) { frame(s, Place::Title, false); }
void Intro(benchmark::State& s) { frame(s, Place::Intro, false); }
void FailScreen(benchmark::State& s) { frame(s, Place::Fail, false); }
void FailScreenWithOverlay(benchmark::State& s) { frame(s, Place::Fail, true); }
void MainChoice(benchmark::State& s) { frame(s, Place::MainChoice, false); }
void Scene(benchmark::State& s) { frame(s, Place::Scene, false); }
void FailGag(benchmark::State& s) { frame(s, Place::Gag, false); }

// A small window, a middling one and a full-HD screen with F11.
#define SIZES                                                                                        \
  ->Args({960, 540})->Args({1280, 720})->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond) \
      ->Iterations(400)
BENCHMARK(Title) SIZES;
BENCHMARK(Intro) SIZES;
BENCHMARK(FailScreen) SIZES;
BENCHMARK(FailScreenWithOverlay) SIZES;
BENCHMARK(MainChoice) SIZES;
BENCHMARK(Scene) SIZES;
BENCHMARK(FailGag) SIZES;
BENCHMARK(ArtFrame) SIZES;
BENCHMARK(PieceFirstUse)->Args({960, 540})->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace corv

int main(int argc, char** argv) {
  // The window's own video set-up: its surface in shared memory with the X server, as the game's
  // window keeps it, with no accelerated renderer behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "desktop_frame_bench: no display (%s)\n", SDL_GetError());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}

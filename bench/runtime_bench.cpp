// What the runtime costs per frame, on the built-in content with in-memory services: a frame of
// a long story stretch, of a scene with a child playing on a held frame, and of a choice screen
// holding, each beside an empty walk over the same clip tree; a tap on a choice button through
// to the next frame; building the display list; loading and checking the content.
#include <atomic>
#include <cstdlib>
#include <new>

#include <nlohmann/json.hpp>

#include "platform/embedded.h"
#include "support.h"

namespace corv::bench {
namespace {

std::atomic<uint64_t> gAllocations{0};
uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }

// Where a step benchmark plays, and for how many frames from there.
struct Stretch {
  const char* name;
  int frames;
  std::function<bool(Game&)> setUp;  // puts the game at the start of the stretch
};

const Stretch kStory{"story", 170, [](Game& g) {
                       g.jump("grapplegun");  // 179 frames of the root playing into a choice screen
                       return true;
                     }};
const Stretch kScene{"scene", 250, [](Game& g) {
                       g.jump("cannonball");  // a scene with a child, on the held frame it plays into
                       return g.until([&] { return g.find("CannonballScene_169") != nullptr; }, 100);
                     }};
const Stretch kHold{"hold", 1000, [](Game& g) {
                      // The first decision, waiting for a tap.
                      return !g.tappable("stickyhand").empty() || g.toMainChoice();
                    }};

void perFrame(benchmark::State& state, double seconds, int frames) {
  state.counters["ns_per_frame"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * frames);
}

void step(benchmark::State& state, const Stretch& s) {
  Game g;
  double total = 0;
  for (auto _ : state) {
    if (!s.setUp(g)) return state.SkipWithError("the story did not reach the stretch");
    const auto t0 = Clock::now();
    for (int i = 0; i < s.frames; ++i) g.session->step();
    const double t = secondsSince(t0);
    state.SetIterationTime(t);
    total += t;
  }
  perFrame(state, total, s.frames);
}

// The same frames' trees, each walked (many times, for a clock's resolution) and nothing done.
void walk(benchmark::State& state, const Stretch& s) {
  constexpr int kRepeat = 64;
  Game g;
  int clips = 0;
  double total = 0;
  for (auto _ : state) {
    if (!s.setUp(g)) return state.SkipWithError("the story did not reach the stretch");
    double t = 0;
    for (int i = 0; i < s.frames; ++i) {
      g.session->step();
      const auto t0 = Clock::now();
      for (int r = 0; r < kRepeat; ++r) benchmark::DoNotOptimize(clips = walkTree(g.root()));
      t += secondsSince(t0) / kRepeat;
    }
    state.SetIterationTime(t);
    total += t;
  }
  state.counters["clips"] = clips;
  perFrame(state, total, s.frames);
}

BENCHMARK_CAPTURE(step, story, kStory)->UseManualTime();
BENCHMARK_CAPTURE(walk, story, kStory)->UseManualTime();
BENCHMARK_CAPTURE(step, scene, kScene)->UseManualTime();
BENCHMARK_CAPTURE(walk, scene, kScene)->UseManualTime();
BENCHMARK_CAPTURE(step, hold, kHold)->UseManualTime();
BENCHMARK_CAPTURE(walk, hold, kHold)->UseManualTime();

// From a tap on a choice button: its handler detaches the screen's handlers and jumps the story
// timeline, the target frame is entered with its script, and then the next frame is played.
void tapToNextFrame(benchmark::State& state) {
  Game g;
  if (!g.toMainChoice()) return state.SkipWithError("the story did not reach the first decision");
  const std::string path = g.tappable("cannonball");
  std::vector<double> samples;
  for (auto _ : state) {
    g.jump("mainchoice");  // its frame script enables the buttons again
    const auto t0 = Clock::now();
    const bool tapped = g.session->tap(path);
    g.session->step();
    const double t = secondsSince(t0);
    if (!tapped) return state.SkipWithError("the choice button did not answer");
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  reportPercentiles(state, std::move(samples), 1e9, "ns_");
}
BENCHMARK(tapToNextFrame)->UseManualTime();

void displayListOfAChoiceScreen(benchmark::State& state) {
  Game g;
  if (!g.toMainChoice()) return state.SkipWithError("the story did not reach the first decision");
  for (auto _ : state) benchmark::DoNotOptimize(g.session->display());
}
BENCHMARK(displayListOfAChoiceScreen);

// The per-frame form: one list rebuilt in place on a screen holding, its art breathing, saying what
// changed as a painter asks it to. It must not allocate once warm; its cost is counted against
// the items it shows.
void displayListRebuilt(benchmark::State& state, const char* screen) {
  Game g;
  const bool there = std::string(screen) == "mainchoice" ? g.toMainChoice() : (g.toMainChoice(), g.jump("acid"), g.until([&] {
    return !g.tappable("retry").empty();
  }, 2000));
  if (!there) return state.SkipWithError("the story did not reach the screen");
  DisplayList dl;
  dl.tracksDamage = true;
  g.session->display(dl);
  g.session->display(dl);
  const uint64_t before = allocations();
  size_t frames = 0;
  for (auto _ : state) {
    g.session->display(dl);
    benchmark::DoNotOptimize(dl.items.data());
    ++frames;
  }
  size_t art = 0;
  for (const auto& it : dl.items) art += it.kind == DisplayItem::Kind::Art || it.piece != nullptr;
  state.counters["items"] = static_cast<double>(dl.items.size());
  state.counters["pieces"] = static_cast<double>(art);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations() - before) / static_cast<double>(frames);
}
BENCHMARK_CAPTURE(displayListRebuilt, mainchoice, "mainchoice");
BENCHMARK_CAPTURE(displayListRebuilt, fail, "fail");

// Loading the built-in content, checking it, binding the game's code to it and entering the
// first frame: the headless player's start-up without the process around it.
void loadAndCheckTheContent(benchmark::State& state) {
  for (auto _ : state) {
    auto loaded = loadBuiltInContent();
    MemoryStore store;
    RecordingBrowser browser;
    SeededRandom random{1};
    MemoryLog log;
    NullTrace trace;
    Session s(*loaded.content, SessionSetup{store, browser, random, log, trace, "offline"});
    if (!s.problems().empty()) return state.SkipWithError("the content has problems");
    s.start();
    benchmark::DoNotOptimize(s.stage().root().currentFrame());
  }
}
BENCHMARK(loadAndCheckTheContent)->Unit(benchmark::kMillisecond);

// Beside it: parsing the same JSON texts (each file's play and art parts) and nothing more.
void parseTheContentJson(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& f : embeddedContent())
      if (f.name.ends_with(".json")) {
        benchmark::DoNotOptimize(nlohmann::json::parse(f.text));
        if (!f.art.empty()) benchmark::DoNotOptimize(nlohmann::json::parse(f.art));
      }
}
BENCHMARK(parseTheContentJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv::bench

BENCHMARK_MAIN();

// Every allocation of the process is counted, so a benchmark can show a loop that makes none.
// (GCC takes these for its own new and delete and warns that malloc and free do not pair with them.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  corv::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// What one frame of the game costs in the runtime alone: ticking the story timeline with its
// children, building the display list front ends draw, and the headless player's paths. The
// frame budget at 24 frames a second is 41.7 ms; these stay far inside it.
#include <benchmark/benchmark.h>

#include "host/session.h"
#include "platform/record.h"

namespace {

using namespace corv;

const Content& content() {
  static std::unique_ptr<Content> c = loadBuiltInContent().content;
  return *c;
}

struct Bench {
  MemoryStore store;
  RecordingBrowser browser;
  SeededRandom random{1};
  MemoryLog log;
  NullTrace trace;
  Session session{content(), HostServices{store, browser, random, log, trace, "offline"}};
  Bench() {
    session.start();
    for (int i = 0; i < 200 && session.stage().root().currentFrame() != Frame{18}; ++i) session.step();
  }
  void at(const char* label) {
    auto f = content().root().label(label);
    session.stage().deliver([&] { session.stage().root().gotoAndPlay(Label{label, *f}); });
  }
};

// Frames of a new game: the stretch into the intro, then the intro playing on its held frame.
void BM_StepDuringIntro(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.at("gamestart");
    state.ResumeTiming();
    for (int i = 0; i < 1200; ++i) b.session.step();
  }
  state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(BM_StepDuringIntro);

// A frame of a long story stretch where the root itself plays and enters a frame each tick.
void BM_StepWhileTheStoryPlays(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.at("grapplegun");  // a 179-frame stretch that plays into a choice screen
    state.ResumeTiming();
    for (int i = 0; i < 170; ++i) b.session.step();
  }
  state.SetItemsProcessed(state.iterations() * 170);
}
BENCHMARK(BM_StepWhileTheStoryPlays);

void BM_DisplayListOfAChoiceScreen(benchmark::State& state) {
  Bench b;
  b.at("mainchoice");
  b.session.step();
  for (auto _ : state) benchmark::DoNotOptimize(b.session.display());
}
BENCHMARK(BM_DisplayListOfAChoiceScreen);

void BM_LoadAndBindTheContent(benchmark::State& state) {
  for (auto _ : state) {
    auto loaded = loadBuiltInContent();
    MemoryStore store;
    RecordingBrowser browser;
    SeededRandom random{1};
    MemoryLog log;
    NullTrace trace;
    Session s(*loaded.content, HostServices{store, browser, random, log, trace, "offline"});
    benchmark::DoNotOptimize(s.problems().size());
  }
}
BENCHMARK(BM_LoadAndBindTheContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

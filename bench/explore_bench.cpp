// What the story explorer costs on the built-in content: every way through the game, then the
// run to the two milestone medals. Content authors run it after every change, so it should stay
// a matter of seconds; the counters say how much play that is.
#include <benchmark/benchmark.h>

#include "host/explore.h"

namespace {

using namespace corv;

void BM_ExploreTheBuiltInContent(benchmark::State& state) {
  const auto loaded = loadBuiltInContent();
  ExploreReport r;
  for (auto _ : state) {
    r = explore(*loaded.content);
    benchmark::DoNotOptimize(r.positions);
  }
  state.counters["positions"] = static_cast<double>(r.positions);
  state.counters["frames"] = static_cast<double>(r.frames);
  const double played = static_cast<double>(r.frames) * static_cast<double>(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
  if (!r.ok()) state.SkipWithError("the exploration did not reach everything");
}
BENCHMARK(BM_ExploreTheBuiltInContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// What the one synth costs: a 10 ms block of the busiest mix the game makes (the intro's music, a
// place's bed, a fail's cue and sting and a click at once) beside a block with nothing playing,
// as a multiple of real time: the audio thread of every front end renders this much each block.
#include "host/synth.h"
#include "support.h"

namespace corv::bench {
namespace {

constexpr int kBlock = Synth::kSampleRate / 100;

void render(benchmark::State& state, const std::vector<const char*>& names) {
  Synth s(content().frameRate);
  std::vector<Synth::Want> want;
  uint64_t key = 1;
  for (const char* n : names) want.push_back({key++, &content().sounds.at(n)});
  s.sync(want);
  std::vector<float> buf(kBlock);
  int64_t samples = 0;
  for (auto _ : state) {
    s.render(buf.data(), kBlock);
    benchmark::DoNotOptimize(buf.data());
    samples += kBlock;
    // One-shots that end are started again, so every block mixes all of them.
    if (s.voices() < want.size()) s.sync({}), s.sync(want);
  }
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(samples) / Synth::kSampleRate, benchmark::Counter::kIsRate);
}

void busiestMix(benchmark::State& state) {
  render(state, {"introMusic", "bedCourtyard", "failSting", "stingBoom", "uiClick", "battleTheme"});
}
void silentMix(benchmark::State& state) { render(state, {}); }

BENCHMARK(busiestMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(silentMix)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corv::bench

BENCHMARK_MAIN();

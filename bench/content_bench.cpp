// Loading content far larger than ours: the built-in content with every clip class 100 times over
// (copies renamed, each copy's children pointing into the same copy, in files of their own), read
// and checked as the headless player reads it, without the art tracks; and 10 times over with
// them, as the painted players read it. Time of one load, the most heap it held at once and what
// the loaded content keeps (every allocation of the process is counted, so the figures are the
// loader's own); and at 100 times from its packed form, as the players read the content built in.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content_pack.h"
#include "platform/embedded.h"
#include "support.h"

namespace corv::bench {
namespace {

std::atomic<size_t> gLive{0}, gPeak{0};
// Counting every allocation through two shared atomics would slow the loader's helper threads
// (they would queue on one cache line), so timed loads run uncounted and one more load, outside
// the timing, is counted. Figures are differences within that load, so blocks that cross the
// switch do not matter.
std::atomic<bool> gCounting{false};

void peakFromHere() { gPeak.store(gLive.load()); }
size_t peak() { return gPeak.load(); }

using json = nlohmann::json;

// The built-in content's files, with `copies - 1` more of every clip class in files of their own.
std::vector<SourceFile> scaled(int copies, ArtTracks tracks) {
  std::vector<SourceFile> files;
  std::vector<std::string> includes;
  json top;
  for (const auto& f : embeddedContent()) {
    if (f.name.starts_with("art/")) continue;
    const std::string art = tracks == ArtTracks::Read ? std::string(f.art) : std::string();
    if (f.name == "game.json") {
      top = json::parse(f.text);
      continue;
    }
    includes.emplace_back(f.name);
    files.push_back({"content/" + std::string(f.name), std::string(f.text), art});
    const json play = json::parse(f.text);
    if (!play.contains("clips")) continue;
    const json artPart = art.empty() ? json() : json::parse(art);
    const std::string stem(f.name.substr(0, f.name.size() - 5));
    for (int k = 1; k < copies; ++k) {
      const std::string suffix = "_x" + std::to_string(k);
      json clips = json::object(), artClips = json::object();
      for (const auto& [name, body] : play["clips"].items()) {
        json b = body;
        if (b.contains("children"))
          for (auto& c : b["children"])
            if (c.contains("class") && c["class"].is_string()) c["class"] = c["class"].get<std::string>() + suffix;
        clips[name + suffix] = std::move(b);
        if (artPart.contains("clips") && artPart["clips"].contains(name)) artClips[name + suffix] = artPart["clips"][name];
      }
      const std::string file = stem + suffix + ".json";
      includes.push_back(file);
      files.push_back({"content/" + file, json{{"clips", clips}}.dump(),
                       artClips.empty() ? std::string() : json{{"clips", artClips}}.dump()});
    }
  }
  top["include"] = includes;
  files.insert(files.begin(), SourceFile{"content/game.json", top.dump()});
  return files;
}

void loadScaled(benchmark::State& state, int copies, ArtTracks tracks, const ArtFiles& art = builtInArtFiles()) {
  const auto files = scaled(copies, tracks);
  size_t bytes = 0, most = 0, kept = 0, classes = 0;
  for (const auto& f : files) bytes += f.text.size() + f.art.size();
  for (auto _ : state) {
    auto r = loadContentTexts(files, "content", &art, tracks);
    if (!r.content) return state.SkipWithError("the scaled content has problems");
    classes = r.content->classes.size();
    benchmark::DoNotOptimize(r.content.get());
  }
  {
    gCounting = true;
    peakFromHere();
    const size_t before = gLive.load();
    auto r = loadContentTexts(files, "content", &art, tracks);
    most = peak() - before;
    kept = gLive.load() - before;
    gCounting = false;
  }
  state.counters["classes"] = static_cast<double>(classes);
  state.counters["json_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_heap_mb"] = static_cast<double>(most) / 1e6;
  state.counters["kept_heap_mb"] = static_cast<double>(kept) / 1e6;  // the content itself, once loaded
}

void contentAt100TimesPlayOnly(benchmark::State& state) { loadScaled(state, 100, ArtTracks::Left); }
BENCHMARK(contentAt100TimesPlayOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void contentAt10TimesWithArt(benchmark::State& state) { loadScaled(state, 10, ArtTracks::Read); }
BENCHMARK(contentAt10TimesWithArt)->Unit(benchmark::kMillisecond)->Iterations(3);

// Content read from disk as --content, the packer and a reload read it: content/ itself, its
// pieces read from content/art; and 10 times over with the same pieces read from disk.
void contentFromDisk(benchmark::State& state) {
  size_t most = 0, kept = 0;
  for (auto _ : state) {
    auto r = loadContentFile(CORVANTILE_SOURCE_DIR "/content/game.json");
    if (!r.content) return state.SkipWithError("content/ has problems");
    benchmark::DoNotOptimize(r.content.get());
  }
  {
    gCounting = true;
    peakFromHere();
    const size_t before = gLive.load();
    auto r = loadContentFile(CORVANTILE_SOURCE_DIR "/content/game.json");
    most = peak() - before;
    kept = gLive.load() - before;
    gCounting = false;
  }
  state.counters["peak_heap_mb"] = static_cast<double>(most) / 1e6;
  state.counters["kept_heap_mb"] = static_cast<double>(kept) / 1e6;
}
BENCHMARK(contentFromDisk)->Unit(benchmark::kMillisecond)->Iterations(10);

void contentAt10TimesFromDisk(benchmark::State& state) {
  loadScaled(state, 10, ArtTracks::Read, artFilesIn(CORVANTILE_SOURCE_DIR "/content"));
}
BENCHMARK(contentAt10TimesFromDisk)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same content at 100 times, as the players read content built in: packed when the program
// was built (the JSON loaded and checked once, outside the timing), read back from its bytes.
void contentAt100TimesPacked(benchmark::State& state) {
  std::string play;
  {
    auto r = loadContentTexts(scaled(100, ArtTracks::Left), "content", &builtInArtFiles(), ArtTracks::Left);
    if (!r.content) return state.SkipWithError("the scaled content has problems");
    play = packPlay(*r.content);
  }
  size_t most = 0, kept = 0, classes = 0;
  gCounting = true;
  for (auto _ : state) {
    peakFromHere();
    const size_t before = gLive.load();
    Unpacked u = unpackPlay(play);
    most = std::max(most, peak() - before);
    kept = gLive.load() - before;
    if (!u.content) return state.SkipWithError(u.problem.c_str());
    classes = u.content->classes.size();
    benchmark::DoNotOptimize(u.content.get());
  }
  state.counters["classes"] = static_cast<double>(classes);
  gCounting = false;
  state.counters["pack_mb"] = static_cast<double>(play.size()) / 1e6;
  state.counters["peak_heap_mb"] = static_cast<double>(most) / 1e6;
  state.counters["kept_heap_mb"] = static_cast<double>(kept) / 1e6;
}
BENCHMARK(contentAt100TimesPacked)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace corv::bench

BENCHMARK_MAIN();

// Every allocation of the process is counted by its usable size, live and at its most.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (!corv::bench::gCounting.load(std::memory_order_relaxed)) return p;
  const size_t live = corv::bench::gLive.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  size_t peak = corv::bench::gPeak.load(std::memory_order_relaxed);
  while (live > peak && !corv::bench::gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  if (corv::bench::gCounting.load(std::memory_order_relaxed))
    corv::bench::gLive.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

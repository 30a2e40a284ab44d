// A reload of content from disk where the player stands, as the window makes it after a save:
// the content's files read and checked again with their art, a session that is never played
// asked what the code needs, and the player's log played on the new content from the first
// frame to theirs. The player here has played for an hour of frames, failing and retrying on
// one screen, dwelling on each fail screen. The window's promise is a second from save to picture.
#include <filesystem>
#include <string>

#include "host/live.h"
#include "platform/system.h"
#include "support.h"

namespace corv::bench {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kHourOfFrames = 24 * 60 * 60;

bool tapWhenReady(Session& s, const std::string& name, int max = 5000) {
  for (int i = 0; i <= max; ++i) {
    const DisplayList dl = s.display();
    for (const auto& it : dl.items)
      if (it.kind == DisplayItem::Kind::Button && it.hasHandlers() && s.pathOf(it).ends_with("/" + name)) return s.tapItem(it);
    s.step();
  }
  return false;
}

void reloadAfterAnHourOfPlay(benchmark::State& state) {
  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "corvantile-reload-bench";
  fs::remove_all(dir);
  fs::copy(fs::path(CORVANTILE_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
  MemoryStore store;
  RecordingBrowser browser;
  MemoryLog log;
  NullTrace trace;
  LoadResult loaded = loadContentFile(dir / "game.json");
  if (!loaded.content) {
    state.SkipWithError("the content did not load");
    return;
  }
  LiveSession live(std::move(loaded.content), LiveSession::Setup{store, browser, log, trace, "offline", 1, dir / "game.json"});
  Session& s = live.session();
  s.start();
  bool ok = tapWhenReady(s, "playbutton") && tapWhenReady(s, "skipbutton") && tapWhenReady(s, "cannonball");
  while (ok && s.frame() < kHourOfFrames) {
    ok = tapWhenReady(s, "laser") && tapWhenReady(s, "retry", 5000);
    for (int i = 0; i < 400; ++i) s.step();
  }
  if (!ok) {
    state.SkipWithError("the walk lost its way");
    return;
  }
  for (auto _ : state) {
    const auto out = live.reload();
    if (!out.reloaded || out.missedTaps != 0) state.SkipWithError("the reload did not come back");
  }
  state.counters["frames"] = static_cast<double>(s.frame());
  state.counters["taps"] = static_cast<double>(live.log().events().size());
  fs::remove_all(dir);
}
BENCHMARK(reloadAfterAnHourOfPlay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace corv::bench

BENCHMARK_MAIN();

// What the benchmarks share: the built-in content, a game session on in-memory services that can
// be walked to a place in the story, and the median and 99th percentile of timed samples.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/session.h"
#include "platform/record.h"
#include "platform/runtime.h"

namespace corv::bench {

inline const Content& content() {
  static std::unique_ptr<Content> c = loadBuiltInContent().content;
  return *c;
}

struct Game {
  explicit Game(RecordStore* store = nullptr, bool readRecordAhead = false) : store_(store ? store : &memory) {
    session = std::make_unique<Session>(content(),
                                        SessionSetup{*store_, browser, random, log, trace, "offline", readRecordAhead});
    session->start();
  }
  MemoryStore memory;
  RecordStore* store_;
  RecordingBrowser browser;
  SeededRandom random{1};
  MemoryLog log;
  NullTrace trace;
  std::unique_ptr<Session> session;

  Stage& stage() { return session->stage(); }
  Clip& root() { return session->stage().root(); }

  // Plays until the condition holds; false when it did not within `max` frames.
  bool until(const std::function<bool()>& ready, int max = 5000) {
    for (int i = 0; i < max; ++i) {
      if (ready()) return true;
      session->step();
    }
    return ready();
  }
  // The path of the button of that name on screen with a handler, or "".
  std::string tappable(const std::string& name) const {
    const auto dl = session->display();
    for (const auto& it : dl.items) {
      if (it.kind != DisplayItem::Kind::Button || !it.hasHandlers()) continue;
      const std::string path = session->pathOf(it);
      if (path.ends_with("/" + name)) return path;
    }
    return {};
  }
  bool tapWhenReady(const std::string& name, int max = 5000) {
    std::string path;
    return until([&] { return !(path = tappable(name)).empty(); }, max) && session->tap(path);
  }
  // Through the title to the first decision, its buttons answering.
  bool toMainChoice() { return tapWhenReady("playbutton") && tapWhenReady("skipbutton") && !waitTappable("stickyhand").empty(); }
  std::string waitTappable(const std::string& name, int max = 5000) {
    std::string path;
    until([&] { return !(path = tappable(name)).empty(); }, max);
    return path;
  }
  // Sends the story timeline to a label, as a notification between frames.
  void jump(const char* label) {
    const Label l{label, *content().root().label(label)};
    stage().deliver([&] { root().gotoAndPlay(l); });
  }
  // The first clip of that class on screen, or null.
  const Clip* find(const std::string& cls) {
    const Clip* found = nullptr;
    stage().forEachClip([&](const Clip& c, const std::string&, int) {
      if (!found && c.className() == cls) found = &c;
    });
    return found;
  }
};

// The clip tree walked and nothing done: what any per-frame pass over the tree costs at least.
inline int walkTree(const Clip& c) {
  int n = 1;
  benchmark::DoNotOptimize(c.currentFrame());
  for (const auto& k : c.children()) n += walkTree(*k);
  return n;
}

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Median and 99th percentile of samples, reported as counters in the given unit (1e9 for ns).
inline void reportPercentiles(benchmark::State& state, std::vector<double> seconds, double unit, const char* prefix = "") {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  auto at = [&](double q) { return seconds[std::min(seconds.size() - 1, static_cast<size_t>(q * (seconds.size() - 1) + 0.5))]; };
  state.counters[std::string(prefix) + "p50"] = at(0.5) * unit;
  state.counters[std::string(prefix) + "p99"] = at(0.99) * unit;
}

}  // namespace corv::bench

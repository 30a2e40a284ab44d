// Small helpers shared by the set-piece tests: put the story on a held frame, find a clip on
// screen by class, and play until a clip stands still.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/harness.h"

namespace corv::test {

// The story stands on `frame` as on a held frame, with the clip placed there created afresh.
inline void showHeld(Run& run, int frame) {
  run.stage().deliver([&] { run.root().gotoAndStop(Frame{frame}); });
}

inline Frame storyLabel(const std::string& label) { return *builtIn().root().label(label); }

// The first clip of that class on screen, or null.
inline const Clip* findClip(Run& run, std::string_view cls) {
  const Clip* found = nullptr;
  run.stage().forEachClip([&](const Clip& c, const std::string&, int) {
    if (!found && c.className() == cls) found = &c;
  });
  return found;
}

// Plays until a clip of that class is on screen and stopped; fails the test after `max` frames.
inline const Clip* untilHeld(Run& run, std::string_view cls, int max = 3000) {
  for (int i = 0; i <= max; ++i) {
    if (const Clip* c = findClip(run, cls); c && !c->isPlaying()) return c;
    run.frames(1);
  }
  ADD_FAILURE() << cls << " never held (story on frame " << run.root().currentFrame().value << ")";
  return nullptr;
}

inline int frameOf(Run& run, std::string_view cls) {
  const Clip* c = findClip(run, cls);
  return c ? c->currentFrame().value : 0;
}

inline size_t count(const MemoryTrace& t, const std::string& event) { return t.of(event).size(); }

}  // namespace corv::test

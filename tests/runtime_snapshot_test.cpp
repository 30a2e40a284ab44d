// Stage snapshots: restoring one puts back the clips on their frames with their handlers, texts
// and sounds, so play from there goes exactly as it went the first time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace corv {
namespace {

// Everything the runtime holds, as text.
std::string describe(Stage& st) {
  std::string s = "tick " + std::to_string(st.tick()) + " volume " + std::to_string(st.volume());
  st.forEachClip([&](const Clip& c, const std::string& path, int) {
    s += "\n" + path + " " + c.className() + "@" + std::to_string(c.currentFrame().value) + (c.isPlaying() ? ">" : "|");
    for (const auto& b : c.buttons()) {
      s += " " + b.def->name + "[";
      for (const auto& h : b.handlers) s += h + ",";
      s += "]";
    }
    for (const auto& t : c.texts()) s += " " + t.def->name + "=" + t.text;
  });
  for (const auto& p : st.sounds()) s += "\nsound " + p.def->name + " " + std::to_string(p.remaining);
  return s;
}

std::vector<std::string> playOn(test::Play& r, int frames) {
  std::vector<std::string> seen;
  for (int i = 0; i < frames; ++i) {
    r.frames(1);
    seen.push_back(describe(r.stage()));
  }
  return seen;
}

TEST(StageSnapshot, PlayFromARestoredStageGoesAsItWentTheFirstTime) {
  test::Play r;
  r.toTitle();
  r.jump("cannonball");
  r.untilTappable("butterfingers");  // a scene with a gag that has its handler, and its sounds
  const StageSnapshot snap = r.stage().snapshot();
  const std::string before = describe(r.stage());
  // On through the scene into the next choice screen, then away to a fail screen.
  const auto first = playOn(r, 500);
  r.tap("laser");
  const auto firstFail = playOn(r, 30);

  r.stage().restore(snap);
  EXPECT_EQ(describe(r.stage()), before);
  EXPECT_EQ(playOn(r, 500), first);
  r.tap("laser");
  EXPECT_EQ(playOn(r, 30), firstFail);
}

TEST(StageSnapshot, ARestoredButtonAnswersWithItsHandlers) {
  test::Play r;
  r.toTitle();
  const StageSnapshot title = r.stage().snapshot();
  r.tap("playbutton");
  EXPECT_TRUE(r.handlersOf("playbutton").empty());
  r.frames(60);
  r.stage().restore(title);
  EXPECT_EQ(r.handlersOf("playbutton"), std::vector<std::string>{"playbuttonClicked"});
  r.tap("medalsbutton");
  r.untilTappable("returnmenu", 200);
}

}  // namespace
}  // namespace corv

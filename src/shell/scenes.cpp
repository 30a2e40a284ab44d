// The scenes that carry play from a right choice to the next place of the story (one table, one
// piece of code), the intro with its skip, its three briefing draws and its hand-over, and the
// three briefing pages that show the variants the intro drew.
#include <cmath>
#include <string>

#include "game.h"
#include "record/keys.h"
#include "shell/shell.h"

namespace corv {
namespace {

struct SceneClip {
  const char* cls;
  int jumpFrame;
  const char* target;  // the story timeline's label it hands play to
};

constexpr SceneClip kScenes[] = {
    {"EarpiecePemrodLand_599", 294, "a1"},
    {"CannonballScene_169", 334, "path1start"},
    {"StickyHandScene_578", 136, "shandtrans"},
    {"ChairScene_234", 502, "boilerchoice"},
    {"RocketJumpScene_356", 251, "5cbegin"},
    {"GliderScene_478", 822, "cfinal"},
    {"VaccuumScene_621", 631, "boardroomstart"},
    {"GlueScene_638", 459, "enginetrans"},
    {"RoboBuddyScene_661", 328, "ramproomtrans"},
    {"BoneMeltScene_682", 239, "records"},
    {"SpookScene_697", 514, "powervent"},
    {"ForceGunScene_751", 587, "acredits"},
    {"WaitScene_793", 221, "monitorroomstart"},
    {"VentScene_821", 171, "b3trans"},
    {"PaperizorScene_874", 453, "rubytrans"},
    {"ShrinkGrowScene_898", 993, "airwingtrans"},
    {"PowerArmorScene_924", 1072, "ccc"},
};

struct BriefingPage {
  const char* cls;
  size_t pick;  // which of the intro's three draws it shows
};

constexpr BriefingPage kPages[] = {
    {"Page1Content_131", 0},
    {"Page2Content_138", 1},
    {"Page3Content_142", 2},
};

// The frame that holds each variant's picture.
constexpr int kVariantFrames[] = {2, 6, 10};

void bindSceneClips(Binder& b, Game& g) {
  for (const SceneClip& s : kScenes)
    b.clip(s.cls).onFrame(Frame{s.jumpFrame},
                          [target = b.label(kStoryTimeline, s.target)](Clip& self) { self.root().gotoAndPlay(target); });
  // What the hidden sequence has set so far, for whoever is tracing the door-code quest.
  b.clip("VaccuumScene_621").onFrame(Frame{40}, [&g](Clip&) {
    g.logValue(key::codelearn);
    g.logValue(key::goronok);
  });
}

void bindIntro(Binder& b, Game& g) {
  auto intro = b.clip("Intro_120");
  const Uses skip{{"skipbutton"}};
  intro.onFrame(Frame{102}, [](Clip& self) { self.addHandler("skipbutton", "skipbuttonClicked"); }, skip);
  intro.onFrame(Frame{182}, [&g](Clip&) {
    for (double& pick : g.state.intro) pick = std::floor(g.services().random.next() * 3);
  });
  intro.onFrame(Frame{1288}, [maincstart = b.label(kStoryTimeline, "maincstart")](Clip& self) {
    self.root().gotoAndPlay(maincstart);
  });
  intro.onFrame(Frame{1293}, [](Clip& self) { self.stop(); });
  // Stopping the intro first keeps its own hand-over from running after the skip.
  intro.handler(
      "skipbuttonClicked",
      [&g, mainchoice = b.label(kStoryTimeline, "mainchoice")](Clip& self) {
        self.stop();
        g.stage().stopAllSounds();
        self.root().gotoAndPlay(mainchoice);
      },
      skip);
}

void bindBriefingPages(Binder& b, Game& g) {
  for (const BriefingPage& p : kPages) {
    auto page = b.clip(p.cls);
    page.onFrame(Frame{1}, [&g, pick = p.pick](Clip& self) {
      self.stop();
      const double v = g.state.intro[pick];
      const int variant = v == 1 ? 1 : v == 2 ? 2 : 0;
      self.gotoAndPlay(Frame{kVariantFrames[variant]});
    });
    for (int f : kVariantFrames) page.onFrame(Frame{f}, [](Clip& self) { self.stop(); });
  }
}

}  // namespace

void bindScenes(Binder& b, Game& g) {
  bindSceneClips(b, g);
  bindIntro(b, g);
  bindBriefingPages(b, g);
}

}  // namespace corv

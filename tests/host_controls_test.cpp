// The host controls' place (pause, sound, hurry) at the window and phone sizes the hosts meet:
// never over a button, caption, text or ad of any screen the story holds on, and always all three
// on the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/host_controls.h"
#include "story/labels.h"
#include "support/harness.h"

namespace corv {
namespace {

// Asks placeHostControls where the three controls go for a table of host sizes, and holds the
// answer against display lists taken from the running story. The first test plays each chosen
// story frame in its own Run and hands each new layout to covered, which returns the first trouble
// it meets as text, or an empty string. The second test checks that the controls grow with screen
// density and stay in the bar beside the stage.
struct Size {
  const char* host;
  float w, h;
  HostControlsPlace::Where where;
};
constexpr Size kSizes[] = {
    {"web", 568, 320, HostControlsPlace::Where::OnDemand},     {"web", 640, 360, HostControlsPlace::Where::OnDemand},
    {"web", 844, 390, HostControlsPlace::Where::Letterbox},    {"window", 1040, 480, HostControlsPlace::Where::Letterbox},
    {"web", 390, 844, HostControlsPlace::Where::Letterbox},    {"window", 320, 180, HostControlsPlace::Where::OnDemand},
};

// What of the list a control covers at this size, if anything ("" when nothing).
std::string covered(const Session& s, const DisplayList& dl, const Size& size) {
  const HostControlsPlace p = placeHostControls(size.w, size.h, dl);
  if (p.where != size.where) return "placed " + std::string(p.where == HostControlsPlace::Where::Letterbox ? "beside" : "over") + " the stage";
  // The stage is scaled evenly and centred. A 960 by 540 list in a 1040 by 480 window gets scale
  // 0.889, so it is about 853 wide with bars of about 93 at each side.
  const float scale = std::min(size.w / dl.width, size.h / dl.height);
  const float vx = (size.w - dl.width * scale) / 2, vy = (size.h - dl.height * scale) / 2;
  for (const Rect& c : {p.pause, p.mute, p.hurry}) {
    if (c.x < 0 || c.y < 0 || c.x + c.w > size.w || c.y + c.h > size.h) return "a control off the screen";
    // The least width depends on the window's width alone: 844x390 asks for 40, while 390x844 asks
    // for 20.
    if (c.w < (size.w >= 480 ? 40 : 20)) return "a control too small to tap";
    for (const auto& it : dl.items) {
      const bool solid = it.kind == DisplayItem::Kind::Button || it.kind == DisplayItem::Kind::Band ||
                         it.kind == DisplayItem::Kind::Text || it.kind == DisplayItem::Kind::Ad;
      // Items are in stage units and controls in window units, so the item is moved and scaled
      // before the two are compared.
      const Rect r{vx + it.rect.x * scale, vy + it.rect.y * scale, it.rect.w * scale, it.rect.h * scale};
      if (solid && meets(c, r)) return s.pathOf(it) + " (" + (it.text.empty() ? "" : std::string(it.text)) + ")";
    }
  }
  // Getting here means no solid item was met, so the placement must also report itself clear.
  return p.clear ? "" : "no clear spot, yet nothing covered";
}

TEST(HostControls, NeverOverAButtonOrCaptionOfAHeldScreenAtAnySize) {
  const story::StoryFrames frames = story::findFrames(test::builtIn().root());
  // A set, since a frame can be both held and listed as a screen and should be played once.
  std::set<int> screens;
  for (int f : frames.heldFrames()) screens.insert(f);
  for (int f : frames.screens)
    if (f > 0) screens.insert(f);
  // Without this floor an almost empty search would let the loop pass with little checked.
  ASSERT_GT(screens.size(), 100u);
  size_t layouts = 0;
  for (int f : screens) {
    test::Run r;
    r.toTitle();
    r.stage().deliver([&] { r.root().gotoAndPlay(Frame{f}); });
    std::set<std::string> seen;
    // Every layout the screen shows while it plays on or holds (a fail screen's 25 frames, a scene).
    for (int i = 0; i < 240 && r.root().currentFrame().value == f; ++i, r.session->step()) {
      const DisplayList dl = r.session->display();
      std::string key;
      for (const auto& it : dl.items)
        if (it.kind == DisplayItem::Kind::Button || it.kind == DisplayItem::Kind::Band || it.kind == DisplayItem::Kind::Text)
          key += std::to_string(static_cast<int>(it.rect.x)) + "," + std::to_string(static_cast<int>(it.rect.y)) + "," +
                 std::to_string(static_cast<int>(it.rect.w)) + "," + std::to_string(static_cast<int>(it.rect.h)) + ";";
      // The key holds positions cut to whole units, so a repeated layout is not measured again at
      // all sizes.
      if (!seen.insert(key).second) continue;
      ++layouts;
      for (const Size& size : kSizes) {
        const std::string what = covered(*r.session, dl, size);
        EXPECT_EQ(what, "") << size.host << " " << size.w << "x" << size.h << ", story frame " << f;
      }
    }
  }
  // More layouts than screens proves that stepping on found further layouts on at least one
  // screen.
  EXPECT_GT(layouts, screens.size());
}

TEST(HostControls, BesideTheStageTheyKeepToTheBarAtAnyScreenAndFitItsDensity) {
  test::Run r;
  r.toTitle();
  const DisplayList dl = r.session->display();
  // Exactly twice 1040x480 at density 2, so the side must double too.
  const HostControlsPlace wide = placeHostControls(2080, 960, dl, 2);
  EXPECT_EQ(wide.where, HostControlsPlace::Where::Letterbox);
  EXPECT_EQ(wide.side, 2 * placeHostControls(1040, 480, dl).side) << "the same size to the eye on a dense screen";
  // The stage fills the height of 960 and is 1706.67 wide, which puts its right edge at 1893.33.
  const float stageRight = (2080 + 960 * (960.f / 540)) / 2;
  EXPECT_GE(wide.all().x, stageRight);
}

}  // namespace
}  // namespace corv

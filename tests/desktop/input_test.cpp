// The window's input: where taps land on a letterboxed stage, which button a pointer taps, and
// which window events reach the game as focus changes.
#include <gtest/gtest.h>

#include "input.h"
#include "view.h"

namespace corv {
namespace {

using desktop::ButtonHandle;
using desktop::FocusTracker;
using desktop::Pointers;
using desktop::View;

TEST(View, FitsTheStageWithItsAspectAndMapsPointsBack) {
  struct Case {
    float w, h;
    float x, y, scale;
  } cases[] = {
      {960, 540, 0, 0, 1},          // exact
      {1040, 480, 93.33f, 0, 0.8889f},  // phone sideways: bars left and right
      {800, 800, 0, 175, 0.8333f},  // square: bars above and below
      {1920, 1080, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const View v = View::fit(c.w, c.h, 960, 540);
    EXPECT_NEAR(v.x, c.x, 0.01);
    EXPECT_NEAR(v.y, c.y, 0.01);
    EXPECT_NEAR(v.scale, c.scale, 0.001);
    const auto px = v.toPixels(Rect{380, 250, 200, 64});
    EXPECT_NEAR(v.toStageX(px.x + px.w / 2.0f), 480, 1 / v.scale);
    EXPECT_NEAR(v.toStageY(px.y + px.h / 2.0f), 282, 1 / v.scale);
  }
}

// A button of a clip on the stage (serial 1), or with serial 0 the house ad's close button.
DisplayItem button(uint64_t serial, uint32_t index, Rect r) {
  static const ClipClass kScreen;
  DisplayItem b;
  b.kind = DisplayItem::Kind::Button;
  b.serial = serial;
  b.index = index;
  if (serial != 0) b.cls = &kScreen;
  b.rect = r;
  return b;
}

TEST(Pointers, ATapIsAPressAndAReleaseOnTheSameTopmostButton) {
  const ButtonHandle a{1, 0}, b{1, 1}, close{0, 0};
  DisplayList dl;
  dl.width = 960;
  dl.height = 540;
  dl.items = {button(1, 0, {100, 100, 200, 100}), button(1, 1, {250, 100, 200, 100})};

  Pointers p;
  p.press(Pointers::kMouse, dl, 280, 150);  // where a and b overlap: b is drawn above
  EXPECT_EQ(p.held(), b);
  EXPECT_EQ(p.release(Pointers::kMouse, dl, 290, 160), b);
  EXPECT_EQ(p.held(), std::nullopt);

  p.press(Pointers::kMouse, dl, 150, 150);  // slid off a onto b: no tap
  EXPECT_EQ(p.release(Pointers::kMouse, dl, 400, 150), std::nullopt);
  p.press(Pointers::kMouse, dl, 700, 400);  // empty space
  EXPECT_EQ(p.held(), std::nullopt);
  EXPECT_EQ(p.release(Pointers::kMouse, dl, 700, 400), std::nullopt);

  // Two fingers at once each tap their own button.
  p.press(7, dl, 150, 150);
  p.press(8, dl, 400, 150);
  EXPECT_EQ(p.release(8, dl, 400, 150), b);
  EXPECT_EQ(p.release(7, dl, 150, 150), a);

  // A button that went with its frame while held is not tapped, even by one now in its place.
  p.press(Pointers::kMouse, dl, 150, 150);
  DisplayList next = dl;
  next.items = {button(2, 0, {100, 100, 200, 100})};
  EXPECT_EQ(p.release(Pointers::kMouse, next, 150, 150), std::nullopt);
  EXPECT_EQ(findButton(next, a), nullptr);
  EXPECT_EQ(findButton(dl, a), &dl.items[0]);

  // The house ad covers the stage: only its own close button can be pressed.
  DisplayItem ad;
  ad.kind = DisplayItem::Kind::Ad;
  ad.rect = {0, 0, 960, 540};
  dl.items.push_back(ad);
  dl.items.push_back(button(0, 0, {810, 20, 130, 56}));
  p.press(Pointers::kMouse, dl, 150, 150);
  EXPECT_EQ(p.held(), std::nullopt);
  p.press(Pointers::kMouse, dl, 850, 40);
  EXPECT_EQ(p.release(Pointers::kMouse, dl, 850, 40), close);
}

TEST(FocusTracker, OnlyChangesOfFocusedAndNotMinimisedReachTheGame) {
  struct Step {
    Uint8 event;
    std::optional<bool> heard;
  };
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},  // already active at start
      {SDL_WINDOWEVENT_FOCUS_LOST, false},
      {SDL_WINDOWEVENT_FOCUS_LOST, std::nullopt},
      {SDL_WINDOWEVENT_MINIMIZED, std::nullopt},
      {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},  // still minimised
      {SDL_WINDOWEVENT_RESTORED, true},
      {SDL_WINDOWEVENT_MINIMIZED, false},
      {SDL_WINDOWEVENT_RESTORED, true},
      {SDL_WINDOWEVENT_RESIZED, std::nullopt},
      {SDL_WINDOWEVENT_EXPOSED, std::nullopt},
  };
  FocusTracker f;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.onWindowEvent(steps[i].event), steps[i].heard);
  }
}

}  // namespace
}  // namespace corv

// One clip class drawn at a frame into memory by the window's own painter, with no window and no
// display (a cairo image): the gallery, the golden images and their test share it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "painter.h"

namespace corv::desktop {

class PictureRenderer {
 public:
  // Pictures are the stage's size times `scale`.
  explicit PictureRenderer(const Content& content, float scale = 1);
  ~PictureRenderer();
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;
  bool ok() const { return surface_ && fonts_.ok(); }

  // Draws the class at the frame, held there `held` ticks; the surface holds the picture (0xRRGGBB
  // pixels) until the next draw, and list() what it showed.
  cairo_surface_t* draw(const ClipClass& cls, Frame frame, uint32_t held);
  const DisplayList& list() const { return list_; }
  const Painter& painter() const { return *painter_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  Fonts fonts_;
  std::unique_ptr<Painter> painter_;
  const Content& content_;
  DisplayList list_;
};

// The golden images of the art fixture (tests/fixtures/art/game.json): each case shows one rule
// of the art layer drawn at 960×540.
struct GoldenCase {
  const char* name;  // the file is tests/golden/art/<name>.png
  const char* cls;
  int frame;
  uint32_t held;
  const char* shows;
};
inline constexpr GoldenCase kGoldenCases[] = {
    {"demo-f01", "Demo", 1, 0, "first frame: ball at its first key, rig standing, star at full size"},
    {"demo-f06", "Demo", 6, 0, "the roll half way, eased out: further on than linear"},
    {"demo-f09", "Demo", 9, 0, "the rig at its nod pose: head and body turned about their pivots"},
    {"demo-f12", "Demo", 12, 0, "the end of the roll: ball at its last key, turned a full turn"},
    {"demo-f24-held01", "Demo", 24, 1, "the last frame held a tick: the star's loop starts again at full size"},
    {"demo-f24-held04", "Demo", 24, 4, "held 4 ticks: the star half way through its eased shrink and fade"},
    {"demo-f24-held21", "Demo", 24, 21, "held 21 ticks: the head swapped to its blink"},
};

}  // namespace corv::desktop

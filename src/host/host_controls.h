// Where a real-time host puts its own pause, sound and hurry controls, the one rule the window
// and the web page both read, so neither covers the game: in the bar the stage leaves beside it
// (or above and below it) when that bar holds them; otherwise they are hidden and shown on
// demand (the pointer moves, the stage is tapped where nothing answers, a key reaches them) at the
// first spot along the stage's edges that covers no button, caption, text or ad of the screen.
// Sizes are in the host's own pixels: CSS px on the web, window px (times the pixel ratio) in the
// window.
#pragma once

#include <cstdint>

#include "platform/display.h"

namespace corv {

struct HostControlsPlace {
  enum class Where : uint8_t { Letterbox, OnDemand };
  Where where = Where::OnDemand;
  float side = 0, gap = 0;   // one control's side, and the space between two
  Rect pause, mute, hurry;   // in the host's pixels
  // OnDemand: whether the spot found covers nothing of the screen (there always is one on the
  // screens of the game; the tests hold it to that).
  bool clear = true;
  Rect all() const;
};

// How long controls shown on demand stay after the last thing that showed them.
inline constexpr int kControlsRevealMs = 3000;

// `width` × `height`: the window or viewport; `pixelRatio`: host pixels per logical pixel (the
// controls keep their logical size on a dense screen). The stage is fitted as both hosts fit it:
// the largest size of its aspect, centred.
HostControlsPlace placeHostControls(float width, float height, const DisplayList& dl, float pixelRatio = 1);

}  // namespace corv

// The window's own controls, drawn by the host over the game in the list's look: pause,
// sound and hurry buttons beside the stage (in the bar the stage leaves, or at its right edge when
// there is none, clear of the caption band), and the pause overlay with Resume, Sound on/off and
// Quit. Positions are in target pixels.
#pragma once

#include <SDL.h>

#include <string>

#include "painter.h"
#include "platform/display.h"
#include "view.h"

namespace corv::desktop {

class HostControls {
 public:
  enum class Hit { None, Pause, Mute, Hurry, Resume, Sound, Quit };

  // Beside the stage when the target leaves a bar wide enough; else over the stage where no
  // button of `dl` lies (right edge first, then left), so a control never takes a button's tap.
  void layout(const View& view, int targetW, int targetH, const DisplayList& dl);
  // The control under a point of the target; while paused only the overlay's buttons answer.
  Hit hit(float x, float y, bool paused) const;
  // Onto the picture, in the look the list carries.
  void paint(cairo_t* cr, const Fonts& fonts, const Look& look, bool paused, bool muted, bool hurrying,
             Hit pressed) const;
  SDL_Rect rectOf(Hit h) const;
  // The box of all that paint draws, for the painter to paint again under it when it changes.
  SDL_Rect drawn(bool paused) const;

 private:
  SDL_Rect pause_{}, mute_{}, hurry_{}, resume_{}, sound_{}, quit_{}, panel_{};
  int targetW_ = 0, targetH_ = 0;
};

}  // namespace corv::desktop

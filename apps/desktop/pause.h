// The window's own controls, drawn by the host over the game in the list's look: pause, sound
// and hurry buttons where the library's rule puts them (host/host_controls.h: in the bar beside
// the stage, else shown on demand where nothing of the screen is), and the pause overlay with
// Resume, Sound on/off and Quit. Positions are in target pixels.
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

  // `ratio`: target pixels per window pixel.
  void layout(const View& view, int targetW, int targetH, const DisplayList& dl, float ratio = 1);
  // Over the stage, the three are drawn and answer only while shown on demand.
  bool onDemand() const { return onDemand_; }
  // The control under a point of the target; while paused only the overlay's buttons answer.
  Hit hit(float x, float y, bool paused, bool shown = true) const;
  // Onto the picture, in the look the list carries; `canHurry`: hurry would play faster now (else
  // its button is dimmed).
  void paint(cairo_t* cr, const Fonts& fonts, const Look& look, bool paused, bool muted, bool hurrying,
             Hit pressed, bool shown = true, bool canHurry = true) const;
  SDL_Rect rectOf(Hit h) const;
  // The box of all that paint draws, for the painter to paint again under it when it changes.
  SDL_Rect drawn(bool paused) const;

 private:
  SDL_Rect pause_{}, mute_{}, hurry_{}, resume_{}, sound_{}, quit_{}, panel_{};
  int targetW_ = 0, targetH_ = 0;
  bool onDemand_ = false;
};

}  // namespace corv::desktop

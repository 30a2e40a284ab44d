// The four ways back into the story that every fail screen and ending offers. Menu and Return to
// start lead to the same places everywhere; Step back and Retry take the screen's own labels.
#pragma once

#include <array>
#include <string_view>

#include "game.h"
#include "platform/bind.h"

namespace corv {

struct WayBack {
  const char* button;
  const char* handler;
};

inline constexpr auto kWaysBack = std::to_array<WayBack>({
    {"menubutton", "menubuttonClicked"},
    {"returnstart", "returnstartbuttonClicked"},
    {"stepback", "stepbackbuttonClicked"},
    {"retry", "retrybuttonClicked"},
});

// Where each of kWaysBack leads, in its order, for a screen with these step-back and retry labels.
inline std::array<Label, kWaysBack.size()> waysBackTargets(Binder& b, std::string_view stepBack, std::string_view retry) {
  const std::string_view story = kStoryTimeline;
  return {b.label(story, "title"), b.label(story, "mainchoice"), b.label(story, stepBack), b.label(story, retry)};
}

}  // namespace corv

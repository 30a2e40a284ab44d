// The four endings, one row each. Read by the endings' code and by the story check (for the
// step-back and retry labels).
#pragma once

#include <array>
#include <string_view>

#include "tables/medal_table.h"
#include "platform/frame.h"

namespace corv {

struct EndingRow {
  std::string_view cls;       // the EndingClip class
  Frame medalFrame;           // the ending's own medal is awarded here
  Medal medal;                // that medal
  Frame buttonsFrame;         // the four buttons work from here on
  Frame lastFrame;            // holds here and awards the credits medal
  std::string_view stepBack;  // story label of the choice before the final one
  std::string_view retry;     // story label of the path's final choice
};

inline constexpr auto kEndings = std::to_array<EndingRow>({
    //  class               medal frame  medal       buttons     last         step back     retry
    {"CreditsAPath_762", Frame{94}, Medal::Gapi, Frame{106}, Frame{668}, "powervent", "afinalchoice"},
    {"TankScene_557", Frame{786}, Medal::Rbh, Frame{812}, Frame{1533}, "ventroom", "cfinal"},
    {"DummiesScene_521", Frame{647}, Medal::Rpe, Frame{672}, Frame{1323}, "ventroom", "cfinal"},
    {"PrototypeScene_980", Frame{1354}, Medal::Pbt, Frame{1354}, Frame{1882}, "wingchoice", "bfinal"},
});

// Shows the two fail counters in every ending's credits.
inline constexpr std::string_view kCreditsResults = "CreditsResults_551";

}  // namespace corv

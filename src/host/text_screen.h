// What the screen says, as text: the terminal prints it, and tests read it. The caption of what
// fills the stage, the captions and fields on it, the banner, the buttons that answer a tap now in
// reading order, and on a timed screen the seconds left.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corv {

class Session;

struct TextScreen {
  std::string caption;              // the caption of the topmost clip that fills most of the stage
  std::vector<std::string> extras;  // captions of smaller clips on it and its text fields; an
                                    // earned medal's icon is marked with a tick
  std::string banner;               // the banner's caption while it plays
  std::vector<std::pair<std::string, std::string>> buttons;  // path, label: those that answer now
  int secondsLeft = -1;             // on a timed screen, the whole seconds before it runs out
  bool ad = false;
  bool paused = false;              // the host's pause; set by the front end
  bool operator==(const TextScreen&) const = default;
};

TextScreen readTextScreen(const Session& session);

}  // namespace corv

// The developer dump (--dev-dump FILE): after every frame drawn, what is on screen as JSON, with
// each item's stage rectangle and where it landed on the screen, and the colour it was filled
// with. Tools and the window's own tests read it to find buttons and check the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "painter.h"

namespace corv::desktop {

struct DumpContext {
  uint64_t frame = 0;
  int windowX = 0, windowY = 0, windowW = 0, windowH = 0;  // the client area, in screen units
  float pixelRatio = 1;                                    // target pixels per screen unit
  View view;                                               // in target pixels
  bool active = true;
  bool overlay = false;
  double volume = 1;
  std::vector<std::string> sounds;
  bool paused = false, muted = false, hurrying = false;  // the host's own pause, mute and hurry
  bool canHurry = true;          // hurry would play faster now (its button is lit, not dimmed)
  bool controlsOnDemand = false;  // the controls lie over the stage, shown on demand
  std::vector<std::pair<std::string, View::Pixels>> controls;  // the host's buttons shown now, by name
  std::vector<std::string> panel;  // the author's panel: a reload's problems, or a short note
  uint64_t reloads = 0;            // content reloaded from disk since the start
};

nlohmann::ordered_json dump(const Stage& stage, const DisplayList& dl, const std::vector<Painted>& painted, const DumpContext& c);
// Written to a temporary file and renamed, so a reader never sees half a dump.
bool writeDump(const std::string& path, const nlohmann::ordered_json& j);

}  // namespace corv::desktop

// The display list: what is on screen this frame, back to front, in stage coordinates. Front ends
// draw it and hit-test it; they know nothing of the game. The house interstitial, when shown,
// is the last layer, above the banner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/frame.h"

namespace corv {

class Stage;
class AdService;

struct DisplayItem {
  enum class Kind { Clip, Button, Text, Ad };
  Kind kind = Kind::Clip;
  std::string path;       // "root/FAILAcid_620/retry"; "ad/close" for the house ad's close button
  std::string className;  // clips only
  std::string drawKind;   // the content's `kind` hint ("scene", "fail", ...)
  Rect rect;              // stage coordinates
  std::string text;       // caption, button label or text field
  std::optional<uint32_t> color;
  int32_t frame = 1, frames = 1;
  bool playing = false;
  bool progress = false;  // draw a thin progress line of the clip's frames
  int depth = 0;          // nesting depth, for the developer overlay
  std::string label;      // clips: the last label at or before the frame
  std::vector<std::string> handlers;  // buttons: registered handler names
};

struct DisplayList {
  float width = 0, height = 0;
  std::vector<DisplayItem> items;  // back to front
  // The topmost button containing the point, or null. (While the house ad is shown, the host
  // lets only the ad's own close button answer.)
  const DisplayItem* buttonAt(float x, float y) const;
};

DisplayList buildDisplayList(const Stage& stage, const AdService* ads);

// One item as the front ends' scripts and developer dumps read it: kind, path, rect, text, depth,
// colour ("#rrggbb", when set); for clips class, drawKind, frame, frames, playing, progress and
// label; for buttons their handlers.
nlohmann::ordered_json displayItemJson(const DisplayItem& it);
// A colour as "#rrggbb".
std::string colorHex(uint32_t rgb);

// Taps a path from a display list: the house ad's close button or a button of the stage.
bool tapPath(Stage& stage, AdService* ads, const std::string& path);

}  // namespace corv

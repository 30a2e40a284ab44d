// Checks that an SVG file is well-formed, has a viewBox and uses only the subset every front end
// draws the same (SDL2_image's rasteriser and the browsers): shapes, paths, groups, transforms,
// solid paint and gradients of the same file. Anything else is a fault, never drawn differently.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corv {

constexpr size_t kMaxPieceBytes = 256 * 1024;

struct SvgCheck {
  float width = 0, height = 0;      // the viewBox size
  std::vector<std::string> faults;  // empty when the file may be drawn
};

SvgCheck checkSvg(std::string_view bytes);

// The opening <svg ...> tag alone: enough to know a piece's size where the front end fetches the
// file itself and the library never reads the rest.
std::string_view svgHeader(std::string_view bytes);

}  // namespace corv

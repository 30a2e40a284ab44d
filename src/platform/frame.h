// Frame numbers and stage geometry shared by the content model, the runtime and the front ends.
// Frames count from 1 on every clip's own timeline; a Frame is never 0 in valid content.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace corv {

struct Frame {
  int32_t value = 1;
  constexpr Frame() = default;
  constexpr explicit Frame(int32_t v) : value(v) {}
  constexpr auto operator<=>(const Frame&) const = default;
};

// A label resolved to its frame when the content is bound, so a jump by label can never miss;
// the name is kept for traces.
struct Label {
  std::string name;
  Frame frame;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool contains(float px, float py) const {
    return px >= x && py >= y && px < x + w && py < y + h;
  }
};

}  // namespace corv

// Where the stage sits in the window: the largest size that keeps its aspect, centred, with bars
// on the two sides that are left over. Drawing maps stage units to pixels through it and input
// maps pixels back, so taps land where the buttons are drawn at any window size.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/frame.h"

namespace corv::desktop {

struct View {
  float x = 0, y = 0;  // the stage's top-left corner, in pixels of the target
  float scale = 1;     // pixels per stage unit

  static View fit(float targetW, float targetH, float stageW, float stageH) {
    View v;
    if (targetW <= 0 || targetH <= 0 || stageW <= 0 || stageH <= 0) return v;
    v.scale = std::min(targetW / stageW, targetH / stageH);
    v.x = (targetW - stageW * v.scale) / 2;
    v.y = (targetH - stageH * v.scale) / 2;
    return v;
  }

  float toStageX(float px) const { return (px - x) / scale; }
  float toStageY(float py) const { return (py - y) / scale; }

  // Edges are rounded one by one so neighbouring rectangles meet without gaps or overlaps.
  struct Pixels {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Pixels toPixels(const Rect& r) const {
    const int x0 = static_cast<int>(std::lround(x + r.x * scale));
    const int y0 = static_cast<int>(std::lround(y + r.y * scale));
    const int x1 = static_cast<int>(std::lround(x + (r.x + r.w) * scale));
    const int y1 = static_cast<int>(std::lround(y + (r.y + r.h) * scale));
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace corv::desktop

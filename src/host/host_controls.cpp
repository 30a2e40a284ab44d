#include "host/host_controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corv {
namespace {

// A control's side: a tenth of the stage's height, kept to a comfortable touch target.
constexpr float kMinSide = 40, kMaxSide = 64;
// Only where nothing of that size fits clear of the screen (a window at its smallest).
constexpr float kSmallestSide = 20;

// The place of controls of one size: beside the stage, else over it where nothing is.
HostControlsPlace placeAt(float side, float width, float height, const DisplayList& dl) {
  HostControlsPlace p;
  const float sw = dl.width > 0 ? dl.width : 960, sh = dl.height > 0 ? dl.height : 540;
  const float scale = std::max(0.f, std::min(width / sw, height / sh));
  const float vx = (width - sw * scale) / 2, vy = (height - sh * scale) / 2;
  const float gap = std::round(side / 4), margin = gap;
  p.side = side;
  p.gap = gap;
  const float column = 3 * side + 2 * gap;
  auto asColumn = [&](float x, float y) {
    p.pause = {x, y, side, side};
    p.mute = {x, y + side + gap, side, side};
    p.hurry = {x, y + 2 * (side + gap), side, side};
  };
  auto asRow = [&](float x, float y) {
    p.pause = {x, y, side, side};
    p.mute = {x + side + gap, y, side, side};
    p.hurry = {x + 2 * (side + gap), y, side, side};
  };

  // 1. The bar beside the stage (a wide screen), then the one below it (a tall one).
  const float sideBar = vx, endBar = vy;
  if (sideBar >= side + 2 * margin && height >= column + 2 * margin) {
    asColumn(std::round(width - sideBar + (sideBar - side) / 2), std::round((height - column) / 2));
    p.where = HostControlsPlace::Where::Letterbox;
    return p;
  }
  if (endBar >= side + 2 * margin && width >= column + 2 * margin) {
    asRow(std::round((width - column) / 2), std::round(height - endBar + (endBar - side) / 2));
    p.where = HostControlsPlace::Where::Letterbox;
    return p;
  }

  // 2. Over the stage, shown on demand: the first spot clear of everything that must be seen or
  // tapped, down the right edge, down the left, then as a row from the top down.
  p.where = HostControlsPlace::Where::OnDemand;
  std::vector<Rect> taken;
  for (const auto& it : dl.items) {
    const bool solid = it.kind == DisplayItem::Kind::Button || it.kind == DisplayItem::Kind::Band ||
                       it.kind == DisplayItem::Kind::Text || it.kind == DisplayItem::Kind::Ad;
    if (solid) taken.push_back({vx + it.rect.x * scale, vy + it.rect.y * scale, it.rect.w * scale, it.rect.h * scale});
  }
  const float left = vx + margin, right = vx + sw * scale - margin - side;
  const float top = vy + margin, bottom = vy + sh * scale - margin - side;
  const float step = std::max(4.f, gap);
  // Rows to try: the top, and just under each thing of the screen (the gap between a band and a
  // row of buttons is often the only room there is).
  std::vector<float> ys{top};
  for (const Rect& r : taken)
    if (const float y = std::ceil(r.y + r.h + gap / 2); y > top && y <= bottom) ys.push_back(y);
  for (float y = top + step; y <= bottom + 0.5f; y += step) ys.push_back(y);
  auto clearAt = [&](const Rect& box) {
    const Rect around{box.x - gap / 2, box.y - gap / 2, box.w + gap, box.h + gap};
    return std::none_of(taken.begin(), taken.end(), [&](const Rect& r) { return meets(r, around); });
  };
  for (float x : {right, left})
    for (float y : ys)
      if (y + column <= vy + sh * scale - margin + 0.5f && clearAt({x, y, side, column})) {
        asColumn(std::round(x), std::round(y));
        return p;
      }
  for (float y : ys)
    for (float x = vx + sw * scale - margin - column; x >= left - 0.5f; x -= step)
      if (clearAt({x, y, column, side})) {
        asRow(std::round(x), std::round(y));
        return p;
      }
  // 3. Each on its own, at the first clear spot (a crowded screen).
  Rect* each[] = {&p.pause, &p.mute, &p.hurry};
  std::vector<Rect> spots;
  for (float x : {right, left})
    for (float y = top; y <= bottom + 0.5f; y += step) spots.push_back({x, y, side, side});
  for (float y : ys)
    for (float x = right; x >= left - 0.5f; x -= step) spots.push_back({x, y, side, side});
  for (Rect* c : each) {
    auto spot = std::find_if(spots.begin(), spots.end(), [&](const Rect& r) { return clearAt(r); });
    if (spot == spots.end()) {
      asColumn(std::round(right), std::round(top));
      p.clear = false;
      return p;
    }
    *c = {std::round(spot->x), std::round(spot->y), side, side};
    taken.push_back(*c);
  }
  return p;
}

}  // namespace

Rect HostControlsPlace::all() const {
  const float x0 = std::min({pause.x, mute.x, hurry.x}), y0 = std::min({pause.y, mute.y, hurry.y});
  const float x1 = std::max({pause.x + pause.w, mute.x + mute.w, hurry.x + hurry.w});
  const float y1 = std::max({pause.y + pause.h, mute.y + mute.h, hurry.y + hurry.h});
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

HostControlsPlace placeHostControls(float width, float height, const DisplayList& dl, float pixelRatio) {
  const float sh = dl.height > 0 ? dl.height : 540, sw = dl.width > 0 ? dl.width : 960;
  const float ratio = pixelRatio > 0 ? pixelRatio : 1;
  const float scale = std::max(0.f, std::min(width / sw, height / sh));
  const float side = std::clamp(sh * scale / ratio * 0.1f, kMinSide, kMaxSide) * ratio;
  HostControlsPlace p = placeAt(side, width, height, dl);
  // A window too small for touch-sized controls anywhere clear gets smaller ones (a mouse's).
  for (float s = side - 4 * ratio; !p.clear && s >= kSmallestSide * ratio; s -= 4 * ratio) {
    const HostControlsPlace q = placeAt(s, width, height, dl);
    if (q.clear) p = q;
  }
  return p;
}

}  // namespace corv

/*
 * Lays out, hit-tests and paints two sets of controls that are not active together: three small
 * buttons during play, and a dimmed overlay with a panel of three larger ones while paused. layout
 * has to run first, and again when the target's size changes, because it stores the rectangles
 * that hit, drawn and paint read. The paused, muted and pressed states are not kept here but
 * passed in, so hit and paint need the same paused and shown values for the visible buttons to be
 * the ones that answer.
 */
#include "pause.h"

#include <algorithm>
#include <vector>

#include "host/host_controls.h"

namespace corv::desktop {
namespace {

// The right and bottom edges count as outside, so two touching boxes never both claim a point, and
// an empty box, as before the first layout, holds none.
bool inside(const SDL_Rect& r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

void box(cairo_t* cr, SDL_Rect b, uint32_t rgb, double alpha, double radius = 0) {
  roundedBox(cr, b.x, b.y, b.w, b.h, radius);
  setColour(cr, rgb, alpha);
  cairo_fill(cr);
}

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, uint32_t rgb) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_close_path(cr);
  setColour(cr, rgb);
  cairo_fill(cr);
}

void label(cairo_t* cr, const Fonts& fonts, const Look& look, const char* text, double px, SDL_Rect b, uint32_t rgb) {
  const double w = textAdvance(cr, fonts, text, px);
  // Centred in its box the way the library centres a line in its slot.
  const double baseline = b.y + b.h / 2.0 + (look.ascent - look.descent) * px / 2;
  setColour(cr, rgb);
  showText(cr, fonts, text, px, b.x + (b.w - w) / 2, baseline);
}

}  // namespace

void HostControls::layout(const View&, int targetW, int targetH, const DisplayList& dl, float ratio) {
  targetW_ = targetW;
  targetH_ = targetH;
  const HostControlsPlace p = placeHostControls(static_cast<float>(targetW), static_cast<float>(targetH), dl, ratio);
  auto px = [](const Rect& r) {
    return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
  };
  pause_ = px(p.pause);
  mute_ = px(p.mute);
  hurry_ = px(p.hurry);
  onDemand_ = p.where == HostControlsPlace::Where::OnDemand;

  const int bw = std::clamp(targetW / 3, 160, 420), bh = std::clamp(targetH / 9, 40, 80);
  // The three buttons and two gaps are centred on the target, then moved down by half a button.
  // For 960 by 540: bw 320, bh 60, bx 320, gap2 30, total 240 and top 180, so the buttons start at
  // y 180, 270 and 360.
  const int bx = (targetW - bw) / 2, gap2 = bh / 2, total = 3 * bh + 2 * gap2;
  const int top = targetH / 2 - total / 2 + bh / 2;  // room above for the word "Paused"
  resume_ = {bx, top, bw, bh};
  sound_ = {bx, top + bh + gap2, bw, bh};
  quit_ = {bx, top + 2 * (bh + gap2), bw, bh};
  // The panel leaves half a button free at the sides and below, and one and a half above for the
  // title. In the same example it runs from y 90 to 450, which is centred on the target again.
  panel_ = {bx - bh / 2, top - bh - bh / 2, bw + bh, total + 2 * bh};
}

SDL_Rect HostControls::rectOf(Hit h) const {
  switch (h) {
    case Hit::Pause: return pause_;
    case Hit::Mute: return mute_;
    case Hit::Hurry: return hurry_;
    case Hit::Resume: return resume_;
    case Hit::Sound: return sound_;
    case Hit::Quit: return quit_;
    default: return {};
  }
}

HostControls::Hit HostControls::hit(float x, float y, bool paused, bool shown) const {
  if (paused) {
    for (Hit h : {Hit::Resume, Hit::Sound, Hit::Quit})
      if (inside(rectOf(h), x, y)) return h;
    return Hit::None;
  }
  if (!shown) return Hit::None;
  for (Hit h : {Hit::Pause, Hit::Mute, Hit::Hurry})
    if (inside(rectOf(h), x, y)) return h;
  return Hit::None;
}

SDL_Rect HostControls::drawn(bool paused) const {
  if (paused) return {0, 0, targetW_, targetH_};
  // Covers the three small buttons whether or not they are shown, so the same box also serves to
  // clear them once they are hidden.
  SDL_Rect all = pause_;
  SDL_UnionRect(&all, &mute_, &all);
  SDL_UnionRect(&all, &hurry_, &all);
  return all;
}

void HostControls::paint(cairo_t* cr, const Fonts& fonts, const Look& look, bool paused, bool muted, bool hurrying,
                         Hit pressed, bool shown, bool canHurry) const {
  if (!paused && !shown) return;
  const double ca = look.controlAlpha / 255.0;
  auto face = [&](Hit h, bool on = false) {
    const SDL_Rect b = rectOf(h);
    box(cr, b, pressed == h ? look.controlDown : look.controlFace, ca, b.w * look.controlRadius);
    if (on) {
      // The lit strip ends one thickness above the button's bottom edge. A button 48 high gives t
      // = 4 and a strip from 40 to 44.
      const int t = std::max(2, b.h / 12);
      box(cr, {b.x + b.w / 5, b.y + b.h - 2 * t, b.w * 3 / 5, t}, look.face, 1);
    }
  };
  const uint32_t icon = look.controlIcon;
  if (!paused) {
    // Pause: two bars.
    face(Hit::Pause);
    const SDL_Rect p = pause_;
    box(cr, {p.x + p.w * 3 / 10, p.y + p.h / 4, p.w / 7, p.h / 2}, icon, 1);
    box(cr, {p.x + p.w * 6 / 10 - p.w / 14, p.y + p.h / 4, p.w / 7, p.h / 2}, icon, 1);
    // Sound: a speaker, crossed out when muted.
    face(Hit::Mute);
    const SDL_Rect m = mute_;
    // The offsets below, vertical ones too, are fractions of the width, so the speaker keeps its
    // proportions.
    const double mx = m.x, my = m.y, mw = m.w;
    box(cr, {m.x + m.w / 5, m.y + m.h * 2 / 5, m.w / 6, m.h / 5}, icon, 1);
    triangle(cr, mx + mw * 0.3, my + mw * 0.5, mx + mw * 0.55, my + mw * 0.2, mx + mw * 0.55, my + mw * 0.8, icon);
    cairo_set_line_width(cr, std::max(2.0, mw / 14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (muted) {
      setColour(cr, look.controlMuted);
      cairo_move_to(cr, mx + mw * 0.62, my + mw * 0.38), cairo_line_to(cr, mx + mw * 0.84, my + mw * 0.62);
      cairo_move_to(cr, mx + mw * 0.62, my + mw * 0.62), cairo_line_to(cr, mx + mw * 0.84, my + mw * 0.38);
    } else {
      setColour(cr, icon);
      cairo_arc(cr, mx + mw * 0.55, my + mw * 0.5, mw * 0.14, -0.8, 0.8);
      // Without a new sub-path cairo would join the end of the first arc to the start of the
      // second with a straight line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, mx + mw * 0.55, my + mw * 0.5, mw * 0.25, -0.8, 0.8);
    }
    // Strokes whichever path was built above, the cross or the sound waves, with the width and cap
    // set before the branch.
    cairo_stroke(cr);
    // Hurry: two arrowheads, lit while it plays faster.
    face(Hit::Hurry, hurrying);
    const SDL_Rect h = hurry_;
    const double hx = h.x, hy = h.y, hw = h.w;
    // Dimmed while play waits for the player: hurry would play nothing faster there.
    const uint32_t arrows = canHurry ? icon : look.controlDim;
    triangle(cr, hx + hw * 0.2, hy + hw * 0.28, hx + hw * 0.5, hy + hw * 0.5, hx + hw * 0.2, hy + hw * 0.72, arrows);
    triangle(cr, hx + hw * 0.5, hy + hw * 0.28, hx + hw * 0.8, hy + hw * 0.5, hx + hw * 0.5, hy + hw * 0.72, arrows);
    return;
  }
  // Painted from back to front: the dimming, the panel, the title, then the buttons.
  box(cr, {0, 0, targetW_, targetH_}, 0x000000, look.pauseDimAlpha / 255.0);
  box(cr, panel_, look.controlFace, look.pausePanelAlpha / 255.0, panel_.h * 0.04);
  const double px = std::max(14, resume_.h * 2 / 5);
  label(cr, fonts, look, "Paused", px + px / 3, {panel_.x, panel_.y, panel_.w, resume_.y - panel_.y}, icon);
  for (auto [h, text] : {std::pair{Hit::Resume, "Resume"}, std::pair{Hit::Sound, muted ? "Sound: off" : "Sound: on"},
                         std::pair{Hit::Quit, "Quit"}}) {
    // The game's own button card, in the game's colours.
    const SDL_Rect b = rectOf(h);
    // For a button 60 high t is 3 and the radius 18. The face starts 3 below the card's top and is
    // 51 high, which leaves 6 of outline showing underneath. When pressed it sinks by 3, leaving
    // 3, and the label moves with it.
    const double t = std::max(2, b.h / 20), radius = std::min(18.0, b.h * 0.3);
    box(cr, b, look.outline, 1, radius);
    const double sink = pressed == h ? t : 0;
    roundedBox(cr, b.x + t, b.y + t + sink, b.w - 2 * t, b.h - 3 * t, radius - t);
    setColour(cr, pressed == h ? look.facePressed : look.face);
    cairo_fill(cr);
    label(cr, fonts, look, text, px, {b.x, static_cast<int>(b.y + sink), b.w, b.h - static_cast<int>(t)}, look.buttonInk);
  }
}

}  // namespace corv::desktop

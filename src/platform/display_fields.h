// One display item's fields, handed to a writer: the one description of what the front ends'
// scripts and the developer dumps read of an item, whatever form they read it in (JSON for the
// dumps, the web page's own value array). A writer `w` has
//   w.text(key, string_view), w.whole(key, int64_t), w.number(key, double), w.flag(key, bool),
//   w.numbers(key, {double...}), w.wholes(key, {int64_t...}), w.texts(key, n, at)
// where at(i) is the i-th of n texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/display.h"

namespace corv {

// kind, path, rect, text, depth, colour ("#rrggbb", when set); for clips class, drawKind, frame,
// frames, playing, progress and label; for buttons their handlers and handle; for art its piece,
// matrix, alpha and size; for text its lines, font size, text box and baselines; and its style
// (face, faceAlpha, corner, ink, shadow, edge, edgeWidth, lift; a progress line's share done).
template <class W>
void displayItemFields(W& w, const Stage& stage, const DisplayList& dl, const DisplayItem& it) {
  static constexpr const char* kKinds[] = {"clip", "button", "text", "ad", "art", "band", "progress"};
  auto rect = [&](const char* k, const Rect& r) { w.numbers(k, {r.x, r.y, r.w, r.h}); };
  w.text("kind", kKinds[static_cast<int>(it.kind)]);
  w.text("path", itemPath(stage, it));
  rect("rect", it.rect);
  w.text("text", it.text);
  w.whole("depth", it.depth);
  if (it.color) w.text("color", colorHex(*it.color));
  if (it.top) w.flag("top", true);
  if (it.kind == DisplayItem::Kind::Clip) {
    w.text("class", it.cls->name);
    w.text("drawKind", it.cls->kind);
    w.whole("frame", it.frame);
    w.whole("frames", it.frames);
    w.flag("playing", it.playing);
    w.flag("progress", it.progress);
    w.text("label", it.label);
  }
  if (it.kind == DisplayItem::Kind::Button) {
    const size_t n = it.handlers ? it.handlers->size() : 0;
    w.texts("handlers", n, [&](size_t i) { return std::string_view((*it.handlers)[i]); });
    w.wholes("handle", {static_cast<int64_t>(it.serial), static_cast<int64_t>(it.index)});
  }
  if (it.piece) {
    w.text("piece", it.piece->file);
    w.numbers("m", {it.m.a, it.m.b, it.m.c, it.m.d, it.m.e, it.m.f});
    w.number("alpha", it.alpha);
    w.numbers("size", {it.w, it.h});
    if (it.kind == DisplayItem::Kind::Button) rect("pictureBox", it.pictureBox);
  }
  if (it.kind == DisplayItem::Kind::Band || it.kind == DisplayItem::Kind::Button || it.kind == DisplayItem::Kind::Text ||
      it.kind == DisplayItem::Kind::Ad) {
    w.texts("lines", it.lineCount, [&](size_t i) { return dl.line(it, static_cast<uint32_t>(i)); });
    w.number("fontPx", it.fontPx);
    rect("textBox", it.textBox);
    w.number("baseline", it.baseline);
    w.number("lineStep", it.lineStep);
    w.text("ink", colorHex(it.style.ink));
    if (it.style.shadow) w.number("shadow", it.style.shadowOffset);
  }
  const Style& s = it.style;
  if (s.face) {
    w.text("face", colorHex(*s.face));
    if (s.faceAlpha != 255) w.number("faceAlpha", s.faceAlpha / 255.0);
  }
  if (s.radius > 0) w.number("corner", s.radius);
  if (s.edgeWidth > 0) {
    w.text("edge", colorHex(s.edge));
    w.number("edgeWidth", s.edgeWidth);
    w.number("lift", s.lift);
  }
  if (it.kind == DisplayItem::Kind::Progress) w.number("done", it.progressDone);
}

// The palette every painter and the hosts' controls share, as named colours and numbers.
template <class W>
void lookFields(W& w, const Look& l) {
  for (auto [k, c] : {std::pair{"bars", l.bars}, {"stage", l.stage}, {"lightInk", l.lightInk}, {"darkInk", l.darkInk},
                      {"outline", l.outline}, {"face", l.face}, {"faceHover", l.faceHover},
                      {"facePressed", l.facePressed}, {"buttonInk", l.buttonInk}, {"progress", l.progress},
                      {"controlFace", l.controlFace}, {"controlDown", l.controlDown}, {"controlIcon", l.controlIcon},
                      {"controlMuted", l.controlMuted}, {"controlDim", l.controlDim}})
    w.text(k, colorHex(c));
  for (auto [k, v] : {std::pair{"edge", l.edge}, {"shadowAlpha", l.shadowAlpha / 255.f},
                      {"progressTrackAlpha", l.progressTrackAlpha / 255.f}, {"progressDoneAlpha", l.progressDoneAlpha / 255.f},
                      {"ascent", l.ascent}, {"descent", l.descent}, {"controlAlpha", l.controlAlpha / 255.f},
                      {"pauseDimAlpha", l.pauseDimAlpha / 255.f}, {"pausePanelAlpha", l.pausePanelAlpha / 255.f},
                      {"controlRadius", l.controlRadius}})
    w.number(k, v);
}

}  // namespace corv

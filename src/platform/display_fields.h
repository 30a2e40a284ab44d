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

#include "platform/display.h"

namespace corv {

// kind, path, rect, text, depth, colour ("#rrggbb", when set); for clips class, drawKind, frame,
// frames, playing, progress and label; for buttons their handlers and handle; for art its piece,
// matrix, alpha and size; for text its lines, font size and text box.
template <class W>
void displayItemFields(W& w, const Stage& stage, const DisplayList& dl, const DisplayItem& it) {
  static constexpr const char* kKinds[] = {"clip", "button", "text", "ad", "art", "band"};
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
  }
}

}  // namespace corv

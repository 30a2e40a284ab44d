// Builds the display list from the clips on screen (see display.h).
#include "platform/display.h"

#include <cstdio>

#include "platform/ads.h"
#include "platform/runtime.h"

namespace corv {

const DisplayItem* DisplayList::buttonAt(float x, float y) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->kind == DisplayItem::Kind::Button && it->rect.contains(x, y)) return &*it;
  return nullptr;
}

namespace {

struct Builder {
  const Stage& stage;
  std::vector<DisplayItem> normal, top;

  void clip(const Clip& c, const std::string& path, Rect area, int depth, bool onTop) {
    auto& out = onTop ? top : normal;
    const ClipClass& cls = c.cls();
    DisplayItem it;
    it.kind = DisplayItem::Kind::Clip;
    it.path = path;
    it.className = cls.name;
    it.drawKind = cls.kind;
    it.rect = area;
    it.frame = c.currentFrame().value;
    it.frames = cls.frames;
    it.playing = c.isPlaying();
    it.depth = depth;
    it.progress = cls.kind == "scene" || cls.kind == "fail";
    if (const CaptionDef* cap = cls.captionAt(c.currentFrame())) {
      it.text = cap->text;
      it.color = cap->color ? cap->color : cls.color;
    } else {
      it.text = cls.caption;
      it.color = cls.color;
    }
    if (const std::string* l = cls.labelAtOrBefore(c.currentFrame())) it.label = *l;
    out.push_back(std::move(it));

    auto local = [&](Rect r) { return Rect{area.x + r.x, area.y + r.y, r.w, r.h}; };
    // Children draw above their parent in placement order; buttons and fields above the children.
    for (const auto& k : c.children()) {
      const Placement& p = cls.children[k->placement()];
      clip(*k, stage.pathOf(*k), local(p.rect), depth + 1, onTop || p.top);
    }
    for (const auto& b : c.buttons()) {
      DisplayItem bi;
      bi.kind = DisplayItem::Kind::Button;
      bi.path = stage.pathOf(c, b);
      bi.rect = local(b.def->rect);
      bi.text = b.def->text;
      bi.depth = depth + 1;
      bi.handlers = b.handlers;
      out.push_back(std::move(bi));
    }
    for (const auto& t : c.texts()) {
      DisplayItem ti;
      ti.kind = DisplayItem::Kind::Text;
      ti.path = stage.pathOf(c, t);
      ti.rect = local(t.def->rect);
      ti.text = t.text;
      ti.depth = depth + 1;
      out.push_back(std::move(ti));
    }
  }
};

}  // namespace

DisplayList buildDisplayList(const Stage& stage, const AdService* ads) {
  DisplayList dl;
  dl.width = stage.content().width;
  dl.height = stage.content().height;
  const Clip* root = stage.rootOrNull();
  if (!root) return dl;
  Builder b{stage, {}, {}};
  b.clip(*root, "root", Rect{0, 0, dl.width, dl.height}, 0, false);
  dl.items = std::move(b.normal);
  for (auto& t : b.top) dl.items.push_back(std::move(t));
  if (ads && ads->showing()) {
    DisplayItem ad;
    ad.kind = DisplayItem::Kind::Ad;
    ad.path = "ad";
    ad.rect = Rect{0, 0, dl.width, dl.height};
    ad.text = "Corvantile — a house ad. Thanks for playing!";
    ad.color = 0x202830;
    dl.items.push_back(ad);
    DisplayItem close;
    close.kind = DisplayItem::Kind::Button;
    close.path = "ad/close";
    close.rect = Rect{dl.width - 150, 20, 130, 56};
    close.text = "Close ad";
    close.handlers = {"close"};
    dl.items.push_back(close);
  }
  return dl;
}

std::string colorHex(uint32_t rgb) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%06x", rgb & 0xffffffu);
  return hex;
}

nlohmann::ordered_json displayItemJson(const DisplayItem& it) {
  static constexpr const char* kKinds[] = {"clip", "button", "text", "ad"};
  nlohmann::ordered_json o = {{"kind", kKinds[static_cast<int>(it.kind)]},
                              {"path", it.path},
                              {"rect", {it.rect.x, it.rect.y, it.rect.w, it.rect.h}},
                              {"text", it.text},
                              {"depth", it.depth}};
  if (it.color) o["color"] = colorHex(*it.color);
  if (it.kind == DisplayItem::Kind::Clip) {
    o["class"] = it.className;
    o["drawKind"] = it.drawKind;
    o["frame"] = it.frame;
    o["frames"] = it.frames;
    o["playing"] = it.playing;
    o["progress"] = it.progress;
    o["label"] = it.label;
  }
  if (it.kind == DisplayItem::Kind::Button) o["handlers"] = it.handlers;
  return o;
}

bool tapPath(Stage& stage, AdService* ads, const std::string& path) {
  if (ads && ads->showing()) {
    // While the interstitial covers the screen only its close button answers.
    if (path != "ad/close") return false;
    stage.deliver([&] { ads->closeShown(); });
    return true;
  }
  return stage.tap(path);
}

}  // namespace corv

#include "painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace corv::desktop {
namespace {

// Where Debian's fonts-dejavu-core puts the font, and where other systems tend to.
constexpr const char* kFontDirs[] = {
    "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
    "/usr/local/share/fonts", "/usr/share/fonts/truetype"};

std::string findFont(const char* file) {
  for (const char* d : kFontDirs) {
    std::filesystem::path p = std::filesystem::path(d) / file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

uint8_t red(uint32_t c) { return static_cast<uint8_t>(c >> 16); }
uint8_t green(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t blue(uint32_t c) { return static_cast<uint8_t>(c); }

bool light(uint32_t c) { return 0.2126 * red(c) + 0.7152 * green(c) + 0.0722 * blue(c) > 150; }
uint32_t textOn(uint32_t background) { return light(background) ? 0x1a1a1a : 0xf4f4f4; }

int px(float stageUnits, const View& v) { return std::max(1, static_cast<int>(std::lround(stageUnits * v.scale))); }

View::Pixels inset(View::Pixels r, int dx, int dy) { return {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy}; }

SDL_Rect sdl(View::Pixels r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

double ease01(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return 1 - (1 - x) * (1 - x) * (1 - x);
}

std::string lastSegment(const std::string& path) {
  const size_t s = path.rfind('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

// Frames a toast takes to slide in, and to slide out again at the end of its stretch.
constexpr int kToastSlideFrames = 6;

}  // namespace

Fonts::Fonts() : regular_(findFont("DejaVuSans.ttf")), bold_(findFont("DejaVuSans-Bold.ttf")) {}

Fonts::~Fonts() {
  for (auto& [k, f] : open_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* Fonts::get(int size, bool bold) {
  size = std::clamp(size, 6, 400);
  const bool useBold = bold && !bold_.empty();
  auto key = std::make_pair(size, useBold);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  TTF_Font* f = regular_.empty() ? nullptr : TTF_OpenFont((useBold ? bold_ : regular_).c_str(), size);
  if (f && bold && !useBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
  open_[key] = f;
  return f;
}

Painter::Painter(SDL_Renderer* renderer, const Content& content, Fonts& fonts)
    : r_(renderer), content_(content), fonts_(fonts) {}

Painter::~Painter() {
  for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
  for (auto& [k, c] : shapes_) SDL_DestroyTexture(c.texture);
}

void Painter::fill(View::Pixels r, uint32_t rgb, uint8_t alpha) {
  if (r.w <= 0 || r.h <= 0) return;
  SDL_SetRenderDrawBlendMode(r_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, red(rgb), green(rgb), blue(rgb), alpha);
  const SDL_Rect s = sdl(r);
  SDL_RenderFillRect(r_, &s);
}

// The software renderer blends a texture fastest when it needs no colour or alpha modulation,
// and fills a rectangle faster still: a rounded shape is its straight parts filled and its four
// corners copied from the quarters of a circle made once in its colour.
void Painter::rounded(View::Pixels r, int radius, uint32_t rgb, uint8_t alpha) {
  if (r.w <= 0 || r.h <= 0) return;
  radius = std::clamp(radius, 0, std::min(r.w, r.h) / 2);
  if (radius < 2 || radius > 1024) return fill(r, rgb, alpha);
  const uint64_t key = (static_cast<uint64_t>(radius) << 32) | (static_cast<uint64_t>(rgb & 0xffffffu) << 8) | alpha;
  Cached& c = shapes_[key];
  if (!c.texture) {
    // The circle's coverage as alpha, in the shape's colour.
    const int d = 2 * radius;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return fill(r, rgb, alpha);
    for (int y = 0; y < d; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < d; ++x) {
        const double outside = std::hypot(x + 0.5 - radius, y + 0.5 - radius) - radius;
        const double a = std::clamp(0.5 - outside, 0.0, 1.0) * alpha;
        row[x] = (static_cast<uint32_t>(std::lround(a)) << 24) | (rgb & 0xffffffu);
      }
    }
    c.texture = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (!c.texture) return fill(r, rgb, alpha);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    c.w = c.h = d;
  }
  c.used = paints_;
  // Three bands one above the other: a fill costs the software renderer mostly per row it
  // touches, so each row of the shape is filled once.
  const int k = radius;
  fill({r.x + k, r.y, r.w - 2 * k, k}, rgb, alpha);
  fill({r.x, r.y + k, r.w, r.h - 2 * k}, rgb, alpha);
  fill({r.x + k, r.y + r.h - k, r.w - 2 * k, k}, rgb, alpha);
  const struct {
    int sx, sy, dx, dy;
  } corners[] = {{0, 0, r.x, r.y},
                 {k, 0, r.x + r.w - k, r.y},
                 {0, k, r.x, r.y + r.h - k},
                 {k, k, r.x + r.w - k, r.y + r.h - k}};
  for (const auto& q : corners) {
    const SDL_Rect src{q.sx, q.sy, k, k}, dst{q.dx, q.dy, k, k};
    SDL_RenderCopy(r_, c.texture, &src, &dst);
  }
}

Painter::Cached* Painter::textTexture(const std::string& s, int size, bool bold, int wrap, uint32_t rgb, uint8_t alpha,
                                      std::optional<uint32_t> onto) {
  std::string key = s;
  key += '\x1f';
  key += std::to_string(size) + (bold ? "b" : "r") + std::to_string(wrap) + ':' + std::to_string(rgb & 0xffffffu) + ':' +
         std::to_string(alpha) + (onto ? "on" + std::to_string(*onto & 0xffffffu) : "");
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.used = paints_;
    return it->second.texture ? &it->second : nullptr;
  }
  Cached c;
  c.used = paints_;
  if (TTF_Font* f = fonts_.get(size, bold)) {
    // Rendered in its colour, with any transparency made part of it, so drawing it is a plain blend.
    const SDL_Color colour{red(rgb), green(rgb), blue(rgb), 255};
    SDL_Surface* surf = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), colour, static_cast<Uint32>(wrap))
                                 : TTF_RenderUTF8_Blended(f, s.c_str(), colour);
    if (surf && alpha != 255 && surf->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surf) == 0) {
      for (int y = 0; y < surf->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
        for (int x = 0; x < surf->w; ++x)
          row[x] = ((((row[x] >> 24) * alpha + 127) / 255) << 24) | (row[x] & 0xffffffu);
      }
      SDL_UnlockSurface(surf);
    }
    // On a known solid colour the text is blended once, here, and then drawn as a plain copy.
    const bool opaque = onto && surf && surf->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surf) == 0;
    if (opaque) {
      const uint32_t bg = *onto;
      for (int y = 0; y < surf->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
        for (int x = 0; x < surf->w; ++x) {
          const uint32_t a = row[x] >> 24, p = row[x];
          auto mix = [&](int shift) { return ((((p >> shift) & 0xff) * a + ((bg >> shift) & 0xff) * (255 - a) + 127) / 255) << shift; };
          row[x] = 0xff000000u | mix(16) | mix(8) | mix(0);
        }
      }
      SDL_UnlockSurface(surf);
    }
    if (surf) {
      c.texture = SDL_CreateTextureFromSurface(r_, surf);
      c.w = surf->w;
      c.h = surf->h;
      SDL_FreeSurface(surf);
      if (c.texture) SDL_SetTextureBlendMode(c.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
  }
  auto& stored = texts_[key] = c;
  return stored.texture ? &stored : nullptr;
}

int Painter::fitSize(const std::string& s, int size, bool bold, int width, int minPx) {
  TTF_Font* f = fonts_.get(size, bold);
  int w = 0, h = 0;
  if (!f || width <= 0 || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0 || w <= width) return size;
  return std::max(minPx, size * width / w);
}

View::Pixels Painter::text(const std::string& s, int size, bool bold, uint32_t rgb, View::Pixels box, bool top,
                           bool shadow, std::optional<uint32_t> onto, View::Pixels within) {
  if (s.empty() || box.w <= 0) return {};
  const int wrap = std::max(1, box.w);
  Cached* c = textTexture(s, size, bold, wrap, rgb, 255, onto);
  if (!c) return {};
  View::Pixels at{box.x + (box.w - c->w) / 2, top ? box.y : box.y + (box.h - c->h) / 2, c->w, c->h};
  // The solid colour lies under the text only inside `within`; text that spills out is blended.
  if (onto && !(at.x >= within.x && at.y >= within.y && at.x + at.w <= within.x + within.w &&
                at.y + at.h <= within.y + within.h)) {
    c = textTexture(s, size, bold, wrap, rgb, 255);
    if (!c) return {};
  }
  if (shadow) {
    if (Cached* sh = textTexture(s, size, bold, std::max(1, box.w), 0x000000, 150)) {
      const int off = std::max(1, size / 18);
      const SDL_Rect d{at.x + off, at.y + off, sh->w, sh->h};
      SDL_RenderCopy(r_, sh->texture, nullptr, &d);
    }
  }
  const SDL_Rect d = sdl(at);
  SDL_RenderCopy(r_, c->texture, nullptr, &d);
  return at;
}

void Painter::clip(const DisplayItem& it, const PaintInput& in, Painted& out) {
  const View& v = in.view;
  const View::Pixels area = v.toPixels(it.rect);
  out.area = area;
  const bool panel = it.drawKind == "panel" || it.drawKind == "prop" || it.drawKind == "icon";
  if (it.color) {
    if (panel) rounded(area, px(10, v), *it.color);
    else fill(area, *it.color);
    out.fill = it.color;
  }
  if (!it.text.empty()) {
    const float h = it.rect.h, w = it.rect.w;
    const int size = px(std::clamp(std::min(h * 0.07f, w * 0.05f), 15.0f, 38.0f), v);
    const View::Pixels box = inset(area, px(16, v), 0);
    // Small clips centre their caption; screens keep it near the top, clear of their buttons.
    const bool small = h <= 140;
    const View::Pixels place = small ? box : View::Pixels{box.x, area.y + px(std::max(16.0f, h * 0.1f), v), box.w, area.h};
    // Drawn right after the clip's own fill, the caption lies on its colour wherever it is inside.
    out.textArea = text(it.text, size, !small, it.color ? textOn(*it.color) : 0xf4f4f4, place, !small, !it.color,
                        it.color, area);
  }
  if (it.progress && it.frames > 0) {
    const int thick = std::max(2, px(4, v));
    const View::Pixels track{area.x, area.y + area.h - thick, area.w, thick};
    fill(track, 0xffffff, 40);
    const int done = static_cast<int>(std::lround(static_cast<double>(area.w) * std::clamp(it.frame, 0, it.frames) / it.frames));
    fill({track.x, track.y, done, thick}, 0xffffff, 150);
  }
}

void Painter::banner(const DisplayItem& it, const PaintInput& in, Painted& out) {
  if (it.text.empty() && !it.color) return;  // idle between medals
  const View& v = in.view;
  // The toast follows the caption stretch it shows: in over its first frames, out over its last.
  double slide = 1;
  if (const ClipClass* cls = content_.find(it.className)) {
    if (const CaptionDef* cap = cls->captionAt(Frame{it.frame})) {
      const int in0 = it.frame - cap->from.value + 1, out0 = cap->to.value - it.frame + 1;
      slide = ease01(static_cast<double>(std::min(in0, out0)) / kToastSlideFrames);
    }
  }
  Rect r = it.rect;
  r.y -= static_cast<float>((1 - slide) * (it.rect.y + it.rect.h + 16));
  const View::Pixels area = v.toPixels(r);
  const uint32_t colour = it.color.value_or(palette::kBanner);
  const int radius = px(std::min(18.0f, it.rect.h * 0.35f), v);
  rounded({area.x + px(3, v), area.y + px(5, v), area.w, area.h}, radius, 0x000000, 110);
  rounded(area, radius, colour);
  out.area = area;
  out.fill = colour;
  if (!it.text.empty()) {
    const std::string s = "\u2605 " + it.text;
    const View::Pixels box = inset(area, px(14, v), px(4, v));
    int size = px(std::clamp(it.rect.h * 0.3f, 13.0f, 26.0f), v);
    size = fitSize(s, size, true, box.w * 2, std::max(8, size * 2 / 3));
    out.textArea = text(s, size, true, textOn(colour), box);
  }
}

void Painter::button(const DisplayItem& it, const PaintInput& in, Painted& out) {
  const View& v = in.view;
  const View::Pixels area = v.toPixels(it.rect);
  const bool pressed = !in.pressed.empty() && in.pressed == it.path;
  const bool hovered = !pressed && !in.hovered.empty() && in.hovered == it.path;
  const int radius = px(std::min(18.0f, it.rect.h * 0.3f), v);
  const int lift = std::max(1, px(4, v));
  // The face sits on a darker edge; pressed, it sinks onto it.
  const View::Pixels face{area.x, area.y + (pressed ? lift : 0), area.w, area.h - lift};
  const View::Pixels edge{area.x, area.y + lift, area.w, area.h - lift};
  if (pressed) {
    rounded(edge, radius, palette::kButtonEdge);
  } else {
    // Above the face's lower corners the face hides the edge; rows not drawn cost nothing.
    const int k = std::clamp(radius, 0, std::min(face.w, face.h) / 2);
    const int top = face.y + face.h - k;
    SDL_Rect shows{area.x, top, area.w, area.y + area.h - top}, clipped;
    if (SDL_IntersectRect(&shows, &stageClip_, &clipped)) {
      SDL_RenderSetClipRect(r_, &clipped);
      rounded(edge, radius, palette::kButtonEdge);
      SDL_RenderSetClipRect(r_, &stageClip_);
    }
  }
  const uint32_t colour = pressed ? palette::kButtonPressed : hovered ? palette::kButtonHover : palette::kButton;
  rounded(face, radius, colour);
  out.area = face;
  out.fill = colour;
  if (!it.text.empty()) {
    const View::Pixels box = inset(face, px(10, v), 0);
    int size = px(std::clamp(it.rect.h * 0.36f, 13.0f, 30.0f), v);
    size = fitSize(it.text, size, true, box.w, std::max(8, px(12, v)));
    out.textArea = text(it.text, size, true, palette::kButtonText, box);
  }
}

void Painter::field(const DisplayItem& it, const PaintInput& in, Painted& out) {
  const View& v = in.view;
  const View::Pixels area = v.toPixels(it.rect);
  out.area = area;
  rounded(area, px(8, v), 0xffffff, 28);
  if (!it.text.empty()) {
    const int size = px(std::clamp(it.rect.h * 0.5f, 14.0f, 48.0f), v);
    out.textArea = text(it.text, fitSize(it.text, size, false, area.w - px(12, v), std::max(8, size / 2)), false,
                        0xf4f4f4, inset(area, px(6, v), 0), false, true);
  }
}

void Painter::ad(const DisplayItem& it, const PaintInput& in, Painted& out) {
  const View& v = in.view;
  const View::Pixels area = v.toPixels(it.rect);
  const uint32_t colour = it.color.value_or(0x202830);
  fill(area, colour);
  out.area = area;
  out.fill = colour;
  text("Advertisement", px(16, v), false, 0x9aa4b0, {area.x + px(20, v), area.y + px(30, v), px(200, v), px(30, v)});
  out.textArea = text(it.text, px(34, v), true, textOn(colour), inset(area, px(80, v), px(120, v)));
}

void Painter::overlay(const PaintInput& in) {
  SDL_RenderSetClipRect(r_, nullptr);
  const int size = std::max(8, static_cast<int>(std::lround(12 * in.pixelRatio)));
  const int line = size + size / 3;
  // Frame numbers change every frame, so a tag is drawn in pieces: each run of other characters
  // and each digit is a texture of its own, and a new number renders no new text.
  auto tag = [&](const std::string& s, int x, int y, uint32_t rgb) {
    std::vector<Cached*> pieces;
    int w = 0, h = 0;
    for (size_t i = 0; i < s.size();) {
      const bool digit = std::isdigit(static_cast<unsigned char>(s[i])) != 0;
      size_t j = i + 1;
      while (!digit && j < s.size() && !std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      if (Cached* c = textTexture(s.substr(i, j - i), size, false, 0, rgb, 255)) {
        pieces.push_back(c);
        w += c->w;
        h = std::max(h, c->h);
      }
      i = j;
    }
    if (pieces.empty()) return;
    fill({x, y, w + 6, h + 2}, 0x000000, 170);
    int cx = x + 3;
    for (Cached* c : pieces) {
      const SDL_Rect d{cx, y + 1, c->w, c->h};
      SDL_RenderCopy(r_, c->texture, nullptr, &d);
      cx += c->w;
    }
  };
  for (size_t i = 0; i < in.list->items.size(); ++i) {
    const DisplayItem& it = in.list->items[i];
    const View::Pixels a = painted_[i].area.value_or(in.view.toPixels(it.rect));
    uint32_t colour = 0xffffff;
    std::string s;
    int row = 0;
    switch (it.kind) {
      case DisplayItem::Kind::Clip:
        colour = 0x4dd0e1;
        s = it.className + (it.label.empty() ? "" : " \u201c" + it.label + "\u201d") + "  " + std::to_string(it.frame) +
            "/" + std::to_string(it.frames) + (it.playing ? " \u25b6" : " \u25a0");
        row = it.depth;
        break;
      case DisplayItem::Kind::Button: {
        colour = 0xff6fe0;
        std::string hs;
        for (const auto& h : it.handlers) hs += (hs.empty() ? "" : ", ") + h;
        s = lastSegment(it.path) + ": " + (hs.empty() ? "no handlers" : hs);
        break;
      }
      case DisplayItem::Kind::Text:
        colour = 0xffe14d;
        s = lastSegment(it.path) + ": \u201c" + it.text + "\u201d";
        break;
      case DisplayItem::Kind::Ad:
        s = "house ad";
        break;
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, red(colour), green(colour), blue(colour), 255);
    const SDL_Rect outline = sdl(a);
    SDL_RenderDrawRect(r_, &outline);
    tag(s, a.x + 2, a.y + 2 + row * line, colour);
  }
  // The header sits at the bottom left, clear of the tags of clips that fill the stage.
  int y = in.targetH - 4 - line * static_cast<int>(in.overlayHeader.size());
  for (const auto& h : in.overlayHeader) {
    tag(h, 4, y, 0xffffff);
    y += line;
  }
}

void Painter::evict() {
  // Captions change as the story plays; keep what was drawn lately and let the rest go.
  constexpr uint64_t kKeepPaints = 240;
  auto stale = [&](const auto& kv) {
    if (paints_ - kv.second.used <= kKeepPaints) return false;
    if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
    return true;
  };
  if (texts_.size() > 256) std::erase_if(texts_, stale);
  if (shapes_.size() > 64) std::erase_if(shapes_, stale);
}

void Painter::paint(const PaintInput& in) {
  ++paints_;
  const DisplayList& dl = *in.list;
  painted_.assign(dl.items.size(), Painted{});
  SDL_RenderSetClipRect(r_, nullptr);
  const View::Pixels stage = in.view.toPixels(Rect{0, 0, dl.width, dl.height});
  // Bars around the stage only: filling whole screens is most of a frame's cost in software.
  fill({0, 0, in.targetW, stage.y}, palette::kBars);
  fill({0, stage.y + stage.h, in.targetW, in.targetH - stage.y - stage.h}, palette::kBars);
  fill({0, stage.y, stage.x, stage.h}, palette::kBars);
  fill({stage.x + stage.w, stage.y, in.targetW - stage.x - stage.w, stage.h}, palette::kBars);
  // Whatever lies below the topmost clip that fills the whole stage with its colour is hidden.
  size_t first = 0;
  bool covered = false;
  for (size_t i = 0; i < dl.items.size(); ++i) {
    const DisplayItem& it = dl.items[i];
    const bool panel = it.drawKind == "panel" || it.drawKind == "prop" || it.drawKind == "icon" || it.drawKind == "banner";
    if (it.kind == DisplayItem::Kind::Ad ||
        (it.kind == DisplayItem::Kind::Clip && it.color && !panel && it.rect.x <= 0 && it.rect.y <= 0 &&
         it.rect.x + it.rect.w >= dl.width && it.rect.y + it.rect.h >= dl.height)) {
      first = i;
      covered = true;
    }
  }
  if (!covered) fill(stage, palette::kStage);
  stageClip_ = sdl(stage);
  SDL_RenderSetClipRect(r_, &stageClip_);
  for (size_t i = first; i < dl.items.size(); ++i) {
    const DisplayItem& it = dl.items[i];
    switch (it.kind) {
      case DisplayItem::Kind::Clip:
        if (it.drawKind == "banner") banner(it, in, painted_[i]);
        else clip(it, in, painted_[i]);
        break;
      case DisplayItem::Kind::Button: button(it, in, painted_[i]); break;
      case DisplayItem::Kind::Text: field(it, in, painted_[i]); break;
      case DisplayItem::Kind::Ad: ad(it, in, painted_[i]); break;
    }
  }
  if (in.overlay) overlay(in);
  SDL_RenderSetClipRect(r_, nullptr);
  evict();
}

}  // namespace corv::desktop

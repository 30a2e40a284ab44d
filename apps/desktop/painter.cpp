#include "painter.h"

#include <SDL_image.h>
#include <fontconfig/fontconfig.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstring>
#include <regex>
#include <span>

#include "platform/font_metrics.h"
#include "platform/runtime.h"

namespace corv::desktop {
namespace {

uint8_t red(uint32_t c) { return static_cast<uint8_t>(c >> 16); }
uint8_t green(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t blue(uint32_t c) { return static_cast<uint8_t>(c); }

bool light(uint32_t c) { return 0.2126 * red(c) + 0.7152 * green(c) + 0.0722 * blue(c) > 150; }
uint32_t textOn(uint32_t background) { return light(background) ? 0x1a1a1a : 0xf4f4f4; }

int px(float stageUnits, const View& v) { return std::max(1, static_cast<int>(std::lround(stageUnits * v.scale))); }

SDL_Rect sdl(View::Pixels r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

View::Pixels unite(const std::optional<View::Pixels>& a, View::Pixels b) {
  if (!a) return b;
  const int x0 = std::min(a->x, b.x), y0 = std::min(a->y, b.y);
  const int x1 = std::max(a->x + a->w, b.x + b.w), y1 = std::max(a->y + a->h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Where a line's baseline sits below the top of its line box, in ems: the caption font's ascent
// and descent centred in the line height, as every front end places it.
constexpr float kBaselineEm =
    (kLineHeight - static_cast<float>(font::kAscent - font::kDescent) / font::kUnitsPerEm) / 2 +
    static_cast<float>(font::kAscent) / font::kUnitsPerEm;

bool panelKind(const ClipClass* cls) {
  return cls && (cls->kind == "panel" || cls->kind == "prop" || cls->kind == "icon" || cls->kind == "banner");
}

bool contains(std::string_view hay, std::string_view needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != hay.end();
}

// The scale of a drawn box per unit, each way, from a matrix.
float scaleX(const Affine& m) { return std::hypot(m.a, m.b); }
float scaleY(const Affine& m) { return std::hypot(m.c, m.d); }

// A texture's pixels as SDL's software renderer hands them out.
struct Texels {
  const uint32_t* p;
  int pitch, w, h;  // pitch in pixels
  const uint32_t* row(int y) const { return p + static_cast<ptrdiff_t>(y) * pitch; }
};

// A texture scaled into a box of width × height, nearest sampled with SDL's own 16.16 steps from
// the box's corner, so it lands as SDL's scaled copies do: the texel for the box's pixel (i, j).
struct Nearest {
  Texels t;
  uint64_t incx, incy;
  Nearest(const Texels& t, int width, int height)
      : t(t),
        incx((static_cast<uint64_t>(t.w) << 16) / static_cast<uint64_t>(width)),
        incy((static_cast<uint64_t>(t.h) << 16) / static_cast<uint64_t>(height)) {}
  // The n texels of row j from column i.
  void sample(int i, int j, int n, uint32_t* out) const {
    const uint32_t* s =
        t.row(static_cast<int>(std::min<uint64_t>((static_cast<uint64_t>(j) * incy + incy / 2) >> 16, t.h - 1)));
    uint64_t pos = static_cast<uint64_t>(i) * incx + incx / 2;
#pragma GCC unroll 4
    for (int k = 0; k < n; ++k, pos += incx) out[k] = s[std::min<uint64_t>(pos >> 16, t.w - 1)];
  }
};

}  // namespace

std::optional<FontMatch> matchFont(const char* pattern) {
  if (!FcInit()) return std::nullopt;
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!p) return std::nullopt;
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!m) return std::nullopt;
  std::optional<FontMatch> out;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) {
    out = FontMatch{reinterpret_cast<const char*>(file), ""};
    if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch && family)
      out->family = reinterpret_cast<const char*>(family);
  }
  FcPatternDestroy(m);
  return out;
}

namespace {
// fontconfig's configuration is one for the process: made by the first Fonts, let go with the last.
int gFontUsers = 0;
}  // namespace

Fonts::Fonts() {
  ++gFontUsers;
  // fontconfig always answers with some font: take it only when it is the family asked for.
  if (auto m = matchFont("Comic Neue:bold"); m && contains(m->family, "Comic Neue")) {
    path_ = m->file;
    caption_ = true;
  } else if (auto d = matchFont("DejaVu Sans:bold"); d && contains(d->family, "DejaVu")) {
    path_ = d->file;
  }
}

Fonts::~Fonts() {
  for (auto& [k, f] : open_)
    if (f) TTF_CloseFont(f);
  if (--gFontUsers == 0) FcFini();
}

TTF_Font* Fonts::get(int size) {
  size = std::clamp(size, 4, 400);
  auto it = open_.find(size);
  if (it != open_.end()) return it->second;
  TTF_Font* f = path_.empty() ? nullptr : TTF_OpenFont(path_.c_str(), size);
  if (f) {
    // The library measured its lines by plain advance widths: no kerning, no snapping of them.
    TTF_SetFontKerning(f, 0);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
  }
  open_[size] = f;
  return f;
}

// ---- pieces

constexpr float kSharpFrom = 1.99f;  // target pixels a stage unit

std::string withBoxFractionsAsPercent(std::string_view svg) {
  // In a gradient measured on its shape's box (the default), a plain number is a fraction of the
  // box, as browsers draw it; SDL_image's rasteriser takes it for user units, so such numbers are
  // given to it as percentages.
  static const std::regex kTag(R"(<(linear|radial)Gradient\b[^>]*>)");
  static const std::regex kAttr(R"((\s(?:x1|y1|x2|y2|cx|cy|fx|fy|r)\s*=\s*)(["'])\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*\2)");
  std::string out;
  out.reserve(svg.size() + 32);
  auto begin = svg.begin();
  for (std::cregex_iterator it(svg.data(), svg.data() + svg.size(), kTag), end; it != end; ++it) {
    const auto& m = *it;
    out.append(begin, svg.begin() + m.position(0));
    std::string tag = m.str(0);
    if (tag.find("userSpaceOnUse") == std::string::npos) {
      std::string fixed;
      auto from = tag.cbegin();
      for (std::sregex_iterator a(tag.cbegin(), tag.cend(), kAttr), e; a != e; ++a) {
        fixed.append(from, tag.cbegin() + a->position(0));
        char pct[32];
        std::snprintf(pct, sizeof pct, "%g%%", std::stod((*a)[3].str()) * 100);
        fixed += (*a)[1].str() + (*a)[2].str() + pct + (*a)[2].str();
        from = tag.cbegin() + a->position(0) + a->length(0);
      }
      fixed.append(from, tag.cend());
      tag = std::move(fixed);
    }
    out += tag;
    begin = svg.begin() + m.position(0) + m.length(0);
  }
  out.append(begin, svg.end());
  return out;
}

bool isSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return r && SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

// For SDL's software renderer a texture of 32-bit pixels, see-through (ARGB) or solid (RGB), is a
// streaming one, whose pixels it hands back: what is copied of it onto the renderer's surface is
// then drawn by hand (see Painter::throughMap). Null for any other.
SDL_Texture* handTexture(SDL_Renderer* r, SDL_Surface* s) {
  const Uint32 format = s->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
  if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  if (t && format == SDL_PIXELFORMAT_ARGB8888) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

PieceCache::PieceCache(SDL_Renderer* r, size_t budgetBytes) : r_(r), budget_(budgetBytes), software_(isSoftware(r)) {}

void PieceCache::retire(SDL_Texture* t) {
  if (t) gone_.push_back(t);
}

PieceCache::~PieceCache() {
  for (SDL_Texture* t : gone_) SDL_DestroyTexture(t);
  for (auto& [k, c] : sized_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& e : entries_) SDL_DestroyTexture(e.raster.texture);
}

void PieceCache::dropSized(SDL_Texture* source) {
  if (!source) return;
  std::erase_if(sized_, [&](const auto& kv) {
    if (kv.first.source != source) return false;
    retire(kv.second.texture);
    bytes_ -= kv.second.bytes;
    sizedBytes_ -= kv.second.bytes;
    return true;
  });
}

void PieceCache::trimSized(uint64_t paint) {
  // Sizes asked for once and not again, and copies not drawn for a while, go; then the least
  // recently drawn while copies take more than their share.
  constexpr uint64_t kKeepPaints = 240;
  auto drop = [&](std::unordered_map<SizedKey, Sized, SizedHash>::iterator it) {
    if (it->second.texture) retire(it->second.texture);
    bytes_ -= it->second.bytes;
    sizedBytes_ -= it->second.bytes;
    return sized_.erase(it);
  };
  for (auto it = sized_.begin(); it != sized_.end();) {
    const uint64_t age = paint - it->second.last;
    if ((!it->second.made() && age > 1) || age > kKeepPaints) it = drop(it);
    else ++it;
  }
  while (sizedBytes_ > budget_ / 4 && !sized_.empty()) {
    auto oldest = sized_.begin();
    for (auto it = sized_.begin(); it != sized_.end(); ++it)
      if (it->second.made() && (!oldest->second.made() || it->second.last < oldest->second.last)) oldest = it;
    if (!oldest->second.made()) break;
    drop(oldest);
  }
}

PieceCache::Sized* PieceCache::held(const SizedKey& key, uint64_t paint) {
  auto it = sized_.find(key);
  if (it == sized_.end()) {
    if (sized_.size() > 512) trimSized(paint);
    sized_[key].last = paint;
    return nullptr;
  }
  Sized& c = it->second;
  const uint64_t before = c.last;
  c.last = paint;
  // Not drawn so the paint before: perhaps still moving.
  return c.made() || before + 1 == paint ? &c : nullptr;
}

void PieceCache::account(Sized& c, size_t bytes, uint64_t paint) {
  c.bytes = bytes + 64;
  bytes_ += c.bytes;
  sizedBytes_ += c.bytes;
  trimSized(paint);
}

const uint32_t* PieceCache::sampled(SDL_Texture* source, const uint32_t* texels, int pitch, int tw, int th, int w,
                                    int h, uint64_t paint) {
  if (!source || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  const SizedKey key{source, w, h, kSampled};
  Sized* c = held(key, paint);
  if (!c) return nullptr;
  if (c->texels.empty()) {
    c->texels.resize(static_cast<size_t>(w) * h);
    const Nearest near(Texels{texels, pitch, tw, th}, w, h);
    for (int j = 0; j < h; ++j) near.sample(0, j, w, c->texels.data() + static_cast<ptrdiff_t>(j) * w);
    account(*c, c->texels.size() * 4, paint);
  }
  const auto it = sized_.find(key);
  return it != sized_.end() && !it->second.texels.empty() ? it->second.texels.data() : nullptr;
}

SDL_Texture* PieceCache::sized(const Raster& r, int w, int h, int flip, uint64_t paint) {
  if (!r.texture || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  const SizedKey key{r.texture, w, h, flip};
  Sized* entry = held(key, paint);
  if (!entry) return nullptr;
  Sized& c = *entry;
  if (c.texture) return c.texture;
  // Scaled by the renderer itself, as it would scale the raster on the target, so the copy
  // holds the very pixels a scaled draw would blend.
  SDL_Texture* t = SDL_CreateTexture(r_, r.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_Texture* before = SDL_GetRenderTarget(r_);
  if (SDL_SetRenderTarget(r_, t) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_BlendMode mode;
  uint8_t alpha;
  SDL_GetTextureBlendMode(r.texture, &mode);
  SDL_GetTextureAlphaMod(r.texture, &alpha);
  SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(r.texture, 255);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderClear(r_);
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderCopyEx(r_, r.texture, nullptr, &all, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetRenderTarget(r_, before);
  SDL_SetTextureBlendMode(r.texture, mode);
  SDL_SetTextureAlphaMod(r.texture, alpha);
  c.texture = t;
  account(c, static_cast<size_t>(w) * h * 4, paint);
  return sized_.count(key) ? t : nullptr;
}

int PieceCache::step(float ppu) {
  if (!(ppu > 0)) return -64;
  // Rounded up, so a piece is never drawn larger than it was rasterised.
  return static_cast<int>(std::ceil(4 * std::log2(ppu) - 1e-3));
}

float PieceCache::stepScale(int s) { return std::exp2(static_cast<float>(s) / 4); }

PieceCache::Key PieceCache::keyOf(const ArtPiece& piece, float w, float h, int step) const {
  const float q = unit_ * stepScale(step);
  const float pw = std::max(piece.width, 1.f), ph = std::max(piece.height, 1.f);
  // The piece keeps its own shape when it is rasterised; enough pixels for the drawn box both ways.
  float k = std::max(w * q / pw, h * q / ph);
  constexpr float kMaxSide = 4096;
  k = std::min({k, kMaxSide / pw, kMaxSide / ph});
  uint32_t unitBits;
  std::memcpy(&unitBits, &unit_, sizeof unitBits);
  return Key{piece.index, step, unitBits, std::max(1, static_cast<int>(std::ceil(pw * k - 1e-3f))),
             std::max(1, static_cast<int>(std::ceil(ph * k - 1e-3f)))};
}

bool PieceCache::has(const ArtPiece& piece, float w, float h, int step) const {
  return index_.count(keyOf(piece, w, h, step)) != 0;
}

void PieceCache::evictFor(size_t bytes) {
  while (!entries_.empty() && bytes_ + bytes > budget_) {
    Entry& e = entries_.back();
    dropSized(e.raster.texture);
    retire(e.raster.texture);
    bytes_ -= e.bytes;
    index_.erase(e.key);
    byTexture_.erase(e.raster.texture);
    entries_.pop_back();
  }
}

const PieceCache::Raster* PieceCache::get(const ArtPiece& piece, float w, float h, int step) {
  const Key key = keyOf(piece, w, h, step);
  if (auto it = index_.find(key); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->raster.texture ? &it->second->raster : nullptr;
  }
  const auto t0 = std::chrono::steady_clock::now();
  Entry e;
  e.key = key;
  if (!piece.svg.empty()) {
    const std::string svg = withBoxFractionsAsPercent(piece.svg);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, key.w, key.h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (s) {
      // A piece with no see-through pixel (a background) is copied instead of blended; drawn by
      // hand, a see-through one is drawn only within the box of its pixels that are not clear
      // (the margins of its picture).
      SDL_Rect visible{0, 0, s->w, s->h};
      bool opaque = SDL_ISPIXELFORMAT_ALPHA(s->format->format) && SDL_LockSurface(s) == 0;
      if (opaque) {
        const uint32_t amask = s->format->Amask;
        int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
        for (int y = 0; y < s->h; ++y) {
          const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
          for (int x = 0; x < s->w && opaque; ++x) opaque = (row[x] & amask) == amask;
          int first = 0, last = s->w;
          while (first < s->w && !(row[first] & amask)) ++first;
          while (last > first && !(row[last - 1] & amask)) --last;
          if (first == last) continue;
          x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y + 1;
        }
        visible = x0 < x1 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
        SDL_UnlockSurface(s);
      }
      // Without its alpha channel a solid piece is in the window's own 32-bit layout, which SDL
      // copies row by row instead of converting pixel by pixel.
      if (opaque) {
        if (SDL_Surface* solid = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0)) {
          SDL_FreeSurface(s);
          s = solid;
        }
      }
      // For SDL's software renderer a see-through piece is in the ARGB layout (the RGBA that
      // SDL_image gives is blended pixel by pixel), and every piece is in a texture drawn by hand.
      if (!opaque && software_) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
          SDL_FreeSurface(s);
          s = argb;
        }
      }
      if (software_) e.raster.texture = handTexture(r_, s);
      if (!e.raster.texture) e.raster.texture = SDL_CreateTextureFromSurface(r_, s);
      e.raster.w = s->w;
      e.raster.h = s->h;
      e.raster.opaque = opaque;
      e.raster.visible = visible;
      SDL_FreeSurface(s);
      // Smoothed where a pixel is a stage unit or more; from two pixels a unit (a full-HD window)
      // the edges are already finer than the eye sees, and SDL turns a smoothed piece three times
      // slower (a turned title logo: 10 ms against 3).
      if (e.raster.texture)
        SDL_SetTextureScaleMode(e.raster.texture, unit_ < kSharpFrom ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
  }
  // A piece that cannot be drawn is remembered as such, so it is not tried again every frame.
  e.bytes = static_cast<size_t>(e.raster.w) * e.raster.h * 4 + 64;
  evictFor(e.bytes);
  bytes_ += e.bytes;
  entries_.push_front(e);
  index_[key] = entries_.begin();
  if (e.raster.texture) byTexture_[e.raster.texture] = &entries_.front().raster;
  ++rasterised_;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  rasterMs_ += ms;
  slowestMs_ = std::max(slowestMs_, ms);
  return entries_.front().raster.texture ? &entries_.front().raster : nullptr;
}

// ---- the painter

Painter::Painter(SDL_Renderer* renderer, Fonts& fonts, size_t budgetBytes)
    : r_(renderer), fonts_(fonts), pieces_(renderer, budgetBytes), software_(isSoftware(renderer)) {}

Painter::~Painter() {
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (settled_) SDL_FreeSurface(settled_);
  for (SDL_Texture* t : graveyard_) SDL_DestroyTexture(t);
  for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
  for (auto& [k, c] : shapes_) SDL_DestroyTexture(c.texture);
}

namespace {

// The range of scales a track (and what hangs from it) is drawn at, as the keys move it: eased
// values stay between their keys, so the keys' own values bound them.
void scaleRange(const ArtTrack& t, float& lo, float& hi) {
  auto mag = [](const ArtPose& p) { return std::max(std::fabs(p.sx), std::fabs(p.sy)); };
  lo = hi = mag(t.base);
  for (const auto& k : t.keys) {
    lo = std::min(lo, mag(k.v));
    hi = std::max(hi, mag(k.v));
  }
}

template <typename F>
void eachPiece(const ArtTrack& t, float lo, float hi, const F& f) {
  float tlo, thi;
  scaleRange(t, tlo, thi);
  lo *= tlo;
  hi *= thi;
  if (t.piece) f(*t.piece, t.w, t.h, lo, hi);
  for (const ArtPiece* s : t.swaps)
    if (s) f(*s, t.w, t.h, lo, hi);
  for (const auto& p : t.parts) eachPiece(p, lo, hi, f);
  if (t.kind == ArtTrack::Kind::Rig && t.rig)
    for (const auto& p : t.rig->parts) eachPiece(p, lo, hi, f);
}

}  // namespace

void Painter::prepare(const ClipClass& cls, const View& view) { prepareFrames(cls, 1, std::max(1, cls.frames), view); }

void Painter::prepareFrames(const ClipClass& cls, int32_t from, int32_t to, const View& view, bool ahead) {
  pieces_.setUnit(view.scale);
  int32_t need = from;
  auto make = [&](const ArtPiece& p, float w, float h, float lo, float hi) {
    // At most 16 steps (four octaves) down from the largest: a piece that grows from nothing (a
    // twinkling star, scale 0 at a key) is drawn at those sizes, not at the tiniest.
    constexpr int kSteps = 16;
    const int s1 = PieceCache::step(hi), s0 = std::max(PieceCache::step(lo), s1 - kSteps + 1);
    for (int s = s0; s <= s1; ++s) {
      if (!ahead) pieces_.get(p, w, h, s);
      else if (!pieces_.has(p, w, h, s)) ahead_.push_back(Job{&cls, &p, w, h, s, need});
    }
  };
  for (const auto& t : cls.art) {
    if (t.to.value < from || t.from.value > to) continue;
    need = std::max(from, t.from.value);
    eachPiece(t, 1, 1, make);
  }
  for (const auto& b : cls.buttons) {
    if (!b.picture || b.to.value < from || b.from.value > to) continue;
    need = std::max(from, b.from.value);
    const float k = std::min(b.pictureBox.w / b.picture->width, b.pictureBox.h / b.picture->height);
    make(*b.picture, b.picture->width, b.picture->height, k, k);
  }
  if (ahead)
    std::stable_sort(ahead_.begin(), ahead_.end(), [](const Job& a, const Job& b) { return a.need < b.need; });
}

namespace {
// A class with more frames than this is prepared a window at a time: the story's own timeline
// holds the art of every screen, which at a full-HD size is more than the cache may hold.
constexpr int32_t kWholeClassFrames = 480;
constexpr int32_t kAheadFrames = 48;  // two seconds: made a few pieces a paint before they show
constexpr double kAheadMs = 2;        // what a paint spends on pieces not yet needed
}  // namespace

void Painter::prepareList(const DisplayList& dl, const View& v) {
  for (const DisplayItem& it : dl.items) {
    if (it.kind != DisplayItem::Kind::Clip || !it.cls) continue;
    const ClipClass& cls = *it.cls;
    if (cls.frames <= kWholeClassFrames) {
      if (prepared_.insert(&cls).second) prepare(cls, v);
      continue;
    }
    Window& w = windows_[&cls];
    const int32_t f = it.frame;
    if (f < w.from || f > w.to) {
      // Come to, or jumped to (a new screen): the window is made now, as a class's first
      // appearance is, so the frames that follow make nothing.
      std::erase_if(ahead_, [&](const Job& j) { return j.cls == &cls; });
      prepareFrames(cls, f, f + kAheadFrames, v);
      w = {f, f + kAheadFrames};
    } else if (f + kAheadFrames / 2 > w.to) {
      prepareFrames(cls, w.to + 1, f + kAheadFrames, v, true);
      w.to = f + kAheadFrames;
    }
  }
}

void Painter::drainAhead(const DisplayList& dl) {
  if (ahead_.empty()) return;
  // Each queued class's frame now: a job whose frame has come is made whatever it costs.
  auto frameOf = [&](const ClipClass* c) {
    for (const DisplayItem& it : dl.items)
      if (it.kind == DisplayItem::Kind::Clip && it.cls == c) return it.frame;
    return INT32_MAX;
  };
  const auto t0 = std::chrono::steady_clock::now();
  size_t done = 0;
  for (; done < ahead_.size(); ++done) {
    const Job& j = ahead_[done];
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ms >= kAheadMs && j.need > frameOf(j.cls) + 1) break;
    pieces_.get(*j.piece, j.w, j.h, j.step);
  }
  ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(done));
}

// ---- recording and replaying a paint's operations

Painter::Box Painter::Box::operator|(const Box& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Painter::Box Painter::Box::operator&(const Box& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

namespace {

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }
uint64_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

uint64_t hashOf(int x0, int y0, int x1, int y1, uint64_t h) {
  h = mix(h, static_cast<uint32_t>(x0) | static_cast<uint64_t>(static_cast<uint32_t>(y0)) << 32);
  return mix(h, static_cast<uint32_t>(x1) | static_cast<uint64_t>(static_cast<uint32_t>(y1)) << 32);
}

}  // namespace

void Painter::begin(bool staged) {
  Group g;
  g.first = static_cast<uint32_t>(ops_.size());
  g.staged = staged;
  groups_.push_back(g);
}

void Painter::end() {
  Group& g = groups_.back();
  g.count = static_cast<uint32_t>(ops_.size()) - g.first;
  uint64_t h = 0xcbf29ce484222325ull ^ g.staged;
  for (uint32_t i = g.first; i < g.first + g.count; ++i) {
    const Op& op = ops_[i];
    h = mix(h, reinterpret_cast<uintptr_t>(op.texture));
    h = mix(h, static_cast<uint64_t>(op.kind) | static_cast<uint64_t>(op.a) << 8 | static_cast<uint64_t>(op.r) << 16 |
                   static_cast<uint64_t>(op.g) << 24 | static_cast<uint64_t>(op.b) << 32);
    h = mix(h, bits(op.x) | bits(op.y) << 32);
    h = mix(h, bits(op.w) | bits(op.h) << 32);
    h = hashOf(op.box.x0, op.box.y0, op.box.x1, op.box.y1, h);
    g.box = g.box | op.box;
  }
  g.hash = h;
  if (g.count == 0) groups_.pop_back();
}

void Painter::emit(Op op) {
  if (op.box.empty()) return;
  ops_.push_back(op);
}

bool Painter::turnedBySdl(const Op& op) const {
  return (op.kind == Op::Kind::Turn || op.kind == Op::Kind::Mesh) && !op.hidden &&
         !(op.blend == SDL_BLENDMODE_BLEND && byHand(op.texture, true));
}

bool Painter::byHand(SDL_Texture* t, bool scaled) const {
  if (!drawing_ || !t) return false;
  Uint32 format = 0;
  int access = 0;
  SDL_ScaleMode mode;
  return SDL_QueryTexture(t, &format, &access, nullptr, nullptr) == 0 && format == SDL_PIXELFORMAT_ARGB8888 &&
         access == SDL_TEXTUREACCESS_STREAMING &&
         (!scaled || (SDL_GetTextureScaleMode(t, &mode) == 0 && mode == SDL_ScaleModeNearest));
}

void Painter::copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, SDL_BlendMode blend, uint8_t alpha) {
  if (!t || dst.w <= 0 || dst.h <= 0) return;
  Op op = Op::drawing(Op::Kind::Copy, t, blend, alpha);
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  if (src) op.sx = src->x, op.sy = src->y, op.sw = src->w, op.sh = src->h;
  const int sw = src ? src->w : tw, sh = src ? src->h : th;
  op.x = dst.x, op.y = dst.y, op.w = dst.w, op.h = dst.h;
  // SDL draws a copy on the whole pixels its box truncates to.
  const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  // Drawn by hand, a scaled copy is placed pixel by pixel whatever cuts it.
  op.exact = (w == sw && h == sh) || (blend == SDL_BLENDMODE_BLEND && !src && byHand(t, true));
  op.box = {x - 1, y - 1, x + w + 1, y + h + 1};
  emit(op);
}

void Painter::turn(SDL_Texture* t, const SDL_FRect& dst, SDL_BlendMode blend, uint8_t alpha, double angle, int flip) {
  if (!t || dst.w <= 0 || dst.h <= 0) return;
  Op op = Op::drawing(Op::Kind::Turn, t, blend, alpha);
  op.x = dst.x, op.y = dst.y, op.w = dst.w, op.h = dst.h;
  op.angle = angle;
  op.flip = flip;
  // The turned box about its centre, and a margin for SDL's rounding of the turned size.
  const double rad = angle * M_PI / 180, c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  const double hw = (dst.w * c + dst.h * s) / 2, hh = (dst.w * s + dst.h * c) / 2;
  const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
  op.box = {static_cast<int>(std::floor(cx - hw)) - 3, static_cast<int>(std::floor(cy - hh)) - 3,
            static_cast<int>(std::ceil(cx + hw)) + 3, static_cast<int>(std::ceil(cy + hh)) + 3};
  emit(op);
}

namespace {

// texel (u, v) = (ux X + uy Y + u0, vx X + vy Y + v0) for the pixel (X, Y) of the target.
struct TexelMap {
  double ux, uy, u0, vx, vy, v0;
};

// How a blend rounds, per channel of the source s over the target d at alpha a. Sdl: as SDL's own
// fast path, which scaled and turned copies were drawn with before they were drawn by hand:
// d + (s - d) a / 256 rounded down, a solid pixel copied, the alpha times `mod` / 255 rounded
// down. Exact, for same-size copies: (s a + d (255 - a)) / 255 rounded, the alpha likewise.
// Both come out the same four pixels at a time (16-bit lanes) as one at a time.
enum class Rounding { Sdl, Exact };

// x / 255 for x up to 255 × 255, rounded down (Sdl) or rounded (Exact).
template <Rounding R>
inline uint32_t div255(uint32_t x) {
  x += R == Rounding::Exact ? 128 : 1;
  return (x + (x >> 8)) >> 8;
}

// One channel. Sdl's d + (s - d) a / 256 is (s a + d (256 - a)) / 256, which fits 16 bits; a
// solid pixel is that with a = 256.
template <Rounding R>
inline uint32_t channel(uint32_t s, uint32_t d, uint32_t a) {
  if (R == Rounding::Exact) return div255<R>(s * a + d * (255 - a));
  a += a == 255;
  return (s * a + d * (256 - a)) >> 8;
}

template <Rounding R>
inline void blendPixel(uint32_t s, uint32_t mod, uint32_t& out) {
  const uint32_t a = div255<R>((s >> 24) * mod);
  if (a == 0) return;
  uint32_t r = 0xff000000u;
  for (int sh = 0; sh < 24; sh += 8) r |= channel<R>((s >> sh) & 0xff, (out >> sh) & 0xff, a) << sh;
  out = r;
}

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, as div255.
template <Rounding R>
inline __m128i div255(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(R == Rounding::Exact ? 128 : 1));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels' channels as 16-bit lanes blended at the alphas in a's lanes, as blendPixel does.
template <Rounding R>
inline __m128i blendLanes(__m128i s16, __m128i d16, __m128i a) {
  const __m128i k255 = _mm_set1_epi16(255);
  if (R == Rounding::Exact)
    return div255<R>(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(k255, a))));
  a = _mm_sub_epi16(a, _mm_cmpeq_epi16(a, k255));  // 255 → 256
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(256), a)));
  return _mm_srli_epi16(x, 8);
}

// Two pixels' alphas times mod / 255, each in the lanes of its channels.
template <Rounding R>
inline __m128i alphaLanes(__m128i s16, uint32_t mod) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
  return mod == 255 ? a : div255<R>(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(mod))));
}
#endif

// n texels blended onto n target pixels, four at a time: four clear ones skipped, four solid
// ones copied. Solid texels (an RGB texture's) are taken as opaque, all blended at `mod`.
template <Rounding R, bool Solid = false>
void blendRow(const uint32_t* s, uint32_t* d, int n, uint32_t mod) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), solid = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i opaque = _mm_set1_epi32(255), atMod = _mm_set1_epi16(static_cast<short>(mod));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i* out = reinterpret_cast<__m128i*>(d + i);
    if (!Solid) {
      const __m128i alpha = _mm_srli_epi32(sv, 24);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
      if (mod == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xffff) {
        _mm_storeu_si128(out, _mm_or_si128(sv, solid));
        continue;
      }
    }
    const __m128i dv = _mm_loadu_si128(out);
    const __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
    const __m128i lo = blendLanes<R>(slo, _mm_unpacklo_epi8(dv, zero), Solid ? atMod : alphaLanes<R>(slo, mod));
    const __m128i hi = blendLanes<R>(shi, _mm_unpackhi_epi8(dv, zero), Solid ? atMod : alphaLanes<R>(shi, mod));
    _mm_storeu_si128(out, _mm_or_si128(_mm_packus_epi16(lo, hi), solid));
  }
#endif
  for (; i < n; ++i) blendPixel<R>(Solid ? s[i] | 0xff000000u : s[i], mod, d[i]);
}

uint32_t* rowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// Scaled and turned pieces are sampled into a run of texels, which is then blended by the same
// loop as a same-size copy's row.
constexpr int kRun = 512;

// A same-size copy: the texture's pixel (x - left, y - top) onto (x, y) within the box.
template <Rounding R>
void blendCopy(const Texels& t, int left, int top, uint32_t mod, SDL_Surface* dst, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) blendRow<R>(t.row(y - top) + (x0 - left), rowOf(dst, y) + x0, x1 - x0, mod);
}

// A box filled with one colour as SDL's software renderer fills it: solid, or blended with each
// channel d (255 - a) / 255 + c a / 255, both rounded down.
void fillBox(SDL_Surface* dst, int x0, int y0, int x1, int y1, uint32_t r, uint32_t g, uint32_t bl, uint32_t a) {
  if (x1 <= x0 || y1 <= y0) return;
  const int n = x1 - x0;
  if (a == 255) {
    const uint32_t c = r << 16 | g << 8 | bl;
    for (int y = y0; y < y1; ++y) std::fill_n(rowOf(dst, y) + x0, n, c);
    return;
  }
  const uint32_t inv = 255 - a, pr = div255<Rounding::Sdl>(r * a), pg = div255<Rounding::Sdl>(g * a),
                 pb = div255<Rounding::Sdl>(bl * a);
  auto faded = [&](uint32_t d, uint32_t premul) { return div255<Rounding::Sdl>(d * inv) + premul; };
  for (int y = y0; y < y1; ++y) {
    uint32_t* d = rowOf(dst, y) + x0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), kinv = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i premul = _mm_setr_epi16(static_cast<short>(pb), static_cast<short>(pg), static_cast<short>(pr), 0,
                                          static_cast<short>(pb), static_cast<short>(pg), static_cast<short>(pr), 0);
    auto half = [&](__m128i d16) { return _mm_add_epi16(div255<Rounding::Sdl>(_mm_mullo_epi16(d16, kinv)), premul); };
    for (; i + 4 <= n; i += 4) {
      __m128i* p = reinterpret_cast<__m128i*>(d + i);
      const __m128i dv = _mm_loadu_si128(p);
      _mm_storeu_si128(p, _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, zero)), half(_mm_unpackhi_epi8(dv, zero))));
    }
#endif
    for (; i < n; ++i)
      d[i] = faded(d[i] >> 16 & 0xff, pr) << 16 | faded(d[i] >> 8 & 0xff, pg) << 8 | faded(d[i] & 0xff, pb);
  }
}

// A same-size copy of a solid texture: copied, or blended at one alpha as SDL blends such a
// copy (its fast path's rounding).
void blendSolid(const Texels& t, int left, int top, uint32_t alpha, SDL_Surface* dst, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    const uint32_t* s = t.row(y - top) + (x0 - left);
    uint32_t* d = rowOf(dst, y) + x0;
    if (alpha == 255) std::memcpy(d, s, static_cast<size_t>(x1 - x0) * 4);
    else if (alpha > 0) blendRow<Rounding::Sdl, true>(s, d, x1 - x0, alpha);
  }
}

// A scaled copy into the box (left, top, width, height), nearest sampled (see Nearest).
void blendScaled(const Texels& t, int left, int top, int width, int height, uint32_t mod, SDL_Surface* dst, int x0,
                 int y0, int x1, int y1) {
  const Nearest near(t, width, height);
  uint32_t run[kRun];
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; x += kRun) {
      const int n = std::min(kRun, x1 - x);
      near.sample(x - left, y - top, n, run);
      blendRow<Rounding::Sdl>(run, rowOf(dst, y) + x, n, mod);
    }
}

// Blends a 32-bit ARGB texture through the map onto an XRGB surface within a box, nearest
// sampled, as SDL blends a copy (its fast path's rounding); only the texels within `visible`.
void blendThrough(const TexelMap& m, const Texels& t, const SDL_Rect& visible, uint32_t mod, SDL_Surface* dst, int x0,
                  int y0, int x1, int y1) {
  // Texels in 16.16 fixed point, stepped from the row's own start (x = 0) and not from the
  // box's edge, so a pixel is drawn the same whichever box it is drawn in.
  constexpr double kOne = 65536;
  const int64_t du = std::llround(m.ux * kOne), dv = std::llround(m.vx * kOne);
  const int64_t ufrom = static_cast<int64_t>(visible.x) << 16, vfrom = static_cast<int64_t>(visible.y) << 16;
  const int64_t uend = static_cast<int64_t>(visible.x + visible.w) << 16,
                vend = static_cast<int64_t>(visible.y + visible.h) << 16;
  const int n = x1 - x0;
  // The pixels i of the row from x0 whose texel a + i d lies in [from, end), as [lo, hi).
  auto within = [n](int64_t a, int64_t d, int64_t from, int64_t end, int& lo, int& hi) {
    a -= from, end -= from;
    auto floorDiv = [](int64_t p, int64_t q) { return p >= 0 ? p / q : -((-p + q - 1) / q); };  // q > 0
    int64_t l = 0, h = n;
    if (d == 0) {
      if (a < 0 || a >= end) h = 0;
    } else if (d > 0) {
      l = floorDiv(-a + d - 1, d), h = floorDiv(end - 1 - a, d) + 1;
    } else {
      l = floorDiv(a - end, -d) + 1, h = floorDiv(a, -d) + 1;
    }
    lo = static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(lo, l), 0, n));
    hi = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(hi, h), 0, n));
  };
  // Row y's first texel, at x0.
  auto start = [&](int y, int64_t& uu, int64_t& vv) {
    uu = std::llround((m.uy * y + m.u0) * kOne) + du * x0;
    vv = std::llround((m.vy * y + m.v0) * kOne) + dv * x0;
  };
  auto texel = [&](int64_t uu, int64_t vv) { return t.row(static_cast<int>(vv >> 16)) + (uu >> 16); };
  uint32_t run[kRun];
  for (int y = y0; y < y1; ++y) {
    int64_t uu, vv;
    start(y, uu, vv);
    int from = 0, to = n;
    within(uu, du, ufrom, uend, from, to);
    within(vv, dv, vfrom, vend, from, to);
    if (from >= to) continue;
#if defined(__SSE2__)
    // A turned row takes a few texels from each of many rows of the texture, which the processor
    // does not fetch ahead as it does a row: the texels of a row further down (about 1024 pixels
    // of drawing ahead, at least two rows), and its pixels, are asked for while this one is drawn.
    const int ahead = std::clamp(1024 / std::max(1, to - from), 2, 32);
    if (y + ahead < dst->h) {
      int64_t pu, pv;
      start(y + ahead, pu, pv);
      int pfrom = 0, pto = n;
      within(pu, du, ufrom, uend, pfrom, pto);
      within(pv, dv, vfrom, vend, pfrom, pto);
      for (int i = pfrom; i < pto; i += 8)
        _mm_prefetch(reinterpret_cast<const char*>(texel(pu + i * du, pv + i * dv)), _MM_HINT_T0);
      for (int i = pfrom; i < pto; i += 16)
        _mm_prefetch(reinterpret_cast<const char*>(rowOf(dst, y + ahead) + x0 + i), _MM_HINT_T0);
    }
#endif
    uint32_t* row = rowOf(dst, y) + x0;
    uu += du * from, vv += dv * from;
    for (int x = from; x < to; x += kRun) {
      const int k = std::min(kRun, to - x);
      // Unrolled, the loads of a few texels are under way at once (about a sixth faster).
#pragma GCC unroll 4
      for (int i = 0; i < k; ++i, uu += du, vv += dv) run[i] = *texel(uu, vv);
      blendRow<Rounding::Sdl>(run, row + x, k, mod);
    }
  }
}

}  // namespace

Painter::Hand Painter::hand(const Op& op) const {
  Hand h;
  Uint32 format = 0;
  int access = 0;
  SDL_ScaleMode mode;
  if (op.kind == Op::Kind::Fill || !op.texture ||
      SDL_QueryTexture(op.texture, &format, &access, &h.tw, &h.th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
      SDL_GetTextureScaleMode(op.texture, &mode) != 0 || h.tw <= 0 || h.th <= 0)
    return h;
  // A solid texture is copied, or blended at its alpha; a see-through one blended.
  h.solid = format == SDL_PIXELFORMAT_RGB888;
  if (h.solid ? op.blend != SDL_BLENDMODE_NONE && op.blend != SDL_BLENDMODE_BLEND
              : format != SDL_PIXELFORMAT_ARGB8888 || op.blend != SDL_BLENDMODE_BLEND)
    return h;
  // A copy lands on the whole pixels its box truncates to, as SDL places it.
  const int width = static_cast<int>(op.w), height = static_cast<int>(op.h);
  // A part of a texture (a corner of a shape) is copied at its size.
  h.part = op.kind == Op::Kind::Copy && op.sw;
  if (h.part && (op.sx < 0 || op.sy < 0 || op.sx + op.sw > h.tw || op.sy + op.sh > h.th)) return h;
  h.same = op.kind == Op::Kind::Copy && width == (h.part ? op.sw : h.tw) && height == (h.part ? op.sh : h.th);
  // A part scaled, a smoothed piece scaled or turned, or a solid one other than at its size, is
  // left to SDL.
  h.ok = !((h.part && !h.same) || (!h.same && (mode != SDL_ScaleModeNearest || h.solid)));
  return h;
}

bool Painter::throughMap(const Op& op) {
  const Hand h = hand(op);
  if (!h.ok) return false;
  const bool solid = h.solid, part = h.part, same = h.same;
  const int tw = h.tw, th = h.th;
  const int left = static_cast<int>(op.x), top = static_cast<int>(op.y);
  const int width = static_cast<int>(op.w), height = static_cast<int>(op.h);
  TexelMap m{};
  Box area = op.box;
  if (op.kind == Op::Kind::Copy) {
    if (width <= 0 || height <= 0) return true;
    area = Box{left, top, left + width, top + height};
  } else if (op.kind == Op::Kind::Turn) {
    // The inverse of SDL's copy: turned back about the box's centre, then mirrored.
    const double rad = op.angle * M_PI / 180, c = std::cos(rad), s = std::sin(rad);
    const double cx = op.x + op.w / 2.0, cy = op.y + op.h / 2.0;
    auto at = [&](double px, double py, double& u, double& v) {
      const double dx = px - cx, dy = py - cy;
      u = (cx + c * dx + s * dy - op.x) * tw / op.w;
      v = (cy - s * dx + c * dy - op.y) * th / op.h;
      if (op.flip & SDL_FLIP_HORIZONTAL) u = tw - u;
      if (op.flip & SDL_FLIP_VERTICAL) v = th - v;
    };
    double u00, v00, u10, v10, u01, v01;
    at(0.5, 0.5, u00, v00);
    at(1.5, 0.5, u10, v10);
    at(0.5, 1.5, u01, v01);
    m = {u10 - u00, u01 - u00, u00, v10 - v00, v01 - v00, v00};
  } else {
    // The quad's corners for texels (0, 0), (1, 0) and (0, 1) of the unit square.
    const double px0 = op.mesh[0], py0 = op.mesh[1];
    const double ex = op.mesh[4] - px0, ey = op.mesh[5] - py0, fx = op.mesh[8] - px0, fy = op.mesh[9] - py0;
    const double det = ex * fy - ey * fx;
    if (std::fabs(det) < 1e-9) return true;  // no area: nothing to draw
    // (s, t) with P = p0 + s e + t f, at the pixel's centre.
    const double sx = fy / det, sy = -fx / det, tx = -ey / det, ty = ex / det;
    m.ux = sx * tw, m.uy = sy * tw, m.u0 = ((0.5 - px0) * sx + (0.5 - py0) * sy) * tw;
    m.vx = tx * th, m.vy = ty * th, m.v0 = ((0.5 - px0) * tx + (0.5 - py0) * ty) * th;
  }
  Box b = area & clip_ & Box{0, 0, drawing_->w, drawing_->h};
  // Clear texels draw nothing: a piece is drawn only where those of its raster that are not
  // clear land (for a scaled copy, give or take a pixel).
  SDL_Rect visible{0, 0, tw, th};
  if (const PieceCache::Raster* r = part ? nullptr : pieces_.rasterOf(op.texture)) visible = r->visible;
  if (op.kind == Op::Kind::Copy) {
    auto at = [](int v, int size, int to) { return static_cast<int>(static_cast<int64_t>(v) * to / size); };
    b = b &
        (same ? Box{left + visible.x, top + visible.y, left + visible.x + visible.w, top + visible.y + visible.h}
              : Box{left + at(visible.x, tw, width) - 1, top + at(visible.y, th, height) - 1,
                    left + at(visible.x + visible.w, tw, width) + 2, top + at(visible.y + visible.h, th, height) + 2});
  }
  if (b.empty() || visible.w <= 0 || visible.h <= 0) return true;
  void* pixels = nullptr;
  int pitch = 0;
  SDL_RenderFlush(r_);  // what was drawn before it lands first
  // SDL's software renderer hands out a streaming texture's own pixels.
  if (SDL_LockTexture(op.texture, nullptr, &pixels, &pitch) != 0) return false;
  Texels texels{static_cast<const uint32_t*>(pixels), pitch / 4, tw, th};
  if (same && part) texels.p += static_cast<ptrdiff_t>(op.sy) * texels.pitch + op.sx;
  if (solid) {
    blendSolid(texels, left, top, op.blend == SDL_BLENDMODE_NONE ? 255 : op.a, drawing_, b.x0, b.y0, b.x1, b.y1);
  } else if (same) {
    blendCopy<Rounding::Exact>(texels, left, top, op.a, drawing_, b.x0, b.y0, b.x1, b.y1);
  } else if (op.kind == Op::Kind::Copy) {
    // A piece held at a size other than its raster's is drawn from its texels sampled at that
    // size once, as a copy is, with the very pixels a scaled copy blends.
    if (const uint32_t* held = pieces_.sampled(op.texture, texels.p, texels.pitch, tw, th, width, height, paints_))
      blendCopy<Rounding::Sdl>(Texels{held, width, width, height}, left, top, op.a, drawing_, b.x0, b.y0, b.x1, b.y1);
    else
      blendScaled(texels, left, top, width, height, op.a, drawing_, b.x0, b.y0, b.x1, b.y1);
  } else {
    blendThrough(m, texels, visible, op.a, drawing_, b.x0, b.y0, b.x1, b.y1);
  }
  SDL_UnlockTexture(op.texture);
  return true;
}

void Painter::run(const Op& op) {
  if (op.hidden) return;
  switch (op.kind) {
    case Op::Kind::Fill: {
      // Filled around what covers it: the strips above, below, left and right of it.
      const Box& f = op.box;
      const Box& h = op.hole;
      const Box around[4] = {{f.x0, f.y0, f.x1, h.y0}, {f.x0, h.y1, f.x1, f.y1},
                             {f.x0, std::max(f.y0, h.y0), h.x0, std::min(f.y1, h.y1)},
                             {h.x1, std::max(f.y0, h.y0), f.x1, std::min(f.y1, h.y1)}};
      const std::span<const Box> parts = h.empty() ? std::span<const Box>(&f, 1) : std::span<const Box>(around);
      if (drawing_) {
        // SDL fills a solid box with non-temporal stores, which leave the pixels that what is
        // drawn next blends onto out of the cache. What SDL was given before lands first.
        SDL_RenderFlush(r_);
        const Box within = clip_ & Box{0, 0, drawing_->w, drawing_->h};
        for (const Box& p : parts) {
          const Box c = p & f & within;
          fillBox(drawing_, c.x0, c.y0, c.x1, c.y1, op.r, op.g, op.b, op.blend == SDL_BLENDMODE_NONE ? 255 : op.a);
        }
        return;
      }
      SDL_SetRenderDrawBlendMode(r_, op.blend);
      SDL_SetRenderDrawColor(r_, op.r, op.g, op.b, op.a);
      for (const Box& p : parts) {
        const Box c = p & f;
        if (c.empty()) continue;
        const SDL_Rect r{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
        SDL_RenderFillRect(r_, &r);
      }
      return;
    }
    case Op::Kind::Copy:
    case Op::Kind::Turn: {
      // SDL's software renderer turns a piece by making a turned copy of all of it first, on
      // every call, blends and scales ARGB pixel by pixel on slow general paths, and copies a
      // solid texture eight bytes at a time; straight onto its surface a piece is drawn from its
      // own pixels instead.
      if (drawing_ && throughMap(op)) return;
      SDL_SetTextureBlendMode(op.texture, op.blend);
      SDL_SetTextureAlphaMod(op.texture, op.a);
      const SDL_Rect src{op.sx, op.sy, op.sw, op.sh};
      const SDL_FRect d{op.x, op.y, op.w, op.h};
      if (op.kind == Op::Kind::Copy) SDL_RenderCopyF(r_, op.texture, op.sw ? &src : nullptr, &d);
      else
        SDL_RenderCopyExF(r_, op.texture, nullptr, &d, op.angle, nullptr, static_cast<SDL_RendererFlip>(op.flip));
      return;
    }
    case Op::Kind::Mesh: {
      if (drawing_ && throughMap(op)) return;
      SDL_SetTextureBlendMode(op.texture, op.blend);
      SDL_Vertex q[5];
      for (int i = 0; i < 5; ++i) {
        q[i].position = {op.mesh[4 * i], op.mesh[4 * i + 1]};
        q[i].color = {255, 255, 255, op.a};
        q[i].tex_coord = {op.mesh[4 * i + 2], op.mesh[4 * i + 3]};
      }
      // SDL's software renderer takes two triangles that make an upright rectangle for a copy,
      // which loses a quarter turn, so the quad is four triangles about its centre.
      static const int kFan[12] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
      SDL_RenderGeometry(r_, op.texture, q, 5, kFan, 12);
      return;
    }
  }
}

void Painter::hide(const Box& stage) {
  // The largest solid same-size copy (a scene's background) covers every pixel of its box: what
  // lies wholly under it is not drawn, and a fill under it (the stage's, a panel's) only around it.
  size_t top = ops_.size();
  Box cover;
  for (size_t i = 0; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    if (op.kind != Op::Kind::Copy || op.blend != SDL_BLENDMODE_NONE || !op.exact || op.sw) continue;
    const int x = static_cast<int>(op.x), y = static_cast<int>(op.y);
    const Box b = Box{x, y, x + static_cast<int>(op.w), y + static_cast<int>(op.h)} & stage;
    if (b.area() > cover.area()) cover = b, top = i;
  }
  if (cover.area() < stage.area() / 4) return;
  // Only staged groups are drawn within the stage, as the cover is.
  for (const Group& g : groups_) {
    if (!g.staged) continue;
    for (uint32_t k = g.first; k < g.first + g.count && k < top; ++k) {
      Op& op = ops_[k];
      if (cover.holds(op.box)) op.hidden = true;
      else if (op.kind == Op::Kind::Fill && op.blend == SDL_BLENDMODE_NONE && op.box.meets(cover)) op.hole = cover;
    }
  }
}

bool Painter::quadOf(const Op& op, double (&x)[4], double (&y)[4]) {
  if (op.kind == Op::Kind::Turn) {
    // Turned about the box's centre as SDL turns a copy (and throughMap undoes it).
    const double rad = op.angle * M_PI / 180, c = std::cos(rad), s = std::sin(rad);
    const double cx = op.x + op.w / 2.0, cy = op.y + op.h / 2.0, ex[4] = {-1, 1, 1, -1}, ey[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      const double dx = ex[i] * op.w / 2, dy = ey[i] * op.h / 2;
      x[i] = cx + c * dx - s * dy, y[i] = cy + s * dx + c * dy;
    }
    return true;
  }
  if (op.kind == Op::Kind::Mesh) {
    const int order[4] = {0, 1, 3, 2};  // texels (0, 0), (1, 0), (1, 1), (0, 1)
    for (int i = 0; i < 4; ++i) x[i] = op.mesh[4 * order[i]], y[i] = op.mesh[4 * order[i] + 1];
    return true;
  }
  return false;
}

void Painter::cover(const Group& g, const std::vector<Op>& ops, std::vector<Box>& out) const {
  // A group is its box, unless its operations cover well under half of it (an outline, pieces
  // far apart): then each operation's own. A piece turned by hand well off square (a sweeping
  // beam) covers much less than its box too: it is taken as bands of rows, each as wide as the
  // quad is there, and a margin for rounding.
  constexpr int kBand = 32, kMargin = 3;
  const size_t from = out.size();
  long area = 0;
  for (uint32_t k = g.first; k < g.first + g.count; ++k) {
    const Op& op = ops[k];
    double x[4], y[4], quad = 0;
    if (quadOf(op, x, y) && !op.hidden && op.box.area() >= 4 * kBand * kBand &&
        op.blend == SDL_BLENDMODE_BLEND && byHand(op.texture, true))
      for (int i = 0; i < 4; ++i) quad += (x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i]) / 2;
    if (std::fabs(quad) >= 0.6 * static_cast<double>(op.box.area()) || quad == 0) {
      out.push_back(op.box);
      area += op.box.area();
      continue;
    }
    for (int y0 = op.box.y0; y0 < op.box.y1; y0 += kBand) {
      const int y1 = std::min(op.box.y1, y0 + kBand);
      // The quad's edges within the band's rows and the margin about them.
      const double ya = y0 - kMargin, yb = y1 + kMargin;
      double lo = 1e30, hi = -1e30;
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if (std::max(y[i], y[j]) < ya || std::min(y[i], y[j]) > yb) continue;
        double t0 = 0, t1 = 1;
        if (y[j] != y[i]) {
          t0 = (ya - y[i]) / (y[j] - y[i]), t1 = (yb - y[i]) / (y[j] - y[i]);
          if (t0 > t1) std::swap(t0, t1);
          t0 = std::max(t0, 0.0), t1 = std::min(t1, 1.0);
        }
        for (const double t : {t0, t1}) {
          const double at = x[i] + (x[j] - x[i]) * t;
          lo = std::min(lo, at), hi = std::max(hi, at);
        }
      }
      if (lo > hi) continue;
      const Box b =
          Box{static_cast<int>(std::floor(lo)) - kMargin, y0, static_cast<int>(std::ceil(hi)) + kMargin, y1} & op.box;
      if (!b.empty()) out.push_back(b), area += b.area();
    }
  }
  if (area * 2 >= g.box.area()) {
    out.resize(from);
    out.push_back(g.box);
  }
}

void Painter::changes(const Box& stage, const Box& all, std::vector<Box>& out) {
  out.clear();
  // The last paint's groups that drew a texture since destroyed cannot be kept: another may
  // have its address.
  matched_.assign(lastGroups_.size(), 0);
  if (!gone_.empty()) {
    std::sort(gone_.begin(), gone_.end());
    for (size_t j = 0; j < lastGroups_.size(); ++j) {
      const Group& g = lastGroups_[j];
      for (uint32_t k = g.first; k < g.first + g.count && !matched_[j]; ++k)
        if (lastOps_[k].texture && std::binary_search(gone_.begin(), gone_.end(), lastOps_[k].texture))
          matched_[j] = 2;  // not to be matched
    }
  }
  byHash_.clear();
  for (size_t j = 0; j < lastGroups_.size(); ++j)
    if (!matched_[j]) byHash_.emplace_back(lastGroups_[j].hash, static_cast<uint32_t>(j));
  std::sort(byHash_.begin(), byHash_.end());
  auto same = [&](const Group& a, const Group& b) {
    if (a.count != b.count || a.staged != b.staged) return false;
    for (uint32_t k = 0; k < a.count; ++k)
      if (!(ops_[a.first + k] == lastOps_[b.first + k])) return false;
    return true;
  };
  // Each group is kept when the last paint drew the very same operations, in the same order
  // among the kept ones; every other group, old or new, is drawn again where it lies (within
  // the stage, or for the bars and the overlay anywhere).
  auto add = [&](const Group& g, const std::vector<Op>& ops) {
    const size_t from = out.size();
    cover(g, ops, out);
    for (size_t i = from; i < out.size(); ++i) out[i] = out[i] & (g.staged ? stage : all);
    out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                             [](const Box& b) { return b.empty(); }),
              out.end());
  };
  int64_t last = -1;
  for (Group& g : groups_) {
    bool kept = false;
    for (auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::make_pair(g.hash, static_cast<uint32_t>(last + 1)));
         it != byHash_.end() && it->first == g.hash; ++it)
      if (!matched_[it->second] && same(g, lastGroups_[it->second])) {
        matched_[it->second] = 1;
        last = it->second;
        kept = true;
        g.was = static_cast<int32_t>(it->second);
        g.stable = lastGroups_[it->second].stable + 1;
        break;
      }
    if (!kept) add(g, ops_);
  }
  for (size_t j = 0; j < lastGroups_.size(); ++j)
    if (matched_[j] != 1) add(lastGroups_[j], lastOps_);

  // A few boxes, each drawn from the stage's opaque bottom up, so boxes may overlap. Drawing a
  // box costs its pixels and a fixed part for setting up each operation in it, counted as
  // kBoxCost pixels: two boxes become one when their union costs less than drawing both, the
  // part where two overlap is cut out of one of them when that costs less than drawing it twice,
  // and past kMaxBoxes the two whose union adds least become one.
  constexpr long kBoxCost = 4096;
  constexpr size_t kMaxBoxes = 32;
  auto waste = [](const Box& a, const Box& b) { return (a | b).area() - a.area() - b.area() + (a & b).area(); };
  auto cap = [&] {
    while (out.size() > kMaxBoxes) {
      size_t bi = 0, bj = 1;
      long best = LONG_MAX;
      for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = i + 1; j < out.size(); ++j)
          if (const long cost = waste(out[i], out[j]); cost < best) best = cost, bi = i, bj = j;
      out[bi] = out[bi] | out[bj];
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
  };
  auto merge = [&] {
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = i + 1; j < out.size(); ++j)
          if (waste(out[i], out[j]) <= kBoxCost) {
            out[i] = out[i] | out[j];
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
            j = i;
            again = true;
          }
    }
    cap();
  };
  merge();
  for (bool cut = true; cut;) {
    cut = false;
    for (size_t i = 0; i < out.size() && !cut; ++i)
      for (size_t j = 0; j < out.size() && !cut; ++j) {
        const Box a = out[i], b = out[j], o = a & b;
        if (i == j || o.empty()) continue;
        // What is left of b around a: the rows above and below it, and either side of it between.
        const Box parts[4] = {
            {b.x0, b.y0, b.x1, o.y0}, {b.x0, o.y1, b.x1, b.y1}, {b.x0, o.y0, o.x0, o.y1}, {o.x1, o.y0, b.x1, o.y1}};
        long n = 0;
        for (const Box& p : parts) n += !p.empty();
        if (o.area() <= (n - 1) * kBoxCost) continue;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
        for (const Box& p : parts)
          if (!p.empty()) out.push_back(p);
        cut = true;
      }
  }
  cap();
  // A scaled copy that a box cuts would be drawn from another part of its texture: the box
  // takes all of it. SDL turns a piece whole on every draw however little of it a box takes:
  // the boxes a piece it turns meets become one, so it is turned once.
  for (bool grew = true; grew;) {
    grew = false;
    for (Box& b : out)
      for (const Op& op : ops_)
        if (!op.exact && op.box.meets(b) && !b.holds(op.box & stage)) {
          b = b | (op.box & stage);
          grew = true;
        }
    for (const Op& op : ops_) {
      if (!turnedBySdl(op)) continue;
      size_t first = out.size();
      for (size_t i = 0; i < out.size(); ++i) {
        if (!op.box.meets(out[i])) continue;
        if (first == out.size()) {
          first = i;
          continue;
        }
        out[first] = out[first] | out[i];
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i--));
        grew = true;
      }
    }
    if (grew) merge();
  }
}

void Painter::draw(const Box& b, const Box& stage, Layer layer) {
  int clipped = -1;  // the clip set: 0 the box, 1 the box within the stage
  for (const Group& g : groups_) {
    if (!g.box.meets(b) || (layer == Layer::Settled && !g.settled) || (layer == Layer::Over && g.settled)) continue;
    if (clipped != int(g.staged)) {
      const Box c = g.staged ? b & stage : b;
      const SDL_Rect r{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
      SDL_RenderSetClipRect(r_, &r);
      clip_ = c;
      clipped = g.staged;
    }
    for (uint32_t k = g.first; k < g.first + g.count; ++k)
      if (ops_[k].box.meets(b)) run(ops_[k]);
  }
}

void Painter::replay(const std::vector<Box>& where, const Box& stage) {
  constexpr int kStripPx = 32768;
  const bool layered = drawing_ && settled_;
  for (const Box& whole : where) {
    // Drawn by hand, a box goes a band of rows at a time, each through all of its operations
    // while the band's pixels are still in the cache: as many rows as make about 128 KB. One
    // that SDL draws (a scaled copy that must be drawn whole, a piece SDL turns whole on every
    // draw) keeps the box whole.
    int rows = whole.y1 - whole.y0;
    if (drawing_ && std::none_of(ops_.begin(), ops_.end(), [&](const Op& op) {
          return op.box.meets(whole) && !op.hidden && (!op.exact || turnedBySdl(op));
        }))
      rows = std::max(16, kStripPx / std::max(1, whole.x1 - whole.x0));
    for (int y = whole.y0; y < whole.y1; y += rows) {
      const Box b{whole.x0, y, whole.x1, std::min(whole.y1, y + rows)};
      if (!layered ||
          std::none_of(groups_.begin(), groups_.end(), [&](const Group& g) { return g.settled && g.box.meets(b); })) {
        draw(b, stage, Layer::All);
        continue;
      }
      // The settled groups are copied from their picture, drawn again first where a tile of it
      // is out of date; the rest are drawn over them. What SDL was given before lands first.
      SDL_RenderFlush(r_);
      SDL_Surface* target = drawing_;
      drawing_ = settled_;
      for (int ty = b.y0 / kTileH; ty <= (b.y1 - 1) / kTileH; ++ty)
        for (int tx = b.x0 / kTileW; tx <= (b.x1 - 1) / kTileW;) {
          if (settledOk_[static_cast<size_t>(ty) * tilesX_ + tx]) {
            ++tx;
            continue;
          }
          int end = tx;
          while (end <= (b.x1 - 1) / kTileW && !settledOk_[static_cast<size_t>(ty) * tilesX_ + end])
            settledOk_[static_cast<size_t>(ty) * tilesX_ + end++] = 1;
          draw(Box{tx * kTileW, ty * kTileH, end * kTileW, (ty + 1) * kTileH} & Box{0, 0, settled_->w, settled_->h},
               stage, Layer::Settled);
          tx = end;
        }
      drawing_ = target;
      for (int r = b.y0; r < b.y1; ++r)
        std::memcpy(rowOf(drawing_, r) + b.x0, rowOf(settled_, r) + b.x0, static_cast<size_t>(b.x1 - b.x0) * 4);
      draw(b, stage, Layer::Over);
    }
  }
}

void Painter::settle(bool matched) {
  // A group that has drawn the same for a few paints running, whose operations are all drawn by
  // hand, and which no group drawn again below it meets, is settled: drawn into a picture of the
  // settled groups, which repainted boxes copy instead of drawing those groups again. Where a
  // group comes into that picture or leaves it (it changed, or what lies below it now moves),
  // the tiles it meets are drawn again when next needed.
  constexpr uint32_t kSettled = 3;
  const bool usable = drawing_ && keep_;
  if (usable && (!settled_ || settled_->w != drawing_->w || settled_->h != drawing_->h)) {
    if (settled_) SDL_FreeSurface(settled_);
    settled_ = SDL_CreateRGBSurfaceWithFormat(0, drawing_->w, drawing_->h, 32, SDL_PIXELFORMAT_RGB888);
    tilesX_ = settled_ ? (settled_->w + kTileW - 1) / kTileW : 0;
    tilesY_ = settled_ ? (settled_->h + kTileH - 1) / kTileH : 0;
    matched = false;
  }
  if (!usable || !settled_) {
    for (Group& g : groups_) g.settled = false;
    if (settled_) SDL_FreeSurface(settled_);
    settled_ = nullptr;
    return;
  }
  if (!matched) settledOk_.assign(static_cast<size_t>(tilesX_) * tilesY_, 0);
  auto stale = [&](const Box& box) {
    const Box c = box & Box{0, 0, settled_->w, settled_->h};
    if (c.empty()) return;
    for (int ty = c.y0 / kTileH; ty <= (c.y1 - 1) / kTileH; ++ty)
      std::fill_n(settledOk_.begin() + static_cast<std::ptrdiff_t>(ty) * tilesX_ + c.x0 / kTileW,
                  (c.x1 - 1) / kTileW - c.x0 / kTileW + 1, 0);
  };
  std::vector<Box>& over = overScratch_;
  over.clear();
  for (Group& g : groups_) {
    g.settled = matched && g.stable >= kSettled &&
                std::none_of(over.begin(), over.end(), [&](const Box& o) { return o.meets(g.box); });
    for (uint32_t k = g.first; k < g.first + g.count && g.settled; ++k)
      g.settled = ops_[k].hidden || (ops_[k].exact && (ops_[k].kind == Op::Kind::Fill || hand(ops_[k]).ok));
    if (!g.settled) over.push_back(g.box);
    if (matched && g.settled != (g.was >= 0 && lastGroups_[g.was].settled)) stale(g.box);
  }
  if (matched)
    for (size_t j = 0; j < lastGroups_.size(); ++j)
      if (lastGroups_[j].settled && matched_[j] != 1) stale(lastGroups_[j].box);
}

void Painter::fill(View::Pixels r, uint32_t rgb, uint8_t alpha) {
  if (r.w <= 0 || r.h <= 0) return;
  Op op;
  op.kind = Op::Kind::Fill;
  op.blend = alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  op.r = red(rgb), op.g = green(rgb), op.b = blue(rgb), op.a = alpha;
  op.x = static_cast<float>(r.x), op.y = static_cast<float>(r.y), op.w = static_cast<float>(r.w),
  op.h = static_cast<float>(r.h);
  op.box = {r.x, r.y, r.x + r.w, r.y + r.h};
  emit(op);
}

SDL_Texture* Painter::textureOf(SDL_Surface* s) {
  if (software_)
    if (SDL_Texture* t = handTexture(r_, s)) return t;
  return SDL_CreateTextureFromSurface(r_, s);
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
    c.texture = textureOf(s);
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
    const SDL_Rect src{q.sx, q.sy, k, k};
    copy(c.texture, &src, SDL_FRect{float(q.dx), float(q.dy), float(k), float(k)}, SDL_BLENDMODE_BLEND, 255);
  }
}

// A see-through shape: its rounded ends from a texture with the corners' soft edges, its middle
// from a solid texture at one alpha, which SDL blends two pixels at a time instead of one.
void Painter::translucent(View::Pixels r, int radius, uint32_t rgb, uint8_t alpha) {
  if (r.w <= 0 || r.h <= 0) return;
  radius = std::clamp(radius, 0, std::min(r.w, r.h) / 2);
  if (r.h > 4096 || radius > 256) return rounded(r, radius, rgb, alpha);
  auto made = [&](uint64_t key, int w, int h, bool ends) -> Cached* {
    Cached& c = shapes_[key];
    c.used = paints_;
    if (c.texture) return &c;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, ends ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x) {
        if (!ends) {
          row[x] = 0xff000000u | (rgb & 0xffffffu);
          continue;
        }
        // Both ends side by side: the left end's columns, then the right end's.
        const double dx = x < radius ? radius - (x + 0.5) : (x + 0.5) - radius;
        const double dy = std::max({0.0, radius - (y + 0.5), (y + 0.5) - (h - radius)});
        const double outside = dx > 0 && dy > 0 ? std::hypot(dx, dy) - radius : -1;
        const double a = std::clamp(0.5 - outside, 0.0, 1.0) * alpha;
        row[x] = (static_cast<uint32_t>(std::lround(a)) << 24) | (rgb & 0xffffffu);
      }
    }
    c.texture = textureOf(s);
    SDL_FreeSurface(s);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    if (!ends) SDL_SetTextureAlphaMod(c.texture, alpha);
    c.w = w;
    c.h = h;
    return &c;
  };
  const uint64_t shape = (static_cast<uint64_t>(r.h) << 40) | (static_cast<uint64_t>(radius) << 32) |
                         (static_cast<uint64_t>(rgb & 0xffffffu) << 8) | alpha;
  Cached* ends = radius > 0 ? made(shape | (1ull << 63), 2 * radius, r.h, true) : nullptr;
  Cached* middle = made((shape | (1ull << 62)) ^ (static_cast<uint64_t>(r.w) << 52), std::max(1, r.w - 2 * radius), r.h,
                        false);
  if ((radius > 0 && !ends) || !middle) return rounded(r, radius, rgb, alpha);
  if (ends) {
    const SDL_Rect ls{0, 0, radius, r.h}, rs{radius, 0, radius, r.h};
    copy(ends->texture, &ls, SDL_FRect{float(r.x), float(r.y), float(radius), float(r.h)}, SDL_BLENDMODE_BLEND, 255);
    copy(ends->texture, &rs, SDL_FRect{float(r.x + r.w - radius), float(r.y), float(radius), float(r.h)},
         SDL_BLENDMODE_BLEND, 255);
  }
  if (r.w - 2 * radius > 0)
    copy(middle->texture, nullptr, SDL_FRect{float(r.x + radius), float(r.y), float(r.w - 2 * radius), float(r.h)},
         SDL_BLENDMODE_BLEND, alpha);
}

Painter::Cached* Painter::lineTexture(std::string_view s, int size, uint32_t rgb) {
  // The key is made in a buffer kept between calls, so a caption found every frame costs no
  // allocation.
  std::string& key = textKey_;
  key.assign(s);
  char tail[32];
  key.append(tail, static_cast<size_t>(std::snprintf(tail, sizeof tail, "\x1f%d:%u", size, rgb & 0xffffffu)));
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.used = paints_;
    return it->second.texture ? &it->second : nullptr;
  }
  Cached c;
  c.used = paints_;
  if (TTF_Font* f = fonts_.get(size); f && !s.empty()) {
    const SDL_Color colour{red(rgb), green(rgb), blue(rgb), 255};
    const std::string text(s);
    if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, text.c_str(), colour)) {
      c.texture = textureOf(surf);
      c.w = surf->w;
      c.h = surf->h;
      c.ascent = TTF_FontAscent(f);
      SDL_FreeSurface(surf);
      if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    }
  }
  auto& stored = texts_[key] = c;
  return stored.texture ? &stored : nullptr;
}

std::optional<View::Pixels> Painter::lines(const DisplayItem& it, const View& v, uint32_t rgb, bool shadow, float dy) {
  if (it.lineCount == 0 || it.fontPx <= 0) return std::nullopt;
  const DisplayList& dl = *list_;
  const int size = std::max(1, static_cast<int>(std::lround(it.fontPx * v.scale)));
  const float lh = it.fontPx * kLineHeight;
  const float top = it.textBox.y + (it.textBox.h - static_cast<float>(it.lineCount) * lh) / 2 + dy;
  std::optional<View::Pixels> drawn;
  for (uint32_t i = 0; i < it.lineCount; ++i) {
    const std::string_view s = dl.line(it, i);
    Cached* c = lineTexture(s, size, rgb);
    if (!c) continue;
    // Centred by the width the library measured, so every front end puts a line in one place;
    // with a fallback font only its own width centres it.
    const float width = fonts_.captionFont() ? dl.lines[it.firstLine + i].width : c->w / v.scale;
    const float x = v.x + v.scale * (it.textBox.x + (it.textBox.w - width) / 2);
    const float baseline = v.y + v.scale * (top + static_cast<float>(i) * lh + kBaselineEm * it.fontPx);
    const View::Pixels at{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(baseline)) - c->ascent, c->w,
                          c->h};
    if (shadow) {
      if (Cached* sh = lineTexture(s, size, 0x000000)) {
        const int off = std::max(1, size / 18);
        copy(sh->texture, nullptr, SDL_FRect{float(at.x + off), float(at.y + off), float(sh->w), float(sh->h)},
             SDL_BLENDMODE_BLEND, 150);
      }
    }
    copy(c->texture, nullptr, SDL_FRect{float(at.x), float(at.y), float(at.w), float(at.h)}, SDL_BLENDMODE_BLEND, 255);
    drawn = unite(drawn, at);
  }
  return drawn;
}

void Painter::piece(const ArtPiece& p, const Affine& m, float w, float h, float alpha, const View& v) {
  // Scaled to nothing (a key at scale 0), it is not drawn, nor rasterised.
  const float scale = std::max(scaleX(m), scaleY(m));
  if (alpha <= 0 || w <= 0 || h <= 0 || !(scale > 0)) return;
  const int step = PieceCache::step(scale);
  if (!pieces_.has(p, w, h, step)) ++late_;
  const PieceCache::Raster* r = pieces_.get(p, w, h, step);
  if (!r) return;
  const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.f, 1.f) * 255));
  const SDL_BlendMode blend = r->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  // A turn by whole turns leaves rounding in the matrix; that is still upright.
  const float tiny = 1e-5f * std::max(std::fabs(m.a), std::fabs(m.d));
  if (std::fabs(m.b) <= tiny && std::fabs(m.c) <= tiny) {
    // Upright: a scaled copy, the software renderer's fastest way to draw a texture; mirrored,
    // a flipped one.
    float x0, y0, x1, y1;
    m.apply(0, 0, x0, y0);
    m.apply(w, h, x1, y1);
    const SDL_FRect d{v.x + v.scale * std::min(x0, x1), v.y + v.scale * std::min(y0, y1),
                      v.scale * std::fabs(x1 - x0), v.scale * std::fabs(y1 - y0)};
    const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    // A raster made for this size (rounded up to whole pixels) is copied unscaled.
    if (flip == 0 && std::fabs(d.w - r->w) < 1 && std::fabs(d.h - r->h) < 1) {
      copy(r->texture, nullptr, SDL_FRect{std::round(d.x), std::round(d.y), float(r->w), float(r->h)}, blend, a);
      return;
    }
    // Held at another size or mirrored: its copy at that size, placed on the whole pixels the
    // software renderer truncates a scaled copy's box to; drawn by hand, it is scaled as cheaply
    // as it is copied.
    const SDL_Rect at{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    if (blend == SDL_BLENDMODE_BLEND && byHand(r->texture, true)) {
      if (flip == 0) copy(r->texture, nullptr, d, blend, a);
      else turn(r->texture, d, blend, a, 0, flip);
    } else if (SDL_Texture* t = pieces_.sized(*r, at.w, at.h, flip, paints_))
      copy(t, nullptr, SDL_FRect{float(at.x), float(at.y), float(at.w), float(at.h)}, blend, a);
    else if (flip == 0) copy(r->texture, nullptr, d, blend, a);
    else turn(r->texture, d, blend, a, 0, flip);
    return;
  }
  // Turned (and perhaps flipped), without shear: a rotated copy about the box's centre, which
  // SDL's software renderer draws a few times faster than triangles, and smoothly.
  const float sx = scaleX(m), sy = scaleY(m);
  const float det = m.a * m.d - m.b * m.c;
  if (sx > 0 && sy > 0 && std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * sx * sy) {
    const bool flipped = det < 0;  // a mirror: the x column turned the other way
    const double angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
    float cx, cy;
    m.apply(w / 2, h / 2, cx, cy);
    float dw = v.scale * sx * w, dh = v.scale * sy * h;
    // A raster made for this size is turned as it is, without scaling it first.
    if (std::fabs(dw - r->w) < 1 && std::fabs(dh - r->h) < 1) dw = static_cast<float>(r->w), dh = static_cast<float>(r->h);
    const SDL_FRect d{v.x + v.scale * cx - dw / 2, v.y + v.scale * cy - dh / 2, dw, dh};
    // With a mirror the y column is the x column turned a quarter the other way: a vertical flip
    // of the turned copy.
    turn(r->texture, d, blend, a, angle, flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return;
  }
  // Sheared (a turned part under an unevenly scaled group): a textured quad, the matrix giving
  // its corners. SDL's software renderer takes two triangles that make an upright rectangle for
  // a copy, which loses a quarter turn, so the quad is four triangles about its centre.
  const float us[5] = {0, 1, 0, 1, 0.5f}, vs[5] = {0, 0, 1, 1, 0.5f};
  Op op = Op::drawing(Op::Kind::Mesh, r->texture, blend, a);
  op.exact = blend == SDL_BLENDMODE_BLEND && byHand(r->texture, true);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < 5; ++i) {
    float x, y;
    m.apply(us[i] * w, vs[i] * h, x, y);
    x = v.x + v.scale * x, y = v.y + v.scale * y;
    op.mesh[4 * i] = x, op.mesh[4 * i + 1] = y, op.mesh[4 * i + 2] = us[i], op.mesh[4 * i + 3] = vs[i];
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  op.box = {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
            static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
  emit(op);
}

void Painter::art(const DisplayItem& it, const View& v, Painted& out) {
  if (!it.piece) return;
  out.area = v.toPixels(it.rect);
  piece(*it.piece, it.m, it.w, it.h, it.alpha, v);
}

void Painter::clip(const DisplayItem& it, const View& v, Painted& out) {
  const View::Pixels area = v.toPixels(it.rect);
  out.area = area;
  if (!it.color) return;
  if (panelKind(it.cls)) rounded(area, px(10, v), *it.color);
  else fill(area, *it.color);
  out.fill = it.color;
}

void Painter::band(const DisplayItem& it, const View& v, std::optional<uint32_t> under, Painted& out) {
  if (it.color) {
    const View::Pixels area = v.toPixels(it.rect);
    translucent(area, px(std::min(14.f, it.rect.h / 3), v), *it.color, palette::kBandAlpha);
    out.area = area;
    out.fill = it.color;
    out.textArea = lines(it, v, palette::kBandText);
    return;
  }
  // A caption inside its clip lies on the clip's own colour, or on its art.
  out.area = v.toPixels(it.textBox);
  out.textArea = under ? lines(it, v, textOn(*under)) : lines(it, v, palette::kBandText, true);
}

void Painter::progress(const DisplayItem& c, const DisplayItem* b, const View& v) {
  if (c.frames <= 0) return;
  // Along the inner edge of the clip's caption band, where nothing covers it; else its bottom.
  const float t = 4;
  Rect line{c.rect.x, c.rect.y + c.rect.h - t, c.rect.w, t};
  if (b && b->color) {
    const bool bottom = b->rect.y > c.rect.y + c.rect.h / 2;
    line = Rect{b->rect.x, bottom ? b->rect.y : b->rect.y + b->rect.h - t, b->rect.w, t};
  }
  const View::Pixels track = v.toPixels(line);
  fill(track, 0xffffff, 40);
  const int done =
      static_cast<int>(std::lround(static_cast<double>(track.w) * std::clamp(c.frame, 0, c.frames) / c.frames));
  fill({track.x, track.y, done, track.h}, 0xffffff, 150);
}

void Painter::button(const DisplayItem& it, const PaintInput& in, Painted& out) {
  const View& v = in.view;
  const View::Pixels area = v.toPixels(it.rect);
  const bool pressed = in.pressed && in.pressed->is(it);
  const bool hovered = !pressed && in.hovered && in.hovered->is(it);
  const int t = px(4, v);     // the outline
  const int lift = px(4, v);  // the card's edge below its face; pressed, the face sinks onto it
  const int radius = px(std::min(18.0f, it.rect.h * 0.3f), v);
  rounded(area, radius, palette::kOutline);
  const View::Pixels face{area.x + t, area.y + t + (pressed ? lift : 0), area.w - 2 * t, area.h - 2 * t - lift};
  const uint32_t colour = pressed ? palette::kButtonPressed : hovered ? palette::kButtonHover : palette::kButton;
  rounded(face, std::max(0, radius - t), colour);
  out.area = area;
  out.fill = colour;
  const float sink = pressed ? static_cast<float>(lift) / v.scale : 0;
  if (it.piece) piece(*it.piece, Affine::translate(0, sink) * it.m, it.w, it.h, 1, v);
  out.textArea = lines(it, v, palette::kButtonText, false, sink);
}

void Painter::field(const DisplayItem& it, const View& v, Painted& out) {
  const View::Pixels area = v.toPixels(it.rect);
  out.area = area;
  rounded(area, px(8, v), 0xffffff, 28);
  out.textArea = lines(it, v, 0xf4f4f4, true);
}

void Painter::ad(const DisplayItem& it, const View& v, Painted& out) {
  const View::Pixels area = v.toPixels(it.rect);
  const uint32_t colour = it.color.value_or(0x202830);
  fill(area, colour);
  out.area = area;
  out.fill = colour;
  out.textArea = lines(it, v, textOn(colour));
}

void Painter::overlay(const PaintInput& in) {
  const int size = std::max(8, static_cast<int>(std::lround(12 * in.pixelRatio)));
  const int line = size + size / 3;
  // Frame numbers change every frame, so a tag is drawn in pieces: each run of other characters
  // and each digit is a texture of its own, and a new number renders no new text.
  std::vector<Cached*>& pieces = tagPieces_;
  auto tag = [&](const std::string& s, int x, int y, uint32_t rgb) {
    pieces.clear();
    int w = 0, h = 0;
    for (size_t i = 0; i < s.size();) {
      const bool digit = std::isdigit(static_cast<unsigned char>(s[i])) != 0;
      size_t j = i + 1;
      while (!digit && j < s.size() && !std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      if (Cached* c = lineTexture(std::string_view(s).substr(i, j - i), size, rgb)) {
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
      copy(c->texture, nullptr, SDL_FRect{float(cx), float(y + 1), float(c->w), float(c->h)}, SDL_BLENDMODE_BLEND, 255);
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
        s = (it.cls ? it.cls->name : std::string("?")) +
            (it.label.empty() ? "" : " \u201c" + std::string(it.label) + "\u201d") + "  " + std::to_string(it.frame) +
            "/" + std::to_string(it.frames) + (it.playing ? " \u25b6" : " \u25a0");
        row = it.depth;
        break;
      case DisplayItem::Kind::Button: {
        colour = 0xff6fe0;
        std::string hs;
        if (it.handlers)
          for (const auto& h : *it.handlers) hs += (hs.empty() ? "" : ", ") + h;
        s = (it.button ? it.button->name : std::string("close")) + ": " + (hs.empty() ? "no handlers" : hs);
        break;
      }
      case DisplayItem::Kind::Text: {
        colour = 0xffe14d;
        const TextDef* def = it.clip && it.index < it.clip->texts().size() ? it.clip->texts()[it.index].def
                             : it.cls && it.index < it.cls->texts.size() ? &it.cls->texts[it.index]
                                                                         : nullptr;
        s = (def ? def->name : std::string("?")) + ": \u201c" + std::string(it.text) + "\u201d";
        break;
      }
      case DisplayItem::Kind::Ad: s = "house ad"; break;
      case DisplayItem::Kind::Art:
      case DisplayItem::Kind::Band: continue;  // their clip's tag says enough
    }
    // Its outline, a pixel wide, and its tag, which changes more often: groups of their own,
    // drawn anywhere on the target.
    begin(false);
    fill({a.x, a.y, a.w, 1}, colour);
    fill({a.x, a.y + a.h - 1, a.w, 1}, colour);
    fill({a.x, a.y, 1, a.h}, colour);
    fill({a.x + a.w - 1, a.y, 1, a.h}, colour);
    end();
    begin(false);
    tag(s, a.x + 2, a.y + 2 + row * line, colour);
    end();
  }
  // The header sits at the bottom left, clear of the tags of clips that fill the stage.
  int y = in.targetH - 4 - line * static_cast<int>(in.overlayHeader.size());
  for (const auto& h : in.overlayHeader) {
    begin(false);
    tag(h, 4, y, 0xffffff);
    end();
    y += line;
  }
}

void Painter::evict() {
  // Captions change as the story plays; keep what was drawn lately and let the rest go.
  constexpr uint64_t kKeepPaints = 240;
  auto stale = [&](const auto& kv) {
    if (paints_ - kv.second.used <= kKeepPaints) return false;
    if (kv.second.texture) graveyard_.push_back(kv.second.texture);
    return true;
  };
  if (texts_.size() > 256) std::erase_if(texts_, stale);
  if (shapes_.size() > 64) std::erase_if(shapes_, stale);
}

bool Painter::canvas(int w, int h) {
  if (canvas_ && canvasW_ == w && canvasH_ == h) return true;
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
  kept_ = false;
  SDL_RendererInfo info;
  if (w <= 0 || h <= 0 || SDL_GetRendererInfo(r_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
    return false;
  // The window's own 32-bit layout, which the copy to the window moves row by row.
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
    if ((canvas_ = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_TARGET, w, h))) break;
  if (!canvas_) return false;
  SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
  canvasW_ = w, canvasH_ = h;
  return true;
}

void Painter::paint(const PaintInput& in) {
  ++paints_;
  const DisplayList& dl = *in.list;
  list_ = &dl;
  const View& v = in.view;
  if (v.scale != preparedScale_) {
    prepared_.clear();
    windows_.clear();
    ahead_.clear();
    preparedScale_ = v.scale;
  }
  pieces_.setUnit(v.scale);
  prepareList(dl, v);
  drainAhead(dl);
  const size_t n = dl.items.size();
  painted_.assign(n, Painted{});
  ops_.clear();
  groups_.clear();
  // The surface a software renderer draws on straight, for what is drawn on it by hand.
  SDL_Texture* const target = SDL_GetRenderTarget(r_);
  const bool direct = software_ && !target;
  drawing_ = nullptr;
  if (direct) {
    SDL_Surface* s = surface_;
    if (!s)
      if (SDL_Window* w = SDL_RenderGetWindow(r_)) s = SDL_GetWindowSurface(w);
    if (s && s->format->format == SDL_PIXELFORMAT_RGB888 && s->w == in.targetW && s->h == in.targetH && !SDL_MUSTLOCK(s))
      drawing_ = s;
  }
  const View::Pixels stage = v.toPixels(Rect{0, 0, dl.width, dl.height});
  // Bars around the stage only: filling whole screens is most of a frame's cost in software.
  begin(false);
  fill({0, 0, in.targetW, stage.y}, palette::kBars);
  fill({0, stage.y + stage.h, in.targetW, in.targetH - stage.y - stage.h}, palette::kBars);
  fill({0, stage.y, stage.x, stage.h}, palette::kBars);
  fill({stage.x + stage.w, stage.y, in.targetW - stage.x - stage.w, stage.h}, palette::kBars);
  end();

  // Whatever lies below the topmost item that hides the whole stage is not drawn.
  auto coversStage = [&](const Rect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= dl.width && r.y + r.h >= dl.height;
  };
  size_t first = 0;
  bool covered = false;
  for (size_t i = 0; i < n; ++i) {
    const DisplayItem& it = dl.items[i];
    bool hides = it.kind == DisplayItem::Kind::Ad ||
                 (it.kind == DisplayItem::Kind::Clip && it.color && !panelKind(it.cls) && coversStage(it.rect));
    if (!hides && it.kind == DisplayItem::Kind::Art && it.piece && it.alpha >= 1 && it.m.b == 0 && it.m.c == 0 &&
        it.m.a > 0 && it.m.d > 0 && coversStage(it.rect)) {
      const int step = PieceCache::step(std::max(it.m.a, it.m.d));
      if (pieces_.has(*it.piece, it.w, it.h, step)) {
        const PieceCache::Raster* r = pieces_.get(*it.piece, it.w, it.h, step);
        hides = r && r->opaque;
      }
    }
    if (hides) {
      first = i;
      covered = true;
    }
  }
  begin();
  if (!covered) fill(stage, palette::kStage);
  end();
  stageClip_ = sdl(stage);

  // Each clip's own items follow it until the next item at its depth or above; its progress line
  // is drawn when they are done, on its caption band.
  ends_.assign(n, n);
  for (size_t i = 0; i < n; ++i) {
    if (dl.items[i].kind != DisplayItem::Kind::Clip || !dl.items[i].progress) continue;
    size_t j = i + 1;
    while (j < n && dl.items[j].depth > dl.items[i].depth && dl.items[j].top == dl.items[i].top) ++j;
    ends_[i] = j;
  }
  std::vector<size_t>& pending = pendingScratch_;
  pending.clear();
  std::optional<uint32_t> colourAt[64];  // the colour of the clip open at each depth

  for (size_t i = first; i < n; ++i) {
    const DisplayItem& it = dl.items[i];
    const size_t d = static_cast<size_t>(std::clamp(it.depth, 0, 63));
    begin();
    switch (it.kind) {
      case DisplayItem::Kind::Clip:
        clip(it, v, painted_[i]);
        colourAt[d] = it.color;
        if (it.progress) pending.push_back(i);
        break;
      case DisplayItem::Kind::Art: art(it, v, painted_[i]); break;
      case DisplayItem::Kind::Band: band(it, v, d > 0 ? colourAt[d - 1] : std::nullopt, painted_[i]); break;
      case DisplayItem::Kind::Button: button(it, in, painted_[i]); break;
      case DisplayItem::Kind::Text: field(it, v, painted_[i]); break;
      case DisplayItem::Kind::Ad: ad(it, v, painted_[i]); break;
    }
    end();
    while (!pending.empty() && ends_[pending.back()] == i + 1) {
      const size_t c = pending.back();
      pending.pop_back();
      const DisplayItem* b = nullptr;
      for (size_t j = c + 1; j <= i; ++j)
        if (dl.items[j].kind == DisplayItem::Kind::Band && dl.items[j].depth == dl.items[c].depth + 1 &&
            dl.items[j].serial == dl.items[c].serial && dl.items[j].cls == dl.items[c].cls)
          b = &dl.items[j];
      begin();
      progress(dl.items[c], b, v);
      end();
    }
  }
  // The developer overlay over all of it, drawn again only where it changed like the rest.
  if (in.overlay) overlay(in);
  hide(Box{stage.x, stage.y, stage.x + stage.w, stage.y + stage.h});

  // Drawn over the picture kept from the last paint, only where this one differs from it (a
  // held screen's idle loop redraws a few small boxes). SDL's software renderer keeps its own
  // target's pixels from one present to the next, so it draws there, and again where the host
  // drew over the last picture; any other renderer draws into a texture of its own that is then
  // copied to the target whole. A change of size or view, or a renderer without target
  // textures, draws everything.
  const Box all{0, 0, in.targetW, in.targetH};
  const Box stageBox{stage.x, stage.y, stage.x + stage.w, stage.y + stage.h};
  const bool keep = keep_ && (direct || canvas(in.targetW, in.targetH));
  dirty_.clear();
  bool matched = false;
  if (keep && kept_ && direct == keptDirect_ && in.targetW == keptW_ && in.targetH == keptH_ && v.x == keptView_.x &&
      v.y == keptView_.y && v.scale == keptView_.scale) {
    changes(stageBox, all, dirty_);
    matched = true;
    if (direct && in.drawnOver && in.drawnOver->w > 0 && in.drawnOver->h > 0) {
      const View::Pixels& o = *in.drawnOver;
      dirty_.push_back(Box{o.x, o.y, o.x + o.w, o.y + o.h} & all);
    }
  } else {
    dirty_.push_back(all);
  }
  settle(matched && direct);
  if (keep && !direct) SDL_SetRenderTarget(r_, canvas_);
  replay(dirty_, stageBox);
  drawing_ = nullptr;
  if (keep && !direct) {
    SDL_SetRenderTarget(r_, target);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderCopy(r_, canvas_, nullptr, nullptr);
  }
  kept_ = keep;
  keptDirect_ = direct;
  keptView_ = v;
  keptW_ = in.targetW, keptH_ = in.targetH;
  long repainted = 0;
  for (const Box& b : dirty_) repainted += b.area();
  repainted_ = all.area() > 0 ? std::min(1.0, static_cast<double>(repainted) / static_cast<double>(all.area())) : 1;
  std::swap(ops_, lastOps_);
  std::swap(groups_, lastGroups_);

  SDL_RenderSetClipRect(r_, nullptr);
  evict();
  // What was let go is destroyed now that nothing is left to draw it.
  pieces_.takeGone(graveyard_);
  for (SDL_Texture* t : graveyard_) SDL_DestroyTexture(t);
  gone_.swap(graveyard_);
  graveyard_.clear();
}

}  // namespace corv::desktop

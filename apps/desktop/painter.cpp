#include "painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <pixman.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/runtime.h"

namespace corv::desktop {
namespace {

// Drawn sizes go up in steps of an eighth of an octave, so a piece that scales smoothly is
// rasterised a few times, not every paint.
constexpr int kSizeSteps = 8;
const double kTwoSteps = std::pow(2.0, 2.0 / kSizeSteps);
constexpr int kMaxSide = 4096;
// Paints a piece that scaled must hold its size before it is drawn from a raster of that size:
// rigs that squash and stretch pause at every key, and each pause would make a raster.
constexpr int kStillPaints = 12;
// A piece far larger than the target (a backdrop zoomed in) that has scaled must hold its size
// two seconds: making a raster of its own size takes longer than a frame has, but sampling it
// scaled every frame of a long hold costs more.
int stillPaints(double w, double h, int targetW, int targetH) {
  return w * h > 1.5 * targetW * targetH ? 4 * kStillPaints : kStillPaints;
}
// The next corner round a box whose corners are numbered 0 1 / 2 3.
constexpr int kAround[4] = {1, 3, 0, 2};

int stepped(double px) {
  const double s = std::pow(2.0, std::ceil(std::log2(std::max(px, 1.0)) * kSizeSteps - 1e-6) / kSizeSteps);
  return std::clamp(static_cast<int>(std::lround(s)), 1, kMaxSide);
}

uint64_t sizeKey(uint32_t piece, double w, double h) {
  // The same size to a hundredth of a pixel: still, not growing by less than a pixel a paint.
  return (static_cast<uint64_t>(piece) << 40) ^ (static_cast<uint64_t>(std::lround(w * 100)) << 20) ^
         static_cast<uint64_t>(std::lround(h * 100));
}

cairo_matrix_t matrixOf(const View& v, const Affine& m) {
  cairo_matrix_t t;
  cairo_matrix_init(&t, v.scale * m.a, v.scale * m.b, v.scale * m.c, v.scale * m.d, v.x + v.scale * m.e,
                    v.y + v.scale * m.f);
  return t;
}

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

Fonts::Fonts() {
  {
#ifdef __SANITIZE_ADDRESS__
    // fontconfig's configuration, read once and kept to the end, is fontconfig's, not our leak.
    __lsan::ScopedDisabler configuration;
#endif
    FcInit();
  }
  auto m = matchFont("Comic Neue:bold");
  caption_ = m && m->family.find("Comic Neue") != std::string::npos;
  if (!caption_) m = matchFont("DejaVu Sans:bold");
  if (!m) return;
  path_ = m->file;
  // The file itself, as the web page loads it: no synthetic styles on top. FreeType's face lives
  // as long as cairo keeps the font face (its caches may outlive this object).
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  FT_Face ft = nullptr;
  if (!library || FT_New_Face(library, path_.c_str(), 0, &ft) != 0) return;
  face_ = cairo_ft_font_face_create_for_ft_face(ft, 0);
  static const cairo_user_data_key_t kFace{};
  if (cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face_, &kFace, ft, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face_);
    face_ = nullptr;
    FT_Done_Face(ft);
  }
}

Fonts::~Fonts() {
  if (face_) cairo_font_face_destroy(face_);
}

void setColour(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}

void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

namespace {
void useFont(cairo_t* cr, const Fonts& fonts, double size) {
  cairo_set_font_face(cr, fonts.face());
  cairo_set_font_size(cr, size);
  // Unhinted outlines at fractional places: the line lands where the library measured it.
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    return o;
  }();
  cairo_set_font_options(cr, options);
}
}  // namespace

void showText(cairo_t* cr, const Fonts& fonts, std::string_view text, double size, double x, double baseline) {
  static thread_local std::string z;
  z.assign(text);
  useFont(cr, fonts, size);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, z.c_str());
}

double textAdvance(cairo_t* cr, const Fonts& fonts, std::string_view text, double size) {
  static thread_local std::string z;
  z.assign(text);
  useFont(cr, fonts, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, z.c_str(), &e);
  return e.x_advance;
}

// ---- Pieces ----------------------------------------------------------------------------------

PieceCache::~PieceCache() {
  for (auto& e : entries_) cairo_surface_destroy(e.raster.surface);
}

const PieceCache::Raster* PieceCache::raster(const ArtPiece& piece, int w, int h) {
  const uint64_t k = key(piece, w, h);
  if (auto it = index_.find(k); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    it->second->paint = painting_ ? paint_ : 0;
    return &it->second->raster;
  }
  if (w <= 0 || h <= 0 || piece.svg.empty() || piece.width <= 0 || piece.height <= 0) return nullptr;
  GError* error = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(piece.svg.data()), piece.svg.size(), &error);
  if (!svg) {
    if (error) g_error_free(error);
    return nullptr;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // Stretched to the drawn box, whatever the root's own aspect says, as the web page draws it.
  cairo_scale(cr, w / piece.width, h / piece.height);
  const RsvgRectangle viewport{0, 0, piece.width, piece.height};
  const bool ok = rsvg_handle_render_document(svg, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(svg);
  if (error) g_error_free(error);
  if (!ok) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  ++rasterised_;
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  Raster r{s, {w, h, 0, 0}, true};  // the box of its pixels that are not clear, and whether all are solid
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t a = row[x] >> 24;
      r.opaque = r.opaque && a == 255;
      if (!a) continue;
      r.box = {std::min(r.box.x, x), std::min(r.box.y, y), std::max(r.box.w, x + 1), std::max(r.box.h, y + 1)};
    }
  }
  r.box.w = std::max(0, r.box.w - r.box.x), r.box.h = std::max(0, r.box.h - r.box.y);
  const size_t bytes = static_cast<size_t>(stride) * h;
  const auto known = opaque_.try_emplace(piece.index, r.opaque).first;
  known->second = known->second && r.opaque;  // opaque at every size it was made
  trim(bytes);
  entries_.push_front({k, r, bytes, painting_ ? paint_ : 0});
  index_[k] = entries_.begin();
  bytes_ += bytes;
  return &entries_.front().raster;
}

void PieceCache::endPaint() {
  painting_ = false;
  trim(0);
  // What a screen left long ago is not kept for a return it may never make.
  while (!entries_.empty() && entries_.back().paint != 0 && paint_ - entries_.back().paint > kUnusedPaints) {
    bytes_ -= entries_.back().bytes;
    index_.erase(entries_.back().key);
    cairo_surface_destroy(entries_.back().raster.surface);
    entries_.pop_back();
  }
}

void PieceCache::letGoUndrawn() {
  std::erase_if(entries_, [&](const Entry& e) {
    if (e.paint == paint_) return false;
    bytes_ -= e.bytes;
    index_.erase(e.key);
    cairo_surface_destroy(e.raster.surface);
    return true;
  });
}

void PieceCache::trim(size_t room) {
  // What the paint under way, or else the last one, has drawn stays: a screen that needs more
  // than the bound would otherwise make its pieces again for every paint.
  while (!entries_.empty() && bytes_ + room > budget_ && !(paint_ && entries_.back().paint == paint_)) {
    bytes_ -= entries_.back().bytes;
    index_.erase(entries_.back().key);
    cairo_surface_destroy(entries_.back().raster.surface);
    entries_.pop_back();
  }
}

// ---- Painting --------------------------------------------------------------------------------

Painter::~Painter() {
  if (measure_) cairo_destroy(measure_);
  for (auto& m : masks_) cairo_surface_destroy(m.surface);
}

cairo_t* Painter::measure() {
  if (!measure_) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    measure_ = cairo_create(s);
    cairo_surface_destroy(s);
  }
  return measure_;
}

View::Pixels Painter::pixels(const Rect& r, const View& v) const {
  const int x0 = static_cast<int>(std::floor(v.x + r.x * v.scale)), y0 = static_cast<int>(std::floor(v.y + r.y * v.scale));
  const int x1 = static_cast<int>(std::ceil(v.x + (r.x + r.w) * v.scale));
  const int y1 = static_cast<int>(std::ceil(v.y + (r.y + r.h) * v.scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Painter::wholePaint(const PaintInput& in) const {
  const DisplayList& dl = *in.list;
  return !keep_ || dl.whole || last_.serial == 0 || dl.serial != last_.serial + 1 || in.overlay || last_.overlay ||
         in.targetW != last_.w || in.targetH != last_.h || in.view.x != last_.view.x || in.view.y != last_.view.y ||
         in.view.scale != last_.view.scale;
}

void Painter::damage(const PaintInput& in) {
  const DisplayList& dl = *in.list;
  const View& v = in.view;
  boxes_.clear();
  for (const Rect& r : dl.damage) boxes_.push_back(pixels(r, v));
  for (const auto& e : in.extra) boxes_.push_back(e);
  // A button that is pressed or hovered now, or was, looks other than the list says.
  for (const auto& it : dl.items) {
    if (it.kind != DisplayItem::Kind::Button) continue;
    for (const auto& h : {in.pressed, last_.pressed, in.hovered, last_.hovered})
      if (h && h->is(it)) {
        boxes_.push_back(pixels(paintBox(dl, it), v));
        break;
      }
  }
  // A piece that stopped scaling is drawn from a raster of its own size from now on.
  for (const auto& it : dl.items) {
    if (!it.piece || it.kind != DisplayItem::Kind::Art) continue;
    const cairo_matrix_t t = matrixOf(v, it.m);
    const double dw = it.w * std::hypot(t.xx, t.yx), dh = it.h * std::hypot(t.xy, t.yy);
    const uint64_t k = sizeKey(it.piece->index, dw, dh);
    const auto still = lastSizes_.find(k);
    if (lastStepped_.count(k) && still != lastSizes_.end() &&
        still->second >= stillPaints(dw, dh, in.targetW, in.targetH))
      boxes_.push_back(pixels(paintBox(dl, it), v));
  }
}

const std::vector<View::Pixels>& Painter::paint(cairo_surface_t* target, const PaintInput& in) {
  const DisplayList& dl = *in.list;
  const View& v = in.view;
  std::swap(sizes_, lastSizes_), std::swap(drawn_, lastDrawn_), std::swap(stepped_, lastStepped_);
  std::swap(rasters_, lastRasters_);
  sizes_.clear(), drawn_.clear(), stepped_.clear(), rasters_.clear();
  const bool whole = wholePaint(in);
  // Eight screenfuls of the target at least, so the busiest screens keep what they draw.
  pieces_.setBudget(std::max(budget_, static_cast<size_t>(in.targetW) * in.targetH * 4 * 8));
  const bool rescaled = drawnScale_ != 0 && in.view.scale != drawnScale_;
  drawnScale_ = in.view.scale;
  if (whole) boxes_.assign(1, View::Pixels{0, 0, in.targetW, in.targetH});
  else damage(in);
  last_ = Frame{dl.serial, v, in.targetW, in.targetH, in.overlay, in.pressed, in.hovered};
  painted_.assign(dl.items.size(), Painted{});
  list_ = &dl;
  targetW_ = in.targetW, targetH_ = in.targetH;

  cairo_t* cr = cairo_create(target);
  std::vector<pixman_box32_t> rects;
  for (auto& b : boxes_) {
    const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
    const int x1 = std::min(b.x + b.w, in.targetW), y1 = std::min(b.y + b.h, in.targetH);
    b = View::Pixels{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    rects.push_back({x0, y0, x1, y1});
  }
  std::erase_if(boxes_, [](const View::Pixels& b) { return b.w == 0 || b.h == 0; });
  cairo_clip(cr);
  const Look& look = *dl.look;
  // The stage's edges on whole pixels, so every clip is a set of boxes.
  const View::Pixels st = v.toPixels(Rect{0, 0, dl.width, dl.height});
  if (st.x > 0 || st.y > 0 || st.x + st.w < in.targetW || st.y + st.h < in.targetH) {
    setColour(cr, look.bars);
    cairo_paint(cr);
  }
  setColour(cr, look.stage);
  cairo_rectangle(cr, st.x, st.y, st.w, st.h);
  cairo_fill(cr);
  // Nothing is drawn off the stage.
  cairo_rectangle(cr, st.x, st.y, st.w, st.h);
  cairo_clip(cr);
  // Pieces and round shapes go to pixman with the same clip: each pixel it draws depends on
  // where it is, never on how much of the item the clip lets through.
  pixman_region32_t clip, stage;
  pixman_region32_init_rects(&clip, rects.data(), static_cast<int>(rects.size()));
  long area = 0;  // each pixel once, however many boxes hold it
  int n = 0;
  for (const pixman_box32_t* r = pixman_region32_rectangles(&clip, &n); n--; ++r)
    area += long{r->x2 - r->x1} * (r->y2 - r->y1);
  repainted_ = whole ? 1 : std::min(1.0, static_cast<double>(area) / std::max(1, in.targetW * in.targetH));
  pixman_region32_init_rect(&stage, st.x, st.y, std::max(0, st.w), std::max(0, st.h));
  pixman_region32_intersect(&clip, &clip, &stage);
  const cairo_format_t format = cairo_image_surface_get_format(target);
  cairo_surface_flush(target);
  target_ = format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32
                ? pixman_image_create_bits(format == CAIRO_FORMAT_RGB24 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8,
                                           in.targetW, in.targetH,
                                           reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target)),
                                           cairo_image_surface_get_stride(target))
                : nullptr;
  if (target_) pixman_image_set_clip_region32(target_, &clip);
  pieces_.beginPaint();
  // Nothing under an opaque piece that covers the stage shows (a zoomed backdrop): only measured.
  size_t from = 0;
  for (size_t i = dl.items.size(); i-- > 0 && !from;) {
    const DisplayItem& it = dl.items[i];
    const cairo_matrix_t t = matrixOf(v, it.m);
    from = it.kind == DisplayItem::Kind::Art && it.piece && it.alpha >= 1 && pieces_.opaque(it.piece->index) &&
                   t.xy == 0 && t.yx == 0 && t.xx > 0 && t.yy > 0 && t.x0 <= st.x - 2 && t.y0 <= st.y - 2 &&
                   t.x0 + it.w * t.xx >= st.x + st.w + 2 && t.y0 + it.h * t.yy >= st.y + st.h + 2
               ? i : 0;
  }
  for (size_t i = 0; i < dl.items.size(); ++i) {
    const DisplayItem& it = dl.items[i];
    const View::Pixels p = pixels(paintBox(dl, it), v);
    const bool meetsAny = whole || std::any_of(boxes_.begin(), boxes_.end(), [&](const View::Pixels& b) {
                            return p.x < b.x + b.w && b.x < p.x + p.w && p.y < b.y + b.h && b.y < p.y + p.h;
                          });
    // Outside every box it is only measured (and its piece counted as drawn).
    item(meetsAny && i >= from ? cr : nullptr, it, in, painted_[i]);
  }
  pieces_.endPaint();
  if (rescaled) {
    // The window changed size: rasters of the size before would only come back if it did.
    pieces_.letGoUndrawn();
    for (auto& m : masks_) cairo_surface_destroy(m.surface);
    masks_.clear(), masksBytes_ = 0;
  }
  if (target_) pixman_image_unref(target_);
  target_ = nullptr;
  pixman_region32_fini(&clip);
  pixman_region32_fini(&stage);
  cairo_surface_mark_dirty(target);
  cairo_reset_clip(cr);
  if (in.overlay) overlay(cr, in);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  return boxes_;
}

namespace {
// A premultiplied colour as pixman takes it.
pixman_color_t pixmanColour(uint32_t rgb, double alpha) {
  const double a = std::clamp(alpha, 0.0, 1.0);
  auto c = [&](int shift) { return static_cast<uint16_t>(std::lround(((rgb >> shift) & 255) / 255.0 * a * 65535)); };
  return {c(16), c(8), c(0), static_cast<uint16_t>(std::lround(a * 65535))};
}
}  // namespace

void Painter::piece(cairo_t* cr, const ArtPiece& p, const Affine& m, float w, float h, float alpha, const View& v) {
  if (!(alpha > 0) || !(w > 0) || !(h > 0)) return;
  cairo_matrix_t t = matrixOf(v, m);
  const double dw = w * std::hypot(t.xx, t.yx), dh = h * std::hypot(t.xy, t.yy);
  if (!(dw >= 0.5 && dh >= 0.5)) return;
  // Its own size when it holds it (or is new); stepped sizes while it scales.
  const uint64_t k = sizeKey(p.index, dw, dh);
  const auto was = lastSizes_.find(k);
  const int held = was == lastSizes_.end() ? 1 : was->second + 1;
  const bool exact = still_ || held > stillPaints(dw, dh, targetW_, targetH_) ||
                     !lastDrawn_.count(p.index) || (was != lastSizes_.end() && !lastStepped_.count(k));
  sizes_[k] = held;
  drawn_.insert(p.index);
  const bool upright = t.yx == 0 && t.xy == 0 && t.xx > 0 && t.yy > 0;
  int rw, rh;
  if (exact && dw <= kMaxSide && dh <= kMaxSide) {
    rw = std::max(1, static_cast<int>(std::lround(dw))), rh = std::max(1, static_cast<int>(std::lround(dh)));
  } else {
    rw = stepped(dw), rh = stepped(dh);
    // A stepped raster the piece used last paint serves while it is no smaller and at most two
    // steps larger: a piece that sways about a step keeps one raster, not two it swaps between.
    if (auto f = lastRasters_.find(p.index); f != lastRasters_.end())
      for (const auto& [w0, h0] : f->second)
        if (w0 >= dw && h0 >= dh && w0 <= dw * kTwoSteps && h0 <= dh * kTwoSteps) {
          rw = w0, rh = h0;
          break;
        }
    rasters_[p.index].push_back({rw, rh});
    stepped_.insert(k);
  }
  if (!cr || !target_) return;
  const PieceCache::Raster* raster = pieces_.raster(p, rw, rh);
  if (!raster || raster->box.w == 0) return;
  pixman_image_t* src = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, rw, rh, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(raster->surface)),
      cairo_image_surface_get_stride(raster->surface));
  const pixman_color_t fade = pixmanColour(0, std::min(1.f, alpha));
  pixman_image_t* mask = alpha < 1 ? pixman_image_create_solid_fill(&fade) : nullptr;
  const View::Pixels& b = raster->box;
  if (upright && exact && rw == std::lround(dw) && rh == std::lround(dh)) {
    // Copied pixel for pixel at whole pixels, as the web page draws a held piece.
    const int x = static_cast<int>(std::lround(t.x0)), y = static_cast<int>(std::lround(t.y0));
    const pixman_op_t op = raster->opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_composite32(op, src, mask, target_, b.x, b.y, 0, 0, x + b.x, y + b.y, b.w, b.h);
  } else {
    // Scaled, mirrored or turned: sampled straight from the raster at each pixel's centre. A turn
    // that moves no corner by a 64th of a pixel is drawn as no turn, which pixman does far faster.
    if (std::fabs(t.yx) * w < 1.0 / 64 && std::fabs(t.xy) * h < 1.0 / 64) t.yx = t.xy = 0;
    cairo_matrix_t to = t;  // target pixels to raster pixels
    cairo_matrix_scale(&to, w / rw, h / rh);
    cairo_matrix_t from = to;  // and back
    if (cairo_matrix_invert(&to) == CAIRO_STATUS_SUCCESS) {
      auto fixed = [](double d) { return static_cast<pixman_fixed_t>(std::lround(d * 65536)); };
      pixman_transform_t tr = {{{fixed(to.xx), fixed(to.xy), fixed(to.x0)},
                                {fixed(to.yx), fixed(to.yy), fixed(to.y0)},
                                {0, 0, pixman_fixed_1}}};
      pixman_image_set_transform(src, &tr);
      pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);  // rasters are made near the drawn size
      // Where its pixels that are not clear land, a band of rows at a time, with a pixel to spare
      // for the smoothing: a long piece turned a little covers a small share of its box.
      double xs[4], ys[4];
      for (int i = 0; i < 4; ++i) {
        xs[i] = b.x + ((i & 1) ? b.w : 0), ys[i] = b.y + ((i & 2) ? b.h : 0);
        cairo_matrix_transform_point(&from, &xs[i], &ys[i]);
      }
      const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 2;
      const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 2;
      const bool turned = t.yx != 0 || t.xy != 0;
      const int band = turned ? 16 : y1 - y0;
      for (int by = y0; by < y1; by += band) {
        const double top = by, bottom = std::min(by + band, y1);
        // The band's reach across: the box's corners within it and its edges where they cross it.
        double lo = 1e30, hi = -1e30;
        auto reach = [&](double x) { lo = std::min(lo, x), hi = std::max(hi, x); };
        for (int i = 0; i < 4; ++i) {
          if (ys[i] >= top && ys[i] <= bottom) reach(xs[i]);
          const int j = kAround[i];
          if (ys[i] == ys[j]) continue;
          for (double yy : {top, bottom})
            if (yy >= std::min(ys[i], ys[j]) && yy <= std::max(ys[i], ys[j]))
              reach(xs[i] + (xs[j] - xs[i]) * (yy - ys[i]) / (ys[j] - ys[i]));
        }
        if (lo > hi) continue;
        const int x0 = static_cast<int>(std::floor(lo)) - 2, x1 = static_cast<int>(std::ceil(hi)) + 2;
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, target_, x0, by, 0, 0, x0, by, x1 - x0,
                                 static_cast<int>(bottom) - by);
      }
    }
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
}

void Painter::lines(cairo_t* cr, const DisplayItem& it, const View& v, uint32_t ink, float dy, Painted& out) {
  if (!it.lineCount || !(it.fontPx > 0)) return;
  const DisplayList& dl = *list_;
  const double size = it.fontPx * v.scale;
  const double off = std::max(1.0, static_cast<double>(it.style.shadowOffset * v.scale));
  const Look& look = *dl.look;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (uint32_t i = 0; i < it.lineCount; ++i) {
    const std::string_view s = dl.line(it, i);
    // Centred by the width the library measured, so every front end puts a line in one place;
    // with a fallback font only its own width centres it.
    const double width =
        fonts_.captionFont() ? dl.lines[it.firstLine + i].width * v.scale : textAdvance(measure(), fonts_, s, size);
    const double x = v.x + v.scale * (it.textBox.x + it.textBox.w / 2) - width / 2;
    const double y = v.y + v.scale * (it.baseline + static_cast<float>(i) * it.lineStep + dy);
    if (cr && it.style.shadow) {
      cairo_set_source_rgba(cr, 0, 0, 0, look.shadowAlpha / 255.0);
      showText(cr, fonts_, s, size, x + off, y + off);
    }
    if (cr) {
      setColour(cr, ink);
      showText(cr, fonts_, s, size, x, y);
    }
    x0 = std::min(x0, static_cast<int>(std::floor(x))), x1 = std::max(x1, static_cast<int>(std::ceil(x + width)));
    y0 = std::min(y0, static_cast<int>(std::floor(y - look.ascent * size)));
    y1 = std::max(y1, static_cast<int>(std::ceil(y + look.descent * size)));
  }
  out.textArea = View::Pixels{x0, y0, x1 - x0, y1 - y0};
}

void Painter::shape(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t colour, double alpha) {
  if (!(w > 0) || !(h > 0)) return;
  if (r <= 0) {
    // Square corners land on whole pixels, which a clip cuts without changing one of them.
    const double x0 = std::round(x), y0 = std::round(y);
    cairo_rectangle(cr, x0, y0, std::round(x + w) - x0, std::round(y + h) - y0);
    setColour(cr, colour, alpha);
    cairo_fill(cr);
    return;
  }
  // Round ones: their smoothed edges are kept as a mask for the size and the place within a
  // pixel, and the colour laid through it with the clip, so a clip never changes a pixel of one.
  if (!target_) return;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const int mw = static_cast<int>(std::ceil(x + w)) - x0, mh = static_cast<int>(std::ceil(y + h)) - y0;
  const std::array<double, 5> key{w, h, r, x - x0, y - y0};
  auto found = std::find_if(masks_.begin(), masks_.end(), [&](const Mask& m) { return m.key == key; });
  if (found == masks_.end()) {
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
    cairo_t* mc = cairo_create(a8);
    roundedBox(mc, x - x0, y - y0, w, h, r);
    cairo_fill(mc);
    cairo_destroy(mc);
    cairo_surface_flush(a8);
    // A few screens' worth: the least recently drawn go first.
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(a8)) * mh;
    while (!masks_.empty() && masksBytes_ + bytes > kMaskBytes) {
      masksBytes_ -= masks_.back().bytes;
      cairo_surface_destroy(masks_.back().surface);
      masks_.pop_back();
    }
    masks_.push_front({key, a8, bytes});
    masksBytes_ += bytes;
    found = masks_.begin();
  } else if (found != masks_.begin()) {
    masks_.splice(masks_.begin(), masks_, found);
    found = masks_.begin();
  }
  cairo_surface_t* a8 = found->surface;
  pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, mw, mh,
                                               reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(a8)),
                                               cairo_image_surface_get_stride(a8));
  const pixman_color_t c = pixmanColour(colour, alpha);
  pixman_image_t* fill = pixman_image_create_solid_fill(&c);
  pixman_image_composite32(PIXMAN_OP_OVER, fill, m, target_, 0, 0, 0, 0, x0, y0, mw, mh);
  pixman_image_unref(fill);
  pixman_image_unref(m);
}

void Painter::item(cairo_t* cr, const DisplayItem& it, const PaintInput& in, Painted& out) {
  const View& v = in.view;
  const Look& look = *in.list->look;
  const Style& s = it.style;
  const double x = v.x + it.rect.x * v.scale, y = v.y + it.rect.y * v.scale;
  const double w = it.rect.w * v.scale, h = it.rect.h * v.scale, r = s.radius * v.scale;
  out.area = v.toPixels(it.kind == DisplayItem::Kind::Band && !it.color ? it.textBox : it.rect);
  auto face = [&](uint32_t colour, double alpha) {
    if (cr) shape(cr, x, y, w, h, r, colour, alpha);
  };
  switch (it.kind) {
    case DisplayItem::Kind::Art: piece(cr, *it.piece, it.m, it.w, it.h, it.alpha, v); return;
    case DisplayItem::Kind::Progress: {
      if (!cr) return;
      face(*s.face, look.progressTrackAlpha / 255.0);
      shape(cr, x, y, w * it.progressDone, h, 0, *s.face, look.progressDoneAlpha / 255.0);
      return;
    }
    case DisplayItem::Kind::Button: {
      // A card with an outline; its face stands on an edge and sinks onto it when pressed.
      const bool pressed = in.pressed && in.pressed->is(it);
      const bool hovered = !pressed && in.hovered && in.hovered->is(it);
      const double t = s.edgeWidth * v.scale, lift = s.lift * v.scale, sink = pressed ? lift : 0;
      face(s.edge, 1);
      const uint32_t colour = pressed ? look.facePressed : hovered ? look.faceHover : *s.face;
      if (cr) shape(cr, x + t, y + t + sink, w - 2 * t, h - 2 * t - lift, std::max(0.0, r - t), colour, 1);
      out.fill = colour;
      const float dy = pressed ? s.lift : 0;
      if (it.piece) piece(cr, *it.piece, Affine::translate(0, dy) * it.m, it.w, it.h, 1, v);
      lines(cr, it, v, s.ink, dy, out);
      return;
    }
    default:
      if (s.face) {
        face(*s.face, s.faceAlpha / 255.0);
        if (s.faceAlpha == 255) out.fill = s.face;
        else if (it.color) out.fill = it.color;
      }
      lines(cr, it, v, s.ink, 0, out);
  }
}

void Painter::overlay(cairo_t* cr, const PaintInput& in) {
  const DisplayList& dl = *in.list;
  const double size = std::max(8.0, std::round(12.0 * in.pixelRatio)), line = size + std::round(size / 3);
  auto tag = [&](const std::string& s, double x, double y, uint32_t colour) {
    const double w = textAdvance(cr, fonts_, s, size);
    cairo_rectangle(cr, x, y, w + 6, line);
    cairo_set_source_rgba(cr, 0, 0, 0, 170 / 255.0);
    cairo_fill(cr);
    setColour(cr, colour);
    showText(cr, fonts_, s, size, x + 3, y + size);
  };
  for (size_t i = 0; i < dl.items.size(); ++i) {
    const DisplayItem& it = dl.items[i];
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
      default: continue;  // art, bands and progress lines: their clip's tag says enough
    }
    // Its outline, a pixel wide, and its tag.
    setColour(cr, colour);
    for (const View::Pixels& e : {View::Pixels{a.x, a.y, a.w, 1}, View::Pixels{a.x, a.y + a.h - 1, a.w, 1},
                                  View::Pixels{a.x, a.y, 1, a.h}, View::Pixels{a.x + a.w - 1, a.y, 1, a.h}})
      cairo_rectangle(cr, e.x, e.y, e.w, e.h);
    cairo_fill(cr);
    tag(s, a.x + 2, a.y + 2 + row * line, colour);
  }
  // The header sits at the bottom left, clear of the tags of clips that fill the stage.
  double y = in.targetH - 4 - line * static_cast<double>(in.overlayHeader.size());
  for (const auto& h : in.overlayHeader) {
    tag(h, 4, y, 0xffffff);
    y += line;
  }
}

}  // namespace corv::desktop

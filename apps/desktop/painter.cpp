#include "painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"

namespace corv::desktop {
namespace {

// Drawn sizes go up in steps of an eighth of an octave, so a piece that scales smoothly is
// rasterised a few times, not every paint.
constexpr int kSizeSteps = 8;
constexpr int kMaxSide = 4096;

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
  for (auto& e : entries_) cairo_surface_destroy(e.surface);
}

cairo_surface_t* PieceCache::get(const ArtPiece& piece, int w, int h) {
  const uint64_t k = key(piece, w, h);
  if (auto it = index_.find(k); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->surface;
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
  const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(s)) * h;
  while (!entries_.empty() && bytes_ + bytes > budget_) {
    bytes_ -= entries_.back().bytes;
    index_.erase(entries_.back().key);
    cairo_surface_destroy(entries_.back().surface);
    entries_.pop_back();
  }
  entries_.push_front({k, s, bytes});
  index_[k] = entries_.begin();
  bytes_ += bytes;
  return s;
}

// ---- Painting --------------------------------------------------------------------------------

Painter::~Painter() {
  if (measure_) cairo_destroy(measure_);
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
    const uint64_t k = sizeKey(it.piece->index, it.w * std::hypot(t.xx, t.yx), it.h * std::hypot(t.xy, t.yy));
    if (lastStepped_.count(k) && lastSizes_.count(k)) boxes_.push_back(pixels(paintBox(dl, it), v));
  }
}

const std::vector<View::Pixels>& Painter::paint(cairo_surface_t* target, const PaintInput& in) {
  const DisplayList& dl = *in.list;
  const View& v = in.view;
  std::swap(sizes_, lastSizes_), std::swap(drawn_, lastDrawn_), std::swap(stepped_, lastStepped_);
  sizes_.clear(), drawn_.clear(), stepped_.clear();
  const bool whole = wholePaint(in);
  if (whole) boxes_.assign(1, View::Pixels{0, 0, in.targetW, in.targetH});
  else damage(in);
  last_ = Frame{dl.serial, v, in.targetW, in.targetH, in.overlay, in.pressed, in.hovered};
  painted_.assign(dl.items.size(), Painted{});
  list_ = &dl;
  targetW_ = in.targetW, targetH_ = in.targetH;

  cairo_t* cr = cairo_create(target);
  long area = 0;
  for (auto& b : boxes_) {
    const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
    const int x1 = std::min(b.x + b.w, in.targetW), y1 = std::min(b.y + b.h, in.targetH);
    b = View::Pixels{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    area += static_cast<long>(b.w) * b.h;
  }
  std::erase_if(boxes_, [](const View::Pixels& b) { return b.w == 0 || b.h == 0; });
  repainted_ = whole ? 1 : std::min(1.0, static_cast<double>(area) / std::max(1, in.targetW * in.targetH));
  cairo_clip(cr);
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const Look& look = *dl.look;
  setColour(cr, look.bars);
  cairo_paint(cr);
  setColour(cr, look.stage);
  cairo_rectangle(cr, v.x, v.y, dl.width * v.scale, dl.height * v.scale);
  cairo_fill(cr);
  // Nothing is drawn off the stage.
  cairo_rectangle(cr, v.x, v.y, dl.width * v.scale, dl.height * v.scale);
  cairo_clip(cr);
  for (size_t i = 0; i < dl.items.size(); ++i) {
    const DisplayItem& it = dl.items[i];
    const View::Pixels p = pixels(paintBox(dl, it), v);
    const bool meetsAny = whole || std::any_of(boxes_.begin(), boxes_.end(), [&](const View::Pixels& b) {
                            return p.x < b.x + b.w && b.x < p.x + p.w && p.y < b.y + b.h && b.y < p.y + p.h;
                          });
    // Outside every box it is only measured (and its piece counted as drawn).
    item(meetsAny ? cr : nullptr, it, in, painted_[i]);
  }
  cairo_reset_clip(cr);
  if (in.overlay) overlay(cr, in);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  return boxes_;
}

void Painter::piece(cairo_t* cr, const ArtPiece& p, const Affine& m, float w, float h, float alpha, const View& v) {
  if (!(alpha > 0) || !(w > 0) || !(h > 0)) return;
  cairo_matrix_t t = matrixOf(v, m);
  const double dw = w * std::hypot(t.xx, t.yx), dh = h * std::hypot(t.xy, t.yy);
  if (!(dw >= 0.5 && dh >= 0.5)) return;
  // Its own size when it holds it (or is new); stepped sizes while it scales.
  const uint64_t k = sizeKey(p.index, dw, dh);
  const bool exact = still_ || lastSizes_.count(k) || !lastDrawn_.count(p.index);
  sizes_.insert(k);
  drawn_.insert(p.index);
  const bool upright = t.yx == 0 && t.xy == 0 && t.xx > 0 && t.yy > 0;
  int rw, rh;
  if (exact && dw <= kMaxSide && dh <= kMaxSide) {
    rw = std::max(1, static_cast<int>(std::lround(dw))), rh = std::max(1, static_cast<int>(std::lround(dh)));
  } else {
    rw = stepped(dw), rh = stepped(dh);
    stepped_.insert(k);
  }
  if (!cr) return;
  cairo_surface_t* raster = pieces_.get(p, rw, rh);
  if (!raster) return;
  const double a = std::min(1.f, alpha);
  if (upright && exact && rw == std::lround(dw) && rh == std::lround(dh)) {
    // Copied pixel for pixel at whole pixels, as the web page draws a held piece.
    cairo_set_source_surface(cr, raster, std::round(t.x0), std::round(t.y0));
    cairo_paint_with_alpha(cr, a);
    return;
  }
  if (t.yx == 0 && t.xy == 0) {
    // Scaled or mirrored: sampled straight from the raster, through a matrix whose every entry
    // is a whole number of 1/65536ths, as pixman holds it, so no rounding depends on how much of
    // the piece a clip lets through.
    cairo_matrix_t p = t;
    cairo_matrix_scale(&p, w / rw, h / rh);
    if (cairo_matrix_invert(&p) != CAIRO_STATUS_SUCCESS) return;
    for (double* v : {&p.xx, &p.yy, &p.x0, &p.y0}) *v = std::round(*v * 65536) / 65536;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(raster);
    cairo_pattern_set_matrix(pattern, &p);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);  // rasters are made near the drawn size
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, a);
    cairo_pattern_destroy(pattern);
    return;
  }
  // Turned or sheared: drawn first into a picture of the whole pixels it covers. cairo
  // places a transformed source's samples from the middle of what it composites, so drawn
  // straight under a clip it would land a level away from the same piece drawn whole; drawn
  // whole into its own picture, it is copied out at whole pixels as the clip allows.
  double xs[4], ys[4];
  for (int i = 0; i < 4; ++i) {
    xs[i] = (i & 1) ? w : 0, ys[i] = (i & 2) ? h : 0;
    cairo_matrix_transform_point(&t, &xs[i], &ys[i]);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 1);
  const int x1 = std::min(targetW_, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1);
  const int y1 = std::min(targetH_, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1);
  if (x1 <= x0 || y1 <= y0) return;
  cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
  cairo_t* pc = cairo_create(own);
  cairo_translate(pc, -x0, -y0);
  cairo_transform(pc, &t);
  cairo_scale(pc, w / rw, h / rh);
  cairo_set_source_surface(pc, raster, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(pc), CAIRO_FILTER_BILINEAR);  // rasters are made near the drawn size
  cairo_set_operator(pc, CAIRO_OPERATOR_SOURCE);  // onto nothing: a copy, not a blend
  cairo_paint(pc);
  cairo_destroy(pc);
  cairo_set_source_surface(cr, own, x0, y0);
  cairo_paint_with_alpha(cr, a);
  cairo_surface_destroy(own);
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
  // Round ones are filled whole into a picture of their own and copied out at whole pixels:
  // cairo cuts a path to the clip before filling it, and its smoothed edges would come out a
  // level away from the same shape filled whole.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const int x1 = static_cast<int>(std::ceil(x + w)), y1 = static_cast<int>(std::ceil(y + h));
  cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
  cairo_t* sc = cairo_create(own);
  roundedBox(sc, x - x0, y - y0, w, h, r);
  setColour(sc, colour, alpha);
  cairo_fill(sc);
  cairo_destroy(sc);
  cairo_set_source_surface(cr, own, x0, y0);
  cairo_paint(cr);
  cairo_surface_destroy(own);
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

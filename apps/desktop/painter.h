// Paints the display list with cairo, the way the web page paints it on a canvas: each item one
// shape, piece or run of text as the list styles it. Pieces are rasterised by librsvg once per
// drawn size and kept within a memory bound. It lays nothing out and chooses no colour: places,
// lines, baselines and the look all come with the list. A paint draws only the boxes the list
// says changed since the one painted before (and what the host adds), over the picture kept on
// the target; anything else (the first paint, another view, the developer overlay) draws it whole.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "input.h"
#include "platform/display.h"
#include "view.h"

namespace corv::desktop {

// The caption font (Comic Neue Bold) as fontconfig finds it, else DejaVu Sans Bold, as a cairo
// font face.
class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool ok() const { return face_ != nullptr; }
  const std::string& path() const { return path_; }
  // Whether the font is the one the library measured its line breaks with.
  bool captionFont() const { return caption_; }
  cairo_font_face_t* face() const { return face_; }

 private:
  std::string path_;
  bool caption_ = false;
  cairo_font_face_t* face_ = nullptr;
};

// Where fontconfig finds a font for a pattern ("Comic Neue:bold"), and the family it gave.
struct FontMatch {
  std::string file, family;
};
std::optional<FontMatch> matchFont(const char* pattern);

// `size` px of text at a baseline, in the painter's font.
void showText(cairo_t* cr, const Fonts& fonts, std::string_view text, double size, double x, double baseline);
double textAdvance(cairo_t* cr, const Fonts& fonts, std::string_view text, double size);
void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r);
void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1);

struct PaintInput {
  const DisplayList* list = nullptr;
  View view;  // stage units to target pixels
  int targetW = 0, targetH = 0;
  std::optional<ButtonHandle> pressed;  // the button held down
  std::optional<ButtonHandle> hovered;  // the button under the mouse
  bool overlay = false;                 // the developer overlay
  float pixelRatio = 1;                 // target pixels per window unit, for the overlay's text
  std::vector<std::string> overlayHeader;
  std::vector<View::Pixels> extra;      // boxes the host wants painted again (what it drew over)
};

// What one item of the list became on the target, for the developer dump and its tests.
struct Painted {
  std::optional<uint32_t> fill;          // the colour its area was filled with
  std::optional<View::Pixels> area;      // where it was drawn
  std::optional<View::Pixels> textArea;  // where its text was drawn
};

// Rasters of pieces by piece and pixel size, the least recently drawn let go first past the bound.
class PieceCache {
 public:
  explicit PieceCache(size_t budgetBytes) : budget_(budgetBytes) {}
  ~PieceCache();
  PieceCache(const PieceCache&) = delete;
  PieceCache& operator=(const PieceCache&) = delete;
  struct Raster {
    cairo_surface_t* surface;
    View::Pixels box;  // where its pixels that are not clear lie
    bool opaque;       // none of its pixels lets anything through
  };
  // The piece rasterised to w × h pixels (stretched to them, as the web page draws it), made now
  // if it is not kept; null when the piece cannot be drawn.
  const Raster* raster(const ArtPiece& piece, int w, int h);
  cairo_surface_t* get(const ArtPiece& piece, int w, int h) {
    const Raster* r = raster(piece, w, h);
    return r ? r->surface : nullptr;
  }
  bool has(const ArtPiece& piece, int w, int h) const { return index_.count(key(piece, w, h)) != 0; }
  size_t bytes() const { return bytes_; }
  size_t count() const { return entries_.size(); }
  uint64_t rasterised() const { return rasterised_; }
  // Every raster made of the piece so far was opaque.
  bool opaque(uint32_t piece) const { return opaque_.count(piece) && opaque_.at(piece); }
  // What a paint gets is kept until another paint has begun: a screen may need more than the bound.
  void beginPaint() { ++paint_, painting_ = true; }
  void endPaint();
  // Paints after which a raster no paint has drawn is let go, bound or not (ten seconds of play).
  static constexpr uint64_t kUnusedPaints = 240;
  void setBudget(size_t bytes) { budget_ = bytes; }
  // Lets go of every raster the last paint did not draw.
  void letGoUndrawn();

 private:
  static uint64_t key(const ArtPiece& p, int w, int h) {
    return (static_cast<uint64_t>(p.index) << 32) ^ (static_cast<uint64_t>(w) << 16) ^ static_cast<uint64_t>(h);
  }
  struct Entry {
    uint64_t key;
    Raster raster;
    size_t bytes;
    uint64_t paint;  // the last paint that drew it
  };
  void trim(size_t room);  // lets go until `room` more fits
  size_t budget_, bytes_ = 0;
  uint64_t rasterised_ = 0, paint_ = 0;
  bool painting_ = false;
  std::list<Entry> entries_;  // most recently drawn first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index_;
  std::unordered_map<uint32_t, bool> opaque_;
};

class Painter {
 public:
  explicit Painter(const Fonts& fonts, size_t budgetBytes = 32u << 20)
      : fonts_(fonts), pieces_(budgetBytes), budget_(budgetBytes) {}
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  // Paints onto `target`, which holds what the last paint left on it unless forget() was called.
  // Returns the boxes of the target painted (all of it for a whole paint).
  const std::vector<View::Pixels>& paint(cairo_surface_t* target, const PaintInput& in);
  // Parallel to the items of the last painted list (set for the items it painted).
  const std::vector<Painted>& painted() const { return painted_; }
  const PieceCache& pieces() const { return pieces_; }
  // The share of the target the last paint drew (1 for a whole picture).
  double repainted() const { return repainted_; }
  // The next paint draws the whole picture (the target lost what was kept).
  void forget() { last_.serial = 0; }
  // Off: every paint draws the whole picture.
  void setKeep(bool keep) { keep_ = keep; }
  // Every piece drawn from a raster of its own drawn size at once (pictures drawn one by one);
  // by default a piece whose size moves from paint to paint is drawn from a few stepped sizes.
  void setStill(bool still) { still_ = still; }

 private:
  struct Frame {
    uint64_t serial = 0;
    View view;
    int w = 0, h = 0;
    bool overlay = false;
    std::optional<ButtonHandle> pressed, hovered;
  };
  bool wholePaint(const PaintInput& in) const;
  void damage(const PaintInput& in);
  void item(cairo_t* cr, const DisplayItem& it, const PaintInput& in, Painted& out);
  void lines(cairo_t* cr, const DisplayItem& it, const View& v, uint32_t ink, float dy, Painted& out);
  void piece(cairo_t* cr, const ArtPiece& p, const Affine& m, float w, float h, float alpha, const View& v);
  void overlay(cairo_t* cr, const PaintInput& in);
  void shape(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t colour, double alpha);
  View::Pixels pixels(const Rect& r, const View& v) const;
  cairo_t* measure();  // a context for measuring text off any target

  const Fonts& fonts_;
  PieceCache pieces_;
  size_t budget_;  // the rasters' bound for a small target
  float drawnScale_ = 0;  // the view's scale at the last paint
  bool keep_ = true, still_ = false;
  Frame last_;
  std::vector<Painted> painted_;
  std::vector<View::Pixels> boxes_;
  double repainted_ = 1;
  // Drawn sizes of pieces (piece, size) and pieces drawn, this paint and the last one: a piece
  // that has held its size a while, or is new, is drawn from a raster of that size; one whose
  // size moves, from stepped sizes. `stepped`: those drawn from stepped sizes.
  std::unordered_map<uint64_t, int> sizes_, lastSizes_;  // and for how many paints in a row
  std::unordered_set<uint64_t> drawn_, lastDrawn_, stepped_, lastStepped_;
  // The stepped rasters each piece was drawn from, this paint and the last.
  std::unordered_map<uint32_t, std::vector<std::pair<int, int>>> rasters_, lastRasters_;
  const DisplayList* list_ = nullptr;  // the list being painted
  int targetW_ = 0, targetH_ = 0;
  cairo_t* measure_ = nullptr;
  pixman_image_t* target_ = nullptr;  // the target as pixman draws on it, clipped, while painting
  // The smoothed edges of round shapes by size, corner and place within a pixel.
  struct Mask {
    std::array<double, 5> key;
    cairo_surface_t* surface;
    size_t bytes;
  };
  static constexpr size_t kMaskBytes = 4u << 20;
  std::list<Mask> masks_;  // most recently drawn first
  size_t masksBytes_ = 0;
};

}  // namespace corv::desktop

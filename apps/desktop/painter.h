// Draws the display list: clip panels, art pieces rasterised from their SVG once per size step and
// drawn as textured quads, caption bands on a dark backing, button cards with their pictures and
// labels (pressed and hovered looks), text fields, the house ad, a thin progress line on scenes,
// and on request a developer overlay of labels, frames and handlers. It lays nothing out: every
// place, line break and font size comes from the list. Each paint draws only where its picture
// differs from the last one's, over the picture kept from it, which comes out the same as drawing
// it whole; with SDL's software renderer the pieces it blends most slowly are drawn by hand on
// the renderer's surface.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "input.h"
#include "platform/content.h"
#include "platform/display.h"
#include "view.h"

namespace corv::desktop {

// The caption font (Comic Neue Bold) as fontconfig finds it, else DejaVu Sans Bold; opened once
// per pixel size.
class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // Whether the font is the one the library measured its line breaks with.
  bool captionFont() const { return caption_; }
  TTF_Font* get(int px);

 private:
  std::string path_;
  bool caption_ = false;
  std::map<int, TTF_Font*> open_;
};

// Where fontconfig finds a font for a pattern ("Comic Neue:bold"), and the family it gave. Called
// while a Fonts lives, which holds fontconfig's configuration.
struct FontMatch {
  std::string file, family;
};
std::optional<FontMatch> matchFont(const char* pattern);

struct PaintInput {
  const DisplayList* list = nullptr;
  View view;               // stage units to target pixels
  int targetW = 0, targetH = 0;
  std::optional<ButtonHandle> pressed;  // the button held down
  std::optional<ButtonHandle> hovered;  // the button under the mouse
  bool overlay = false;    // the developer overlay
  float pixelRatio = 1;    // target pixels per window unit, for the overlay's fixed-size text
  std::vector<std::string> overlayHeader;
  // What the host drew over the last paint's picture since (its controls), when the renderer
  // draws straight onto a target that keeps its pixels: painted again under what it draws next.
  std::optional<View::Pixels> drawnOver;
};

// What one item of the list became on the target, for the developer dump and its tests.
struct Painted {
  std::optional<uint32_t> fill;               // the colour its area was filled with
  std::optional<View::Pixels> area;           // where it was drawn
  std::optional<View::Pixels> textArea;       // where its text was drawn
};

// Colours the front end chooses itself (the content gives none for these).
namespace palette {
constexpr uint32_t kBars = 0x0a0c10;
constexpr uint32_t kStage = 0x000000;
constexpr uint32_t kOutline = 0x1b1b24;
constexpr uint32_t kButton = 0xf4b63f;
constexpr uint32_t kButtonHover = 0xffc95c;
constexpr uint32_t kButtonPressed = 0xcf8d16;
constexpr uint32_t kButtonText = 0x2b1d00;
constexpr uint32_t kBandText = 0xf4f4f4;
constexpr uint8_t kBandAlpha = 217;  // about 85 %: the picture shows a little through the band
}  // namespace palette

// The SVG as SDL_image must be given it to draw it as a browser does.
std::string withBoxFractionsAsPercent(std::string_view svg);

// Rasterised pieces by piece and size step. Sizes go up in steps of a quarter octave from the
// view's own scale, so a piece drawn at its size is rasterised at exactly the pixels it covers and
// a piece that scales smoothly is rasterised a few times, not every frame; the cache holds at
// most `budget` bytes and lets the least recently drawn go first.
class PieceCache {
 public:
  PieceCache(SDL_Renderer* r, size_t budgetBytes);
  ~PieceCache();
  PieceCache(const PieceCache&) = delete;
  PieceCache& operator=(const PieceCache&) = delete;

  struct Raster {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel solid: drawn as a copy, not a blend
    SDL_Rect visible{};   // the box of its pixels that are not clear
  };
  // The step for drawing at `scale` (of the drawn box, in stage units: 1 is its own size).
  static int step(float scale);
  static float stepScale(int step);
  // Target pixels per stage unit: the view's scale. Rasters made at another keep until evicted.
  void setUnit(float pixelsPerUnit) { unit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1; }
  float unit() const { return unit_; }
  // The raster of a piece drawn `w` × `h` at this step, made now if it is not cached.
  const Raster* get(const ArtPiece& piece, float w, float h, int step);
  bool has(const ArtPiece& piece, float w, float h, int step) const;
  // The raster whose texture this is, if it is a piece's.
  const Raster* rasterOf(SDL_Texture* t) const {
    const auto it = byTexture_.find(t);
    return it == byTexture_.end() ? nullptr : it->second;
  }
  // The raster scaled (and mirrored by `flip`) to the whole pixels it is drawn at, once it has
  // been drawn at that size in two paints running: a held piece is then copied unscaled, which
  // SDL's software renderer does several times faster than a scaled or mirrored copy. Null until
  // then (the caller draws the raster scaled). Counted in the budget; at most a quarter of it.
  SDL_Texture* sized(const Raster& r, int w, int h, int flip, uint64_t paint);
  // For a raster drawn by hand: its texels nearest sampled at w × h, row after row, once it has
  // been drawn at that size in two paints running, so a held piece is blended from them as a
  // copy is, without sampling it again. Null until then. Counted with the copies above.
  const uint32_t* sampled(SDL_Texture* source, const uint32_t* texels, int pitch, int tw, int th, int w, int h,
                          uint64_t paint);
  size_t sizedCount() const { return sized_.size(); }

  size_t bytes() const { return bytes_; }
  size_t count() const { return entries_.size(); }
  // Textures let go since the last call, for the caller to destroy once nothing that refers to
  // them is still to be drawn.
  void takeGone(std::vector<SDL_Texture*>& into) {
    into.insert(into.end(), gone_.begin(), gone_.end());
    gone_.clear();
  }
  uint64_t rasterised() const { return rasterised_; }  // made since the cache was created
  double rasterMs() const { return rasterMs_; }        // time spent making them
  double slowestMs() const { return slowestMs_; }      // the longest any one took

 private:
  struct Key {
    uint32_t piece;
    int step;
    uint32_t unitBits;  // the unit it was made for
    int w, h;  // the raster size, which the drawn box's shape decides
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return (static_cast<size_t>(k.piece) * 1315423911u) ^ (static_cast<size_t>(k.step + 64) << 20) ^
             (static_cast<size_t>(k.w) << 8) ^ static_cast<size_t>(k.h);
    }
  };
  struct Entry {
    Key key;
    Raster raster;
    size_t bytes = 0;
  };
  Key keyOf(const ArtPiece& piece, float w, float h, int step) const;
  void evictFor(size_t bytes);
  struct SizedKey {
    SDL_Texture* source;
    int w, h, flip;
    bool operator==(const SizedKey&) const = default;
  };
  struct SizedHash {
    size_t operator()(const SizedKey& k) const {
      return std::hash<const void*>()(k.source) ^ (static_cast<size_t>(k.w) << 1) ^
             (static_cast<size_t>(k.h) << 17) ^ (static_cast<size_t>(k.flip) << 30);
    }
  };
  struct Sized {
    SDL_Texture* texture = nullptr;  // made by SDL; null while only asked for once
    std::vector<uint32_t> texels;    // or sampled by hand
    uint64_t last = 0;               // the paint that last asked for it
    size_t bytes = 0;
    bool made() const { return texture || !texels.empty(); }
  };
  static constexpr int kSampled = -1;  // the flip of a key to texels sampled by hand
  // The copy for the key if it is made, or is to be made now that it was asked for in the paint
  // before too; null while it is not held.
  Sized* held(const SizedKey& key, uint64_t paint);
  void account(Sized& c, size_t bytes, uint64_t paint);
  void retire(SDL_Texture* t);
  void dropSized(SDL_Texture* source);  // every copy of a raster that goes
  void trimSized(uint64_t paint);

  SDL_Renderer* r_;
  size_t budget_;
  bool software_;  // SDL's software renderer
  float unit_ = 1;
  size_t bytes_ = 0;
  uint64_t rasterised_ = 0;
  double rasterMs_ = 0, slowestMs_ = 0;
  std::list<Entry> entries_;  // most recently drawn first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  std::unordered_map<SDL_Texture*, const Raster*> byTexture_;
  std::unordered_map<SizedKey, Sized, SizedHash> sized_;
  size_t sizedBytes_ = 0;
  std::vector<SDL_Texture*> gone_;
};

class Painter {
 public:
  // `budgetBytes` bounds the memory of rasterised pieces.
  Painter(SDL_Renderer* renderer, Fonts& fonts, size_t budgetBytes = 192u << 20);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void paint(const PaintInput& in);
  // Rasterises every piece a class can show, at every size step its tracks reach under this
  // view, so its frames draw without rasterising. Paint calls it for each class when it first
  // appears at a view scale; a long class (the story's own timeline, which holds the art of
  // every screen) it prepares a window of frames at a time instead (prepareFrames).
  void prepare(const ClipClass& cls, const View& view);
  // The pieces of the class's tracks and buttons that show on frames [from, to]: made now, or
  // with `ahead`, queued to be made a few at a time by the paints before those frames come.
  void prepareFrames(const ClipClass& cls, int32_t from, int32_t to, const View& view, bool ahead = false);
  // Parallel to the items of the last painted list.
  const std::vector<Painted>& painted() const { return painted_; }
  const PieceCache& pieces() const { return pieces_; }
  // Pieces rasterised while painting because prepare had not made them (ideally none).
  uint64_t lateRasters() const { return late_; }
  // The share of the target the last paint drew again (1 for a whole picture), and whether it
  // kept the rest from the paint before.
  double repainted() const { return repainted_; }
  // With `keep` off every paint draws the whole picture, as a paint after a reset of the
  // renderer's textures must; the next paint with it on starts from a whole picture.
  void setKeep(bool keep) { keep_ = keep, kept_ = false; }
  // The surface SDL_CreateSoftwareRenderer was given, which turned pieces are drawn on by hand
  // (a window's own surface is found without it).
  void drawsOn(SDL_Surface* s) { surface_ = s; }
  // The next paint draws the whole picture (the target lost what was kept).
  void forget() { kept_ = false; }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0, ascent = 0;
    uint64_t used = 0;
  };
  // What a paint draws is first written down as a list of drawing operations, each item's a
  // group of its own; the operations are then run only where the picture differs from the
  // paint before (see paint), into a picture kept between paints.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) × [y0, y1) in target pixels
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool holds(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    Box operator|(const Box& o) const;
    Box operator&(const Box& o) const;
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool operator==(const Box&) const = default;
  };
  struct Op {
    enum class Kind : uint8_t { Fill, Copy, Turn, Mesh };
    Kind kind = Kind::Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    uint8_t r = 0, g = 0, b = 0, a = 255;  // a fill's colour; a texture's alpha in `a`
    SDL_Texture* texture = nullptr;
    int sx = 0, sy = 0, sw = 0, sh = 0;  // the texture's part (sw 0: all of it)
    float x = 0, y = 0, w = 0, h = 0;    // where it goes
    double angle = 0;
    int flip = 0;
    std::array<float, 20> mesh{};  // Mesh: five vertices of x, y, u, v
    Box box;                       // the pixels it may touch
    // Whether a clip rectangle cuts it without moving its pixels: SDL scales a copy from the
    // clipped part of its box, so a scaled copy is drawn whole or not at all.
    bool exact = true;
    // Hidden by a solid copy drawn later (see hide): not drawn, or a fill only around `hole`.
    bool hidden = false;
    Box hole;
    bool operator==(const Op&) const = default;
    // A texture drawn with a blend and an alpha: what copies, turns and meshes start from.
    static Op drawing(Kind kind, SDL_Texture* t, SDL_BlendMode blend, uint8_t alpha) {
      Op op;
      op.kind = kind;
      op.texture = t;
      op.blend = blend;
      op.a = alpha;
      return op;
    }
  };
  struct Group {
    uint32_t first = 0, count = 0;  // its operations
    uint64_t hash = 0;
    Box box;
    bool staged = true;  // drawn within the stage (the bars around it are not)
    int32_t was = -1;     // the last paint's group it draws the same as
    uint32_t stable = 0;  // paints since it last drew something else
    bool settled = false;  // in the picture of settled groups (see settle)
  };
  void begin(bool staged = true);
  void end();
  void emit(Op op);
  void run(const Op& op);
  bool throughMap(const Op& op);  // a piece drawn by hand on drawing_
  // Whether a copy of the texture (scaled, turned or sheared) is drawn by hand this paint.
  bool byHand(SDL_Texture* t, bool scaled) const;
  // Whether SDL turns (or shears) the piece, which it does whole on every draw.
  bool turnedBySdl(const Op& op) const;
  void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, SDL_BlendMode blend, uint8_t alpha);
  void turn(SDL_Texture* t, const SDL_FRect& dst, SDL_BlendMode blend, uint8_t alpha, double angle, int flip);
  // Where this paint's operations draw something other than the last paint's, as a few boxes.
  void changes(const Box& stage, const Box& all, std::vector<Box>& out);
  // Boxes that hold what a group of operations draws.
  void cover(const Group& g, const std::vector<Op>& ops, std::vector<Box>& out) const;
  // The corners of a turned or sheared piece's quad in order round it, in target pixels.
  static bool quadOf(const Op& op, double (&x)[4], double (&y)[4]);
  void hide(const Box& stage);
  void replay(const std::vector<Box>& where, const Box& stage);
  // The groups that meet a box, drawn within it: all, only the settled ones, or only the others.
  enum class Layer { All, Settled, Over };
  void draw(const Box& b, const Box& stage, Layer layer);
  // Which groups are settled this paint, and where their picture is out of date (`matched`: the
  // groups were matched with the last paint's).
  void settle(bool matched);
  // Whether an operation is drawn by hand straight onto the surface (ok), and how.
  struct Hand {
    bool ok = false, solid = false, part = false, same = false;
    int tw = 0, th = 0;
  };
  Hand hand(const Op& op) const;
  bool canvas(int w, int h);  // the kept picture at this size, made when needed

  void fill(View::Pixels r, uint32_t rgb, uint8_t alpha = 255);
  void rounded(View::Pixels r, int radius, uint32_t rgb, uint8_t alpha = 255);
  void translucent(View::Pixels r, int radius, uint32_t rgb, uint8_t alpha);
  SDL_Texture* textureOf(SDL_Surface* s);
  // One line of text, rendered by SDL_ttf in its colour, cached.
  Cached* lineTexture(std::string_view s, int px, uint32_t rgb);
  // An item's lines, each centred in its text box at the item's font size; returns where they
  // landed. `shadow` draws a soft dark copy under them.
  std::optional<View::Pixels> lines(const DisplayItem& it, const View& v, uint32_t rgb, bool shadow = false,
                                    float dy = 0);
  void art(const DisplayItem& it, const View& v, Painted& out);
  void piece(const ArtPiece& p, const Affine& m, float w, float h, float alpha, const View& v);
  void clip(const DisplayItem& it, const View& v, Painted& out);
  void band(const DisplayItem& it, const View& v, std::optional<uint32_t> under, Painted& out);
  void progress(const DisplayItem& clip, const DisplayItem* band, const View& v);
  void button(const DisplayItem& it, const PaintInput& in, Painted& out);
  void field(const DisplayItem& it, const View& v, Painted& out);
  void ad(const DisplayItem& it, const View& v, Painted& out);
  void overlay(const PaintInput& in);
  void evict();
  // Each class on the list prepared for the frame it shows, before anything is drawn.
  void prepareList(const DisplayList& dl, const View& v);
  void drainAhead(const DisplayList& dl);

  SDL_Renderer* r_;
  Fonts& fonts_;
  PieceCache pieces_;
  bool software_;  // SDL's software renderer
  uint64_t paints_ = 0;
  uint64_t late_ = 0;
  SDL_Rect stageClip_{};  // what a paint may draw on: the stage's area of the target
  float preparedScale_ = 0;
  std::unordered_set<const ClipClass*> prepared_;  // at preparedScale_
  // A long class: the frames whose pieces are made or queued.
  struct Window {
    int32_t from = 0, to = -1;
  };
  std::unordered_map<const ClipClass*, Window> windows_;  // at preparedScale_
  // A piece to make before the frame its class needs it on.
  struct Job {
    const ClipClass* cls;
    const ArtPiece* piece;
    float w, h;
    int step;
    int32_t need;
  };
  std::vector<Job> ahead_;  // in the order they are needed
  std::unordered_map<std::string, Cached> texts_;
  std::string textKey_;              // scratch: a line's key in texts_
  std::vector<Cached*> tagPieces_;   // scratch: the pieces of an overlay tag
  std::unordered_map<uint64_t, Cached> shapes_;  // corner circles by radius, colour and alpha
  std::vector<Painted> painted_;
  std::vector<size_t> ends_;  // per Clip item: the index just past its own items
  std::vector<size_t> pendingScratch_;
  const DisplayList* list_ = nullptr;  // the list being painted

  std::vector<Op> ops_, lastOps_;
  std::vector<Group> groups_, lastGroups_;
  // Textures let go during a paint are destroyed when it is done, so its operations never
  // draw a destroyed one; the last paint's that drew one of them cannot be kept.
  std::vector<SDL_Texture*> graveyard_, gone_;
  // The picture kept between paints, and what it was drawn for.
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  SDL_Surface* surface_ = nullptr;  // see drawsOn
  SDL_Surface* drawing_ = nullptr;  // while replaying straight onto a software renderer's surface
  // The picture of the settled groups (see settle), in tiles each up to date or not.
  static constexpr int kTileW = 64, kTileH = 32;
  SDL_Surface* settled_ = nullptr;
  std::vector<uint8_t> settledOk_;
  int tilesX_ = 0, tilesY_ = 0;
  std::vector<Box> overScratch_;
  Box clip_;                        // the clip set while replaying
  bool keep_ = true, kept_ = false, keptDirect_ = false;
  View keptView_;
  int keptW_ = 0, keptH_ = 0;
  double repainted_ = 1;
  std::vector<std::pair<uint64_t, uint32_t>> byHash_;  // scratch: the last paint's groups by hash
  std::vector<char> matched_;
  std::vector<Box> dirty_;
};

}  // namespace corv::desktop

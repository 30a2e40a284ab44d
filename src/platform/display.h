// The display list: what is on screen this frame, back to front, in stage coordinates. Front ends
// paint it and hit-test it; they know nothing of the game and lay nothing out. Every item is
// resolved: art pieces carry their transform and alpha, text carries its lines already broken
// and one font size, buttons their picture and label boxes. The house interstitial, when shown,
// is the last layer, above the banner.
//
// Order within one clip: its panel, its art, its children (each the same way), its buttons, its
// text fields, then its caption band, so nothing of the clip's own covers its caption; a scene's
// progress line along its band comes last. Clips
// placed on top (the medal banner) come after everything else.
//
// The list is a pure function of the stage (each clip's class, frame and ticks held) and is
// rebuilt into the same storage every frame, without allocating once it has grown.
//
// The look is the list's too: each item carries its style (faces, corners, ink, baselines) and
// the list the palette of what lies around it, so a painter paints what it is told and every
// front end (and the host's own controls) looks the same. A rebuild also says which boxes of the
// stage differ from the list built before it into the same storage: a painter that painted that
// list repaints only those.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art.h"
#include "platform/content.h"
#include "platform/frame.h"
#include "platform/text_layout.h"

namespace corv {

class Stage;
class Clip;
class AdService;

// The palette and shapes every painter shares. Colours are 0xRRGGBB; alphas 0..255.
struct Look {
  uint32_t bars = 0x0a0c10;   // around the stage
  uint32_t stage = 0x000000;
  uint32_t lightInk = 0xf4f4f4, darkInk = 0x1a1a1a;
  // Button cards: a dark outline round a face that stands on an edge and sinks when pressed.
  uint32_t outline = 0x1b1b24, face = 0xf4b63f, faceHover = 0xffc95c, facePressed = 0xcf8d16;
  uint32_t buttonInk = 0x2b1d00;
  float edge = 4;             // stage units: the outline's width and the face's lift
  uint8_t shadowAlpha = 150;  // a shadow under text
  // A scene's progress line.
  float progressThickness = 4;
  uint32_t progress = 0xffffff;
  uint8_t progressTrackAlpha = 40, progressDoneAlpha = 150;
  // The font's ascent and descent per unit of size: a line's glyphs sit centred in its slot.
  float ascent = 0.9f, descent = 0.25f;
  // The host's own controls (pause, sound, hurry) and its pause panel.
  uint32_t controlFace = 0x1c222c, controlDown = 0x39424f, controlIcon = 0xf4f4f4, controlMuted = 0xe05050;
  uint32_t controlDim = 0x5c6470;  // hurry's arrows while play waits for the player
  uint8_t controlAlpha = 200, pauseDimAlpha = 170, pausePanelAlpha = 235;
  float controlRadius = 0.18f;  // × the control's side
};
inline constexpr Look kLook{};

// How one item is painted.
struct Style {
  std::optional<uint32_t> face;  // the colour its box is filled with (a panel, a band's backing, a card)
  uint8_t faceAlpha = 255;
  float radius = 0;          // its corners, stage units
  uint32_t ink = 0;          // its text
  bool shadow = false;       // its text with a dark copy under it, `shadowOffset` down and right
  float shadowOffset = 0;
  // Buttons: the outline's colour and width and the lift of the face above it.
  uint32_t edge = 0;
  float edgeWidth = 0, lift = 0;
  bool operator==(const Style&) const = default;
};

struct DisplayItem {
  enum class Kind : uint8_t { Clip, Button, Text, Ad, Art, Band, Progress };
  Kind kind = Kind::Clip;
  bool top = false;              // in the layer above the stage (the banner)
  const Clip* clip = nullptr;    // the clip it belongs to; null for the ad and for pictures of a class
  const ClipClass* cls = nullptr;
  uint64_t serial = 0;           // the clip's serial, for a tap by handle
  uint32_t index = 0;            // Button and Text: its index on the clip
  Rect rect;                     // its box on the stage (for art, the box its piece covers)
  int depth = 0;                 // nesting depth, for the developer overlay

  // Clip: its panel and the state the overlay shows.
  std::optional<uint32_t> color;
  int32_t frame = 1, frames = 1;
  bool playing = false;
  bool progress = false;         // draw a thin progress line of the clip's frames
  std::string_view label;        // the last label at or before the frame

  // Art, and a button's picture: the piece's box [0, w] × [0, h] under `m`.
  const ArtPiece* piece = nullptr;
  Affine m;
  float alpha = 1;
  float w = 0, h = 0;
  Rect pictureBox;               // Button: where its picture goes

  // Text of a Band, Button, Text field or Ad: lines of `text` in the list's line store.
  std::string_view text;         // Clip: its caption, for the dumps
  float fontPx = 0;
  uint32_t firstLine = 0, lineCount = 0;
  Rect textBox;                  // where the lines go (centred in it)
  // Line i's baseline is at baseline + i · lineStep, centred across the text box.
  float baseline = 0, lineStep = 0;

  Style style;
  // Progress: the share of its clip's frames played (its track is `rect`, the clip's face).
  float progressDone = 0;

  const ButtonDef* button = nullptr;                    // Button: its definition (null for the ad's)
  const std::vector<std::string>* handlers = nullptr;  // Button: registered handler names
  bool hasHandlers() const { return handlers && !handlers->empty(); }
};

struct DisplayList {
  float width = 0, height = 0;
  const Look* look = &kLook;
  std::vector<DisplayItem> items;  // back to front
  // Rebuilds into this storage are numbered. `damage` holds the boxes of the stage where this
  // list differs from rebuild serial − 1; `whole` when everything must be painted (the first
  // list, another stage size, more changed than is worth cutting out).
  uint64_t serial = 0;
  bool whole = true;
  std::vector<Rect> damage;
  // Set by a painter that paints only what changed; other readers of the list skip the work.
  bool tracksDamage = false;
  std::vector<TextLine> lines;     // the text items' lines
  std::vector<ArtDraw> scratch;    // reused while art is evaluated

  std::string_view line(const DisplayItem& it, uint32_t i) const {
    const TextLine& l = lines[it.firstLine + i];
    return it.text.substr(l.offset, l.length);
  }
  // The topmost button containing the point, or null. (While the house ad is shown, the host
  // lets only the ad's own close button answer.)
  const DisplayItem* buttonAt(float x, float y) const;
  void clear();

  // Kept between frames so a rebuild does not allocate.
  std::vector<DisplayItem> topScratch;
  struct CachedText {
    const char* data;
    size_t size;
    float w, h;
    float maxPx;  // the largest size it could take
    float px;
    std::vector<TextLine> lines;
  };
  std::vector<CachedText> textCache;
  // The last rebuild's items as the damage pass compares them: what they look like and where.
  struct Trace {
    uint64_t hash;
    Rect box;
  };
  std::vector<Trace> traces, lastTraces;
};

// The box an item may paint on (its ink box: text wider than its box too), a little grown for
// smoothed edges.
Rect paintBox(const DisplayList& dl, const DisplayItem& it);
// Whether two boxes share any area.
bool meets(const Rect& a, const Rect& b);
// A narration caption: a band across the stage (a panel's own caption is its label, not the
// story's telling). Only one is shown at a time; the clip drawn last has the word.
constexpr float kNarrationShare = 0.9f;
bool isNarration(const DisplayItem& it, float stageWidth);

// Rebuilds `out` from the stage.
// `notice`: a line the host has to say once over the game (progress that cannot be saved), drawn
// on top where it covers nothing of the screen; empty for none.
void buildDisplayList(const Stage& stage, const AdService* ads, DisplayList& out, std::string_view notice = {});
DisplayList buildDisplayList(const Stage& stage, const AdService* ads);

// The picture of one clip class at a frame, held for `held` ticks, as the gallery shows it: its
// children at the frame they would have reached by playing, buttons without handlers and text
// fields with their authored text. Needs no stage and runs no script.
void buildClassPicture(const Content& content, const ClipClass& cls, Frame frame, uint32_t held, DisplayList& out);

// Where one item is covered: a text (caption band, button label or text field) with something
// drawn over it, or a button covered by anything but the medal banner.
struct Overlap {
  size_t covered, by;  // item indexes
};
std::vector<Overlap> findOverlaps(const DisplayList& dl);

// The path of an item's clip or button or text field ("root/FAILAcid_620/retry"); "ad/close"
// for the house ad's close button; empty for pictures of a class.
std::string itemPath(const Stage& stage, const DisplayItem& it);

// A colour as "#rrggbb".
std::string colorHex(uint32_t rgb);

// Taps a path from a display list: the house ad's close button or a button of the stage.
bool tapPath(Stage& stage, AdService* ads, const std::string& path);
// Taps the button an item of the current list stands for; false when it is no longer on screen.
bool tapItem(Stage& stage, AdService* ads, const DisplayItem& it);

}  // namespace corv

// Draws the display list as placeholder art: coloured panels with captions, a thin progress line
// on scenes and fail screens, rounded buttons with a pressed state, text fields, the medal banner
// as a toast that slides in, the house ad, and on request a developer overlay of labels, frames
// and handlers. It knows nothing of the game: everything comes from the list and the content.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content.h"
#include "platform/display.h"
#include "view.h"

namespace corv::desktop {

// DejaVu Sans from the system, opened once per pixel size.
class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool ok() const { return !regular_.empty(); }
  const std::string& path() const { return regular_; }
  TTF_Font* get(int px, bool bold);

 private:
  std::string regular_, bold_;
  std::map<std::pair<int, bool>, TTF_Font*> open_;
};

struct PaintInput {
  const DisplayList* list = nullptr;
  View view;               // stage units to target pixels
  int targetW = 0, targetH = 0;
  std::string pressed;     // the button held down, by path
  std::string hovered;     // the button under the mouse
  bool overlay = false;    // the developer overlay
  float pixelRatio = 1;    // target pixels per window unit, for the overlay's fixed-size text
  std::vector<std::string> overlayHeader;
};

// What one item of the list became on the target, for the developer dump and its tests.
struct Painted {
  std::optional<uint32_t> fill;               // the colour its area was filled with
  std::optional<View::Pixels> area;           // where it was drawn (the banner moves)
  std::optional<View::Pixels> textArea;       // where its text was drawn
};

// Colours the front end chooses itself (the content gives none for these).
namespace palette {
constexpr uint32_t kBars = 0x0a0c10;
constexpr uint32_t kStage = 0x000000;
constexpr uint32_t kButton = 0xf4b63f;
constexpr uint32_t kButtonHover = 0xffc95c;
constexpr uint32_t kButtonPressed = 0xcf8d16;
constexpr uint32_t kButtonEdge = 0x8a5a08;
constexpr uint32_t kButtonText = 0x2b1d00;
constexpr uint32_t kBanner = 0xc9a227;
}  // namespace palette

class Painter {
 public:
  Painter(SDL_Renderer* renderer, const Content& content, Fonts& fonts);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void paint(const PaintInput& in);
  // Parallel to the items of the last painted list.
  const std::vector<Painted>& painted() const { return painted_; }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  void fill(View::Pixels r, uint32_t rgb, uint8_t alpha = 255);
  void rounded(View::Pixels r, int radius, uint32_t rgb, uint8_t alpha = 255);
  // Draws text centred in `box` (or from its top when `top`), wrapped to the box's width; `onto`
  // is the solid colour already drawn under it within `within`, when there is one. Returns where
  // it landed.
  View::Pixels text(const std::string& s, int px, bool bold, uint32_t rgb, View::Pixels box, bool top = false,
                    bool shadow = false, std::optional<uint32_t> onto = std::nullopt, View::Pixels within = {});
  // The text rendered in its colour and transparency (or blended onto a solid colour), cached;
  // the cache forgets what has not been drawn for a while.
  Cached* textTexture(const std::string& s, int px, bool bold, int wrap, uint32_t rgb, uint8_t alpha,
                      std::optional<uint32_t> onto = std::nullopt);
  // A size at which the line fits the width, never below `minPx`.
  int fitSize(const std::string& s, int px, bool bold, int width, int minPx);
  void clip(const DisplayItem& it, const PaintInput& in, Painted& out);
  void banner(const DisplayItem& it, const PaintInput& in, Painted& out);
  void button(const DisplayItem& it, const PaintInput& in, Painted& out);
  void field(const DisplayItem& it, const PaintInput& in, Painted& out);
  void ad(const DisplayItem& it, const PaintInput& in, Painted& out);
  void overlay(const PaintInput& in);
  void evict();

  SDL_Renderer* r_;
  const Content& content_;
  Fonts& fonts_;
  uint64_t paints_ = 0;
  SDL_Rect stageClip_{};  // what a paint may draw on: the stage's area of the target
  std::unordered_map<std::string, Cached> texts_;
  std::unordered_map<uint64_t, Cached> shapes_;  // corner circles by radius, colour and alpha
  std::vector<Painted> painted_;
};

}  // namespace corv::desktop

// Line breaking for every text the stage shows, measured with the caption font's own advance
// widths, so the library decides the lines once and every front end draws the same ones.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace corv {

struct TextLine {
  uint32_t offset = 0, length = 0;  // bytes of the source text
  float width = 0;                  // at the size it was laid out for
};

constexpr float kLineHeight = 1.2f;  // × the font size
constexpr float kMinTextPx = 21;
constexpr float kCaptionPx = 26;
// The layout rules every screen is held to (content/FORMAT.md).
constexpr float kMaxButtonPx = 30;
constexpr float kMaxLabelPx = 60;        // the most a button's labelSize may ask for
constexpr float kMinButton = 76;          // stage px, each way
constexpr uint32_t kBandLines = 3;        // a caption band holds at most this many lines
constexpr float kBandPad = 10;            // above and below the lines in a band
constexpr float kBandMargin = 24;         // left and right of the lines
constexpr float kCardPadX = 8, kCardPadY = 4;  // around a caption drawn inside its card

float textWidth(std::string_view s, float px);
// Greedy word wrap to maxWidth (explicit newlines break too); appends the lines to `out` and
// returns how many. A word wider than the width gets a line of its own (and is reported by
// `fits`).
uint32_t wrapText(std::string_view s, float px, float maxWidth, std::vector<TextLine>& out);
// Whether the text fits in at most `maxLines` lines of maxWidth at px.
bool fits(std::string_view s, float px, float maxWidth, uint32_t maxLines);
// The largest whole font size from maxPx down to kMinTextPx at which the text fits a box w × h
// in as many lines as its height holds; 0 when it fits at none of them.
float fitInBox(std::string_view s, float w, float h, float maxPx = kMaxButtonPx);
// The first character of the text that the caption font cannot draw (code 0 when it draws them
// all): a front end would show it as an empty box, and the lines would be measured wrong.
struct MissingGlyph {
  uint32_t code = 0;
  std::string_view bytes;  // the character as it is written in the text
};
MissingGlyph firstMissingGlyph(std::string_view s);

}  // namespace corv

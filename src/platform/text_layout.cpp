// Widths come from a table of the font's advances; ASCII is looked up directly.
#include "platform/text_layout.h"

#include <algorithm>
#include <array>

#include "platform/font_metrics.h"

namespace corv {
namespace {

// Measures UTF-8 text and breaks it into lines by width. Advances are summed as whole font units
// and become pixels only once a line or text is complete, so rounding does not build up per
// character. Measuring and wrapping share one decoder and one width lookup, and the box fitting
// repeats the wrap at smaller sizes until the lines fit.
constexpr std::array<uint16_t, 128> asciiTable() {
  std::array<uint16_t, 128> t{};
  for (auto& v : t) v = font::kFallbackAdvance;
  for (const auto& a : font::kAdvances)
    if (a.code < 128) t[a.code] = a.width;
  return t;
}
constexpr auto kAscii = asciiTable();

// Needs i < s.size() on entry and moves i past the whole sequence. Bytes C3 A9 give (3 << 6) |
// 0x29 = 0xE9, with i moved by 2.
uint32_t decode(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) { return i + k < s.size() ? (static_cast<unsigned char>(s[i + k]) & 0x3f) : 0u; };
  if (c < 0x80) { i += 1; return c; }
  if ((c >> 5) == 6) { const uint32_t v = ((c & 0x1fu) << 6) | cont(1); i += 2; return v; }
  if ((c >> 4) == 14) { const uint32_t v = ((c & 0x0fu) << 12) | (cont(1) << 6) | cont(2); i += 3; return v; }
  const uint32_t v = ((c & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
  i += 4;
  return v;
}

int advance(uint32_t code) {
  if (code < 128) return kAscii[code];
  const auto* b = std::begin(font::kAdvances);
  const auto* e = std::end(font::kAdvances);
  const auto* it = std::lower_bound(b, e, code, [](const font::Advance& a, uint32_t c) { return a.code < c; });
  // The search stops at the first entry not below the code, which may be a different character,
  // hence the equality test.
  return it != e && it->code == code ? it->width : font::kFallbackAdvance;
}

static_assert(std::is_sorted(std::begin(font::kAdvances), std::end(font::kAdvances),
                             [](const font::Advance& a, const font::Advance& b) { return a.code < b.code; }),
              "the widths are found by binary search");

bool inFont(uint32_t code) {
  if (code == '\n') return true;
  if (code >= 0x20 && code < 0x7f) return true;
  const auto* b = std::begin(font::kAdvances);
  const auto* e = std::end(font::kAdvances);
  const auto* it = std::lower_bound(b, e, code, [](const font::Advance& a, uint32_t c) { return a.code < c; });
  return it != e && it->code == code;
}

float unitsToPx(int64_t units, float px) { return static_cast<float>(units) * px / font::kUnitsPerEm; }

}  // namespace

float textWidth(std::string_view s, float px) {
  int64_t units = 0;
  for (size_t i = 0; i < s.size();) units += advance(decode(s, i));
  return unitsToPx(units, px);
}

uint32_t wrapText(std::string_view s, float px, float maxWidth, std::vector<TextLine>& out) {
  // The limit is converted to font units once, so the loop compares integers; px must not be zero.
  const int64_t limit = static_cast<int64_t>(maxWidth * font::kUnitsPerEm / px);
  const int space = advance(' ');
  uint32_t count = 0;
  size_t lineStart = 0, lineEnd = 0;  // the line so far: [lineStart, lineEnd)
  int64_t lineUnits = 0;
  bool lineHasWord = false;
  auto flush = [&] {
    out.push_back({static_cast<uint32_t>(lineStart), static_cast<uint32_t>(lineEnd - lineStart), unitsToPx(lineUnits, px)});
    ++count;
    lineHasWord = false;
    lineUnits = 0;
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\n') {
      // A newline with no word before it yields a zero-length line: "a\n\nb" gives three lines,
      // the second at offset 2.
      if (!lineHasWord) lineStart = lineEnd = i;
      flush();
      ++i;
      lineStart = lineEnd = i;
      continue;
    }
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    // One word.
    const size_t ws = i;
    int64_t wu = 0;
    while (i < s.size() && s[i] != ' ' && s[i] != '\n') wu += advance(decode(s, i));
    // With limit 10, a space of 1 and words of 4, 5 and 3, the first two fill the line exactly and
    // the third wraps. An overlong word never flushes an empty line.
    if (lineHasWord && lineUnits + space + wu > limit) {
      flush();
    }
    if (!lineHasWord) {
      lineStart = ws;
      lineUnits = wu;
      lineHasWord = true;
    } else {
      // A run of spaces is measured as one, though its bytes stay inside the line's range.
      lineUnits += space + wu;
    }
    lineEnd = i;
  }
  if (lineHasWord) flush();
  return count;
}

bool fits(std::string_view s, float px, float maxWidth, uint32_t maxLines) {
  thread_local std::vector<TextLine> lines;
  // wrapText appends, so lines from the previous call must go first.
  lines.clear();
  const uint32_t n = wrapText(s, px, maxWidth, lines);
  if (n > maxLines) return false;
  // Catches a single word wider than the box; the slack absorbs float rounding.
  return std::all_of(lines.begin(), lines.end(), [&](const TextLine& l) { return l.width <= maxWidth + 0.01f; });
}

float fitInBox(std::string_view s, float w, float h, float maxPx) {
  for (float px = maxPx; px >= kMinTextPx; px -= 1) {
    // Smaller type can gain a line: height 60 holds one at 30 px, two at 24.
    const auto maxLines = static_cast<uint32_t>(h / (px * kLineHeight));
    if (maxLines >= 1 && fits(s, px, w, maxLines)) return px;
  }
  return 0;
}

MissingGlyph firstMissingGlyph(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const uint32_t c = decode(s, i);
    if (!inFont(c)) return {c, s.substr(at, i - at)};
  }
  return {};
}

}  // namespace corv

#include "host/text_screen.h"

#include <algorithm>

#include "host/session.h"

namespace corv {
namespace {

Rect rectOf(const Session& session, const DisplayList& dl, const std::string& path) {
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && session.pathOf(it) == path) return it.rect;
  return {};
}

// Frames before a timed screen runs out: play runs on along the story timeline while choices on
// it answer, and each leaves with its placement. -1 when the timeline waits or offers nothing; a
// clip of its own playing on (a scene with its Skip, a fail screen counting) is not timed.
int framesLeft(const Stage& stage) {
  const Clip* root = stage.rootOrNull();
  if (!root || !root->attached() || !root->isPlaying()) return -1;
  int best = -1;
  for (const auto& b : root->buttons())
    if (!b.handlers.empty()) {
      const int left = b.def->to.value - root->currentFrame().value + 1;
      if (left > 0 && (best < 0 || left < best)) best = left;
    }
  return best;
}

TextScreen readDisplay(const Session& session, const DisplayList& dl) {
  TextScreen s;
  struct Field {
    Rect rect;
    std::string text;
  };
  std::vector<Field> texts;
  // Each clip's rect and state by serial: a caption band belongs to the clip drawn before it.
  struct Owner {
    uint64_t serial;
    Rect rect;
    const DisplayItem* clip;
  };
  std::vector<Owner> clips;
  std::vector<std::string> filling;  // captions of clips that fill the stage, the topmost last
  for (const auto& it : dl.items) {
    if (it.kind == DisplayItem::Kind::Ad) s.ad = true;
    if (it.kind == DisplayItem::Kind::Clip) {
      clips.push_back({it.serial, it.rect, &it});
      // A clip with a caption that fills most of the stage hides what lay under it; its own
      // children come after it, and its caption band after them.
      if (!it.text.empty() && it.rect.w * it.rect.h >= 0.5f * dl.width * dl.height && !(it.cls && it.cls->kind == "banner")) {
        s.extras.clear();
        filling.clear();
      }
    }
    if (it.kind == DisplayItem::Kind::Band && !it.text.empty()) {
      const DisplayItem* owner = nullptr;
      for (const auto& o : clips)
        if (o.serial == it.serial) owner = o.clip;
      const Rect area = owner ? owner->rect : it.rect;
      const bool large = area.w * area.h >= 0.5f * dl.width * dl.height;
      const std::string text(it.text);
      const std::string& kind = it.cls ? it.cls->kind : std::string();
      if (kind == "banner") {
        s.banner = text;
      } else if (large) {
        std::erase(filling, text);
        filling.push_back(text);
      } else if (kind == "icon" && owner && owner->frames > 1 && owner->frame == owner->frames) {
        s.extras.push_back("\u2713 " + text);  // an icon on its last frame shows an earned medal
      } else {
        s.extras.push_back(text);
      }
    }
    if (it.kind == DisplayItem::Kind::Text && !it.text.empty()) texts.push_back({it.rect, std::string(it.text)});
    // A button without a handler does nothing yet; numbering it would invite a tap that is lost.
    if (it.kind == DisplayItem::Kind::Button && it.hasHandlers())
      s.buttons.emplace_back(session.pathOf(it), std::string(it.text));
  }
  // The topmost is the screen's caption; those under it are the narration of scenes playing on it.
  if (!filling.empty()) {
    s.caption = filling.back();
    filling.pop_back();
    s.narration = std::move(filling);
  }
  // Text fields stacked in one column read as one line ("0" above "failures in all").
  std::stable_sort(texts.begin(), texts.end(), [](const Field& a, const Field& b) {
    return std::make_pair(a.rect.x, a.rect.y) < std::make_pair(b.rect.x, b.rect.y);
  });
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0 && texts[i].rect.x == texts[i - 1].rect.x) s.extras.back() += " " + texts[i].text;
    else s.extras.push_back(texts[i].text);
  }
  // Reading order, as a player scans the screen: top to bottom, left to right.
  std::stable_sort(s.buttons.begin(), s.buttons.end(), [&](const auto& a, const auto& b) {
    return std::make_pair(rectOf(session, dl, a.first).y, rectOf(session, dl, a.first).x) <
           std::make_pair(rectOf(session, dl, b.first).y, rectOf(session, dl, b.first).x);
  });
  if (s.ad) {  // the interstitial covers everything: only its close button is there
    s.caption = "Advertisement";
    s.narration.clear();
    std::erase_if(s.buttons, [](const auto& b) { return b.first != "ad/close"; });
  }
  return s;
}

}  // namespace

TextScreen readTextScreen(const Session& session) {
  TextScreen s = readDisplay(session, session.display());
  const int left = s.buttons.empty() ? -1 : framesLeft(session.stage());
  const int fps = std::max(1, session.content().frameRate);
  s.secondsLeft = left < 0 ? -1 : (left + fps - 1) / fps;
  return s;
}

}  // namespace corv

namespace corv {
namespace {

std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string choose(size_t count) {
  return count == 1 ? "1" : "1 to " + std::to_string(count);
}

// Columns a line takes, one a character: what the terminal shows of the game's own text.
size_t columns(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The byte where `cols` columns of `s` end.
size_t byteAtColumn(std::string_view s, size_t cols) {
  size_t i = 0;
  for (size_t n = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == cols) break;
  return i;
}

// Words wrapped to `width` columns; the lines after the first are indented like the first.
void wrap(std::vector<ScreenLine>& out, const std::string& text, size_t width, ScreenLine::Style style = ScreenLine::Style::Plain) {
  const size_t indent = text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' ');
  const std::string pad(indent, ' ');
  std::string_view rest = std::string_view(text).substr(indent);
  std::string line = pad;
  const size_t room = width > indent + 8 ? width : indent + 8;
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    if (line.size() != indent && columns(line) + 1 + columns(word) > room) {
      out.push_back({style, line});
      line = pad;
    }
    while (columns(line) + columns(word) > room) {  // a word longer than the line is cut
      const size_t cut = byteAtColumn(word, room - columns(line));
      line += word.substr(0, cut);
      out.push_back({style, line});
      line = pad;
      word.remove_prefix(cut);
    }
    if (line.size() != indent && !word.empty()) line += ' ';
    line += word;
  }
  out.push_back({style, line});
}

const char* styleCode(ScreenLine::Style s) {
  switch (s) {
    case ScreenLine::Style::Title: return "\x1b[1m";
    case ScreenLine::Style::Banner: return "\x1b[33m";
    case ScreenLine::Style::Countdown: return "\x1b[31m";
    case ScreenLine::Style::Paused: return "\x1b[7m";
    case ScreenLine::Style::Plain: break;
  }
  return "";
}

std::string buttonLine(size_t i, const std::string& label) { return "  [" + std::to_string(i + 1) + "] " + label; }

const char* const kKeys = "p pauses, h hurries, q quits";

}  // namespace

TypedLine readTypedLine(std::string_view line, const TextScreen& screen, bool paused) {
  const std::string_view t = trimmed(line);
  if (t.empty()) return {};
  if (t.size() == 1) {
    switch (t[0]) {
      case 'p': case 'P': return {TypedLine::Kind::Pause, 0, {}};
      case 'q': case 'Q': return {TypedLine::Kind::Quit, 0, {}};
      case 'h': case 'H': return {TypedLine::Kind::Hurry, 0, {}};
      default: break;
    }
  }
  const size_t count = screen.buttons.size();
  const bool digits = t.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) {
    return {TypedLine::Kind::Note, 0,
            count == 0 ? std::string("Nothing to choose yet; ") + kKeys + "."
                       : "Type " + choose(count) + " and Enter to choose; " + kKeys + "."};
  }
  if (paused) return {TypedLine::Kind::Note, 0, "Paused: p to go on, then choose."};
  // Read as far as any list could go; a longer number is past every list.
  size_t k = 0;
  for (char c : t) {
    k = k * 10 + static_cast<size_t>(c - '0');
    if (k > 1'000'000) break;
  }
  if (k >= 1 && k <= count) return {TypedLine::Kind::Tap, k - 1, {}};
  const std::string shown = t.size() <= 24 ? std::string(t) : "that number";
  if (count == 0) return {TypedLine::Kind::Note, 0, "Nothing to choose yet; " + shown + " is not taken."};
  return {TypedLine::Kind::Note, 0, "No button " + shown + " here; choose " + choose(count) + "."};
}

void TextView::update(TextScreen now) {
  if (!now.sameScreenAs(screen)) {
    note.clear();
    links.clear();
  }
  screen = std::move(now);
}

std::string printable(std::string_view typed) {
  std::string out;
  for (unsigned char c : typed)
    if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
  return out;
}

std::vector<ScreenLine> screenLines(const TextView& v, const std::string& typed, bool prompt, size_t width) {
  using Style = ScreenLine::Style;
  const TextScreen& s = v.screen;
  std::vector<ScreenLine> out;
  out.push_back({Style::Title, "  CORVANTILE"});
  out.push_back({});
  wrap(out, "  " + (s.caption.empty() ? std::string("\u2026") : s.caption), width);
  for (const auto& n : s.narration) wrap(out, "  " + n, width);
  out.push_back({});
  for (const auto& e : s.extras) wrap(out, "    \u00b7 " + e, width);
  if (!s.extras.empty()) out.push_back({});
  if (!s.banner.empty()) {
    wrap(out, "  \u2605 " + s.banner, width, Style::Banner);
    out.push_back({});
  }
  for (size_t i = 0; i < s.buttons.size(); ++i) wrap(out, buttonLine(i, s.buttons[i].second), width);
  if (s.buttons.empty()) out.push_back({Style::Plain, "  watching\u2026"});
  if (s.secondsLeft >= 0 || v.paused || v.hurrying || !v.note.empty() || !v.links.empty() || !v.notices.empty())
    out.push_back({});
  if (s.secondsLeft >= 0) out.push_back({Style::Countdown, "  " + std::to_string(s.secondsLeft) + " s left"});
  if (v.paused) out.push_back({Style::Paused, "  Paused: p to go on"});
  if (v.hurrying) out.push_back({Style::Plain, "  Hurrying to the next choice (h to stop)"});
  for (const auto& n : v.notices) wrap(out, "  " + n, width);
  if (!v.note.empty()) wrap(out, "  " + v.note, width);
  for (const auto& l : v.links) wrap(out, "  Link: " + l, width);
  if (prompt) {
    out.push_back({});
    std::string ask = "  Number and Enter to tap; " + std::string(kKeys) + " > ";
    if (columns(ask) + 12 > width) ask = "  > ";
    std::string shown = printable(typed);
    // Only the end of a long line fits: that is where the player types.
    const size_t room = width > columns(ask) + 1 ? width - columns(ask) - 1 : 1;
    if (columns(shown) > room) shown.erase(0, byteAtColumn(shown, columns(shown) - room));
    out.push_back({Style::Plain, ask + shown});
  }
  return out;
}

std::string redrawLines(const std::vector<ScreenLine>& before, const std::vector<ScreenLine>& after) {
  std::string out;
  if (before.empty()) out += "\x1b[H\x1b[2J";
  for (size_t i = 0; i < after.size(); ++i) {
    if (i < before.size() && before[i] == after[i]) continue;
    out += "\x1b[" + std::to_string(i + 1) + ";1H";
    const char* code = styleCode(after[i].style);
    out += code;
    out += after[i].text;
    if (*code) out += "\x1b[0m";
    out += "\x1b[K";
  }
  if (after.size() < before.size()) out += "\x1b[" + std::to_string(after.size() + 1) + ";1H\x1b[J";
  return out;
}

std::vector<std::string> changedLines(const TextView* before, const TextView& after) {
  const TextScreen* was = before ? &before->screen : nullptr;
  const TextScreen& s = after.screen;
  std::vector<std::string> out;
  const auto isNew = [](const std::vector<std::string>* old, const std::string& x) {
    return !old || std::find(old->begin(), old->end(), x) == old->end();
  };
  if (!before) out.push_back("CORVANTILE");
  if (!s.caption.empty() && (!was || was->caption != s.caption)) out.push_back(s.caption);
  for (const auto& n : s.narration)
    if (isNew(was ? &was->narration : nullptr, n)) out.push_back(n);
  for (const auto& e : s.extras)
    if (isNew(was ? &was->extras : nullptr, e)) out.push_back("  \u00b7 " + e);
  if (!s.banner.empty() && (!was || was->banner != s.banner)) out.push_back("\u2605 " + s.banner);
  if (!s.buttons.empty() && (!was || was->buttons != s.buttons)) {
    for (size_t i = 0; i < s.buttons.size(); ++i) out.push_back(buttonLine(i, s.buttons[i].second));
    out.push_back("  Number and Enter to tap; " + std::string(kKeys) + ".");
  }
  // The seconds when the countdown starts, not again each second: a log, not a clock.
  if (s.secondsLeft >= 0 && (!was || was->secondsLeft < 0)) out.push_back(std::to_string(s.secondsLeft) + " s left");
  if (after.paused != (before && before->paused)) out.push_back(after.paused ? "Paused: p to go on." : "Playing on.");
  if (after.hurrying && !(before && before->hurrying)) out.push_back("Hurrying to the next choice (h to stop).");
  for (const auto& n : after.notices)
    if (isNew(before ? &before->notices : nullptr, n)) out.push_back(n);
  if (!after.note.empty() && (!before || before->note != after.note)) out.push_back(after.note);
  for (const auto& l : after.links)
    if (isNew(before ? &before->links : nullptr, l)) out.push_back("Link: " + l);
  return out;
}

}  // namespace corv

// What the screen says, as text: the terminal prints it, and tests read it. The caption of what
// fills the stage and the narration of the scenes playing on it, the captions and fields on it,
// the banner, the buttons that answer a tap now in reading order, and on a timed screen the
// seconds left. Then the text view of it: what a typed line asks for, the screen's lines, and
// what to print when it changes (in place on a terminal, only what is new anywhere else).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corv {

class Session;

struct TextScreen {
  std::string caption;                 // the caption of the topmost clip that fills most of the stage
  std::vector<std::string> narration;  // captions of the scenes playing under it, as they change
  std::vector<std::string> extras;     // captions of smaller clips on it and its text fields; an
                                       // earned medal's icon is marked with a tick
  std::string banner;                  // the banner's caption while it plays
  std::vector<std::pair<std::string, std::string>> buttons;  // path, label: those that answer now
  int secondsLeft = -1;  // on a timed screen (play runs on past its choices), the whole seconds left
  bool ad = false;
  bool operator==(const TextScreen&) const = default;
  // Another screen to the player: its caption or its choices changed. What was said about the
  // last screen (a wrong number, a link) no longer applies.
  bool sameScreenAs(const TextScreen& o) const { return caption == o.caption && buttons == o.buttons; }
};

TextScreen readTextScreen(const Session& session);

// A typed line is at most this long, as a line of the headless player's script.
inline constexpr size_t kMaxTypedLineBytes = 4096;

// What a line typed by the player asks for: a button's number from the list, p, q or h (alone,
// in either case, with spaces around), or nothing at all; anything else gets a note saying what
// to type.
struct TypedLine {
  enum class Kind { Nothing, Tap, Pause, Quit, Hurry, Note } kind = Kind::Nothing;
  size_t button = 0;  // Tap: the index into the screen's buttons
  std::string note;   // Note: one short line for the player
};
TypedLine readTypedLine(std::string_view line, const TextScreen& screen, bool paused);

// What the terminal shows besides the screen itself.
struct TextView {
  TextScreen screen;
  bool paused = false;
  bool hurrying = false;
  std::string note;                // one at a time, gone when the screen changes
  std::vector<std::string> links;  // pages the game opened, printed for the player to open
  std::vector<std::string> notices;  // said once and kept (progress that cannot be saved)
  bool operator==(const TextView&) const = default;
  // The screen as it is now. On another screen, what was said about the last one (a wrong
  // number, a link) would be wrong, so it goes.
  void update(TextScreen now);
};

struct ScreenLine {
  enum class Style { Plain, Title, Banner, Countdown, Paused } style = Style::Plain;
  std::string text;
  bool operator==(const ScreenLine&) const = default;
};

// The whole screen as lines at most `width` columns wide (words wrapped), ending with the prompt
// and what is typed so far unless `prompt` is false.
std::vector<ScreenLine> screenLines(const TextView& view, const std::string& typed, bool prompt, size_t width);

// Escape codes that turn a terminal showing `before` into one showing `after`: only the lines that
// differ are written, in place. An empty `before` clears the terminal first.
std::string redrawLines(const std::vector<ScreenLine>& before, const std::vector<ScreenLine>& after);

// For output that is not a terminal: plain lines, no escape codes, only what `after` says that
// `before` did not (a new caption, new choices, a countdown starting, a note). `before` null: all.
std::vector<std::string> changedLines(const TextView* before, const TextView& after);

// What the player typed as it can be shown: printable characters only.
std::string printable(std::string_view typed);

}  // namespace corv

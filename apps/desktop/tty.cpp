// The terminal mode: plays in real time and shows what the screen says (text_screen.h), taking a
// typed line as the player's move: a button's number and Enter taps it; p pauses; h hurries to
// the next choice; q, Ctrl-D or the end of input quits and stores what is pending. On a terminal
// the lines that change are redrawn in place; to a pipe or a file (or with NO_COLOR) only what is
// new is written, as plain lines. Links are printed, not opened: a text browser started from here
// would fight the game for keys.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tty.h"
#include "host/end_signal.h"
#include "host/pace.h"
#include "host/session.h"
#include "host/text_screen.h"

namespace corv {
namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void writeOut(const std::string& s) {
  std::fputs(s.c_str(), stdout);
  std::fflush(stdout);
}

// A resized terminal has rewrapped or cut what it showed, and the game may be waiting on a still
// screen, so SIGWINCH redraws it whole at once. The handler only notes the signal; the wait for
// input (poll, never restarted) ends at once and the loop redraws on its next turn, while a
// write to the terminal or the record's file is restarted rather than cut short.
volatile sig_atomic_t gResized = 0;

void onResize(int) { gResized = 1; }

class ResizeSignal {
 public:
  explicit ResizeSignal(bool wanted) {
    if (!wanted) return;
    struct sigaction action {};
    action.sa_handler = onResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    gResized = 0;
    active_ = sigaction(SIGWINCH, &action, &saved_) == 0;
  }
  ~ResizeSignal() {
    if (active_) sigaction(SIGWINCH, &saved_, nullptr);
  }
  ResizeSignal(const ResizeSignal&) = delete;
  ResizeSignal& operator=(const ResizeSignal&) = delete;
  // Whether the terminal was resized since the last call.
  bool take() {
    if (!gResized) return false;
    gResized = 0;
    return true;
  }

 private:
  struct sigaction saved_ {};
  bool active_ = false;
};

// Keys one at a time, unechoed, for a terminal the game draws on; put back as it was at the end.
class RawInput {
 public:
  explicit RawInput(bool wanted) {
    if (!wanted || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawInput() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;
  bool active() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

// What came in, split into lines: keys as typed on a raw terminal (Backspace, Ctrl-U, focus
// reports), or bytes from a pipe, a file or a terminal that edits its own lines.
class LineInput {
 public:
  enum class Event { Line, FocusGained, FocusLost, End, TooLong };
  struct Got {
    Event event;
    std::string line;
  };

  explicit LineInput(bool raw) : raw_(raw), terminal_(isatty(STDIN_FILENO)) {}
  const std::string& typed() const { return typed_; }
  bool fromTerminal() const { return terminal_; }

  // Reads what is waiting, at most one line's limit of bytes, so that play goes on between reads
  // whatever the input pours in.
  std::vector<Got> read() {
    std::vector<Got> got;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (ended_ || poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return got;
    char buf[kMaxTypedLineBytes];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return got;
    if (n <= 0) return end(got);  // the end of input, or a terminal gone
    for (ssize_t i = 0; i < n && !ended_; ++i) raw_ ? key(buf[i], got) : byte(buf[i], got);
    return got;
  }

 private:
  std::vector<Got>& end(std::vector<Got>& got) {
    ended_ = true;
    got.push_back({Event::End, {}});
    return got;
  }

  void key(char ch, std::vector<Got>& got) {
    if (!escape_.empty() || ch == '\x1b') {
      escape_ += ch;
      // A control sequence is ESC [ and up to its final byte; any other escape is two bytes.
      const bool csi = escape_.size() >= 2 && escape_[1] == '[';
      const bool done = escape_.size() >= 2 && (!csi || (escape_.size() > 2 && ch >= 0x40 && ch <= 0x7e));
      if (escape_ == "\x1b[I") got.push_back({Event::FocusGained, {}});
      if (escape_ == "\x1b[O") got.push_back({Event::FocusLost, {}});
      if (done || escape_.size() > 16) escape_.clear();
      return;
    }
    if (ch == '\x04') {  // Ctrl-D: the end of input, as on a terminal that edits its lines
      end(got);
    } else if (ch == '\r' || ch == '\n') {
      if (!dropping_) got.push_back({Event::Line, typed_});
      typed_.clear();
      dropping_ = false;
    } else if (ch == 127 || ch == '\b') {
      while (!typed_.empty() && (static_cast<unsigned char>(typed_.back()) & 0xC0) == 0x80) typed_.pop_back();
      if (!typed_.empty()) typed_.pop_back();
    } else if (ch == '\x15') {  // Ctrl-U
      typed_.clear();
    } else if (static_cast<unsigned char>(ch) >= 0x20 && !dropping_) {
      typed_ += ch;
      if (typed_.size() > kMaxTypedLineBytes) tooLong(got);
    }
  }

  void byte(char ch, std::vector<Got>& got) {
    if (ch == '\n') {
      if (!dropping_) got.push_back({Event::Line, typed_});
      typed_.clear();
      dropping_ = false;
    } else if (!dropping_) {
      typed_ += ch;
      if (typed_.size() > kMaxTypedLineBytes) tooLong(got);
    }
  }

  // A person pasting too much loses that line; a pipe or a device pouring out a line without
  // end (as /dev/zero does) is the end of the input, as a script's over-long line is.
  void tooLong(std::vector<Got>& got) {
    typed_.clear();
    got.push_back({Event::TooLong, {}});
    if (terminal_) dropping_ = true;
    else end(got);
  }

  const bool raw_, terminal_;
  std::string typed_, escape_;
  bool dropping_ = false, ended_ = false;
};

// Where the screen goes: a terminal drawn in place, or plain lines of only what changed.
class Output {
 public:
  explicit Output(bool inPlace, bool focusReports) : inPlace_(inPlace), focus_(focusReports) {
    if (inPlace_) writeOut(focus_ ? "\x1b[?1004h\x1b[?25l" : "\x1b[?25l");  // focus reports on, cursor off
  }
  ~Output() {
    if (inPlace_) writeOut(focus_ ? "\x1b[?1004l\x1b[?25h\n" : "\x1b[?25h\n");
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // The next show clears the terminal and writes every line again.
  void redrawAll() { drawn_.clear(); }

  void show(const TextView& view, const std::string& typed, bool prompt) {
    if (inPlace_) return redraw(view, typed, prompt);
    const auto lines = changedLines(printed_ ? &*printed_ : nullptr, view);
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    if (!out.empty()) writeOut(out);
    printed_ = view;
    // Said once: the same note for the next line typed is printed again.
    printed_->note.clear();
  }

 private:
  void redraw(const TextView& view, const std::string& typed, bool prompt) {
    winsize ws{};
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0;
    const size_t width = known ? ws.ws_col : 80, height = known ? ws.ws_row : 24;
    if (width != width_) drawn_.clear();  // rewrapped: every line again
    width_ = width;
    auto lines = screenLines(view, typed, prompt, width - 1);
    if (lines.size() > height) lines.erase(lines.begin() + static_cast<long>(height) - 1, lines.end() - 1);
    std::string out = redrawLines(drawn_, lines);
    if (!prompt) out += "\x1b[" + std::to_string(lines.size() + 1) + ";1H";  // the shell goes on below
    if (!out.empty()) writeOut(out);
    drawn_ = std::move(lines);
  }

  const bool inPlace_, focus_;
  std::vector<ScreenLine> drawn_;
  size_t width_ = 0;
  std::optional<TextView> printed_;
};

class TerminalPlay {
 public:
  TerminalPlay(Session& session, SystemBrowser& browser, bool inPlace)
      : session_(session), browser_(browser), raw_(inPlace && isatty(STDIN_FILENO)),
        input_(raw_.active()), output_(inPlace, raw_.active()), resize_(inPlace), pacer_(session, nowNs()) {}

  // Said once and kept on the screen.
  void notice(const std::string& text) {
    if (std::find(view_.notices.begin(), view_.notices.end(), text) == view_.notices.end()) view_.notices.push_back(text);
  }

  int run() {
    session_.start();
    show();
    while (!over()) {
      readInput();
      if (over()) break;
      play();
      show();
      wait();
    }
    session_.end();
    if (ended_) view_.note = endNote_;
    output_.show(view_, {}, /*prompt=*/false);  // no prompt: nothing more is read
    return 0;
  }

 private:
  bool over() const { return quit_ || ended_ || endSignal(); }

  void readInput() {
    for (const auto& got : input_.read()) {
      switch (got.event) {
        case LineInput::Event::Line:
          act(readTypedLine(got.line, view_.screen, pacer_.paused()));
          dirty_ = true;
          show();  // each line its answer, however many came at once
          break;
        case LineInput::Event::FocusGained: session_.focus(true); break;
        case LineInput::Event::FocusLost: session_.focus(false); break;
        case LineInput::Event::TooLong:
          if (input_.fromTerminal())
            say("That line was longer than " + std::to_string(kMaxTypedLineBytes) + " bytes; it is dropped.");
          else
            endNote_ = "A line longer than " + std::to_string(kMaxTypedLineBytes) +
                       " bytes: the input ends there; what was pending is stored.";
          break;
        case LineInput::Event::End: ended_ = true; break;
      }
      dirty_ = true;
    }
    if (input_.typed() != typedShown_) dirty_ = true;
  }

  // Said even when it is what was said last: the player typed again.
  void say(std::string note) {
    view_.note = std::move(note);
    said_ = true;
  }

  // The line is read against the list the player sees.
  void act(const TypedLine& line) {
    view_.note.clear();
    switch (line.kind) {
      case TypedLine::Kind::Nothing: break;
      case TypedLine::Kind::Note: say(line.note); break;
      case TypedLine::Kind::Quit: quit_ = true; break;
      case TypedLine::Kind::Pause: pacer_.setPaused(!pacer_.paused(), nowNs()); break;
      case TypedLine::Kind::Tap:
        if (!session_.tap(view_.screen.buttons[line.button].first)) say("That button is gone.");
        break;
      case TypedLine::Kind::Hurry:
        if (pacer_.hurryHeld()) {
          pacer_.holdHurry(false, nowNs());
        } else {
          pacer_.holdHurry(true, nowNs());
          if (!pacer_.hurrying()) {
            pacer_.holdHurry(false, nowNs());
            say("Hurry runs only while there is nothing to choose.");
          }
        }
        break;
    }
  }

  void play() {
    if (pacer_.run(nowNs()) > 0) dirty_ = true;
    // One h hurries to the next place play waits for the player, as a held key would.
    if (hurried_ && !pacer_.hurrying() && pacer_.hurryHeld()) pacer_.holdHurry(false, nowNs());
    hurried_ = pacer_.hurrying();
  }

  void show() {
    const bool resized = resize_.take();
    if (resized) output_.redrawAll();
    if (!dirty_ && !resized && openedSeen_ == browser_.opened.size()) return;
    view_.update(readTextScreen(session_));
    for (; openedSeen_ < browser_.opened.size(); ++openedSeen_) view_.links.push_back(browser_.opened[openedSeen_]);
    view_.paused = pacer_.paused();
    view_.hurrying = pacer_.hurrying();
    if (view_ != drawn_ || input_.typed() != typedShown_ || first_ || said_ || resized) {
      output_.show(view_, input_.typed(), /*prompt=*/true);
      drawn_ = view_;
      typedShown_ = input_.typed();
      first_ = false;
      said_ = false;
    }
    dirty_ = false;
  }

  // For the next frame or for input, whichever comes first; a signal ends the wait at once.
  void wait() {
    const int64_t ns = pacer_.paused() ? 50'000'000 : std::max<int64_t>(0, pacer_.nextAt() - nowNs());
    pollfd w{STDIN_FILENO, POLLIN, 0};
    poll(&w, 1, static_cast<int>(std::min<int64_t>(ns / 1'000'000, 1000)));
  }

  Session& session_;
  SystemBrowser& browser_;
  RawInput raw_;
  LineInput input_;
  Output output_;
  ResizeSignal resize_;
  Pacer pacer_;
  TextView view_, drawn_;
  std::string typedShown_;
  std::string endNote_ = "End of input; what was pending is stored.";
  size_t openedSeen_ = 0;
  bool quit_ = false, ended_ = false, dirty_ = true, first_ = true, hurried_ = false, said_ = false;
};

}  // namespace

int runTerminal(Session& session, SystemBrowser& browser, const std::string& notice) {
  // Pages are printed for the player to open; nothing is started from the terminal.
  browser.opener = [](const std::string&) { return true; };
  // Escape codes only for a terminal that has not asked for none.
  const char* noColor = std::getenv("NO_COLOR");
  const bool inPlace = isatty(STDOUT_FILENO) && !(noColor && *noColor);
  TerminalPlay play(session, browser, inPlace);
  if (inPlace && !notice.empty()) play.notice(notice);
  const int rc = play.run();
  browser.opener = nullptr;
  return rc;
}

}  // namespace corv

// The terminal mode: plays in real time, shows the caption of what is on screen, the buttons that
// answer a tap now as a numbered list, the seconds left on a timed screen and the medal banner, and
// takes a number and Enter as a tap. Terminals that report focus (most do) drive the game's focus
// handlers; p pauses; q, Ctrl-C, Ctrl-D or the end of input quits and stores what is pending.
// Links are printed, not opened: a text browser started from here would fight the game for keys.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <functional>
#include <vector>

#include "tty.h"
#include "host/pace.h"
#include "host/session.h"
#include "host/text_screen.h"

namespace corv {
namespace {

volatile sig_atomic_t gQuit = 0;
void onSignal(int) { gQuit = 1; }

class RawTerminal {
 public:
  RawTerminal() {
    if (!isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    if (active_) std::fputs("\x1b[?1004h\x1b[?25l", stdout);  // focus reports on, cursor off
  }
  ~RawTerminal() {
    if (!active_) return;
    std::fputs("\x1b[?1004l\x1b[?25h\n", stdout);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  bool interactive() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

void draw(const TextScreen& s, const std::string& typed, const std::vector<std::string>& notes, bool clear) {
  std::string out;
  if (clear) out += "\x1b[H\x1b[2J";
  out += "\x1b[1m  CORVANTILE\x1b[0m\n\n";
  out += "  " + (s.caption.empty() ? std::string("…") : s.caption) + "\n\n";
  for (const auto& e : s.extras) out += "    · " + e + "\n";
  if (!s.extras.empty()) out += "\n";
  if (!s.banner.empty()) out += "  \x1b[33m★ " + s.banner + "\x1b[0m\n\n";
  for (size_t i = 0; i < s.buttons.size(); ++i)
    out += "  [" + std::to_string(i + 1) + "] " + s.buttons[i].second + "\n";
  if (s.buttons.empty()) out += "  watching\u2026\n";
  if (s.secondsLeft >= 0) out += "\n  \x1b[31m" + std::to_string(s.secondsLeft) + " s left\x1b[0m\n";
  if (s.paused) out += "\n  \x1b[7m Paused \x1b[0m  p to go on\n";
  for (const auto& n : notes) out += "\n  " + n;
  out += "\n\n  Number and Enter to tap, p to pause, q to quit > " + typed;
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

// The number typed, or 0 for none; numbers too long for any list are taken as one past every list.
size_t numberOf(const std::string& typed) {
  size_t k = 0;
  for (char ch : typed) {
    k = k * 10 + static_cast<size_t>(ch - '0');
    if (k > 1'000'000) return 1'000'001;
  }
  return k;
}

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int runTerminal(Session& session, SystemBrowser& browser) {
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  signal(SIGHUP, onSignal);
  RawTerminal term;
  // Pages are printed for the player to open; nothing is started from the terminal.
  browser.opener = [](const std::string&) { return true; };
  TextScreen shown;
  bool first = true, ended = false;
  std::string typed, pending;  // pending: bytes of an escape sequence being read
  std::vector<std::string> notes;
  size_t openedSeen = 0;
  auto note = [&](std::string text) {
    notes.push_back(std::move(text));
    if (notes.size() > 3) notes.erase(notes.begin(), notes.end() - 3);
  };

  session.start();
  Pacer pacer(session, nowNs());
  while (!gQuit && !ended) {
    // Input between frames: digits, Enter, Backspace, p, q, and the terminal's focus reports.
    char buf[64];
    bool dirty = false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (!ended && poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
      if (n <= 0) {  // the end of input (or a terminal gone): quit as q does
        ended = true;
        break;
      }
      for (ssize_t i = 0; i < n; ++i) {
        const char ch = buf[i];
        if (!pending.empty() || ch == '\x1b') {
          pending += ch;
          if (pending == "\x1b[I") session.focus(true);
          else if (pending == "\x1b[O") session.focus(false);
          if (pending.size() >= 3 || (pending.size() == 2 && ch != '[')) pending.clear();
          continue;
        }
        if (ch == 'q' || ch == 'Q' || ch == '\x04') {
          gQuit = 1;
        } else if (ch == 'p' || ch == 'P') {
          pacer.setPaused(!pacer.paused(), nowNs());
          dirty = true;
        } else if (ch >= '0' && ch <= '9') {
          typed += ch, dirty = true;
        } else if ((ch == 127 || ch == '\b') && !typed.empty()) {
          typed.pop_back(), dirty = true;
        } else if (ch == '\n' || ch == '\r') {
          // The number is read against the list the player sees.
          const size_t k = numberOf(typed);
          if (pacer.paused()) {
            if (!typed.empty()) note("Paused: p to go on, then choose.");
          } else if (k >= 1 && k <= shown.buttons.size()) {
            if (!session.tap(shown.buttons[k - 1].first)) note("That button is gone.");
          } else if (!typed.empty()) {
            note(shown.buttons.empty()        ? "Nothing to choose yet; " + typed + " is not taken."
                 : shown.buttons.size() == 1 ? "No button " + typed + " here; choose 1."
                                             : "No button " + typed + " here; choose 1 to " +
                                                   std::to_string(shown.buttons.size()) + ".");
          }
          typed.clear();
          dirty = true;
        }
      }
    }
    if (gQuit || ended) break;
    const int played = pacer.run(nowNs());
    if (browser.opened.size() != openedSeen) {
      for (; openedSeen < browser.opened.size(); ++openedSeen) note("Link: " + browser.opened[openedSeen]);
      dirty = true;
    }
    if (played > 0 || dirty || first) {
      TextScreen now = readTextScreen(session);
      now.paused = pacer.paused();
      if (first || dirty || !(now == shown)) {
        draw(now, typed, notes, term.interactive());
        shown = now;
        first = false;
      }
    }
    const int64_t wait = pacer.paused() ? 50'000'000 : std::max<int64_t>(0, pacer.nextAt() - nowNs());
    // Waits for the next frame or for input, whichever comes first.
    pollfd w{STDIN_FILENO, POLLIN, 0};
    poll(&w, 1, static_cast<int>(std::min<int64_t>(wait / 1'000'000, 1000)));
  }
  session.end();
  if (ended) {
    // Whoever piped the input sees what their last line did.
    note("End of input; what was pending is stored.");
    TextScreen last = readTextScreen(session);
    last.paused = pacer.paused();
    draw(last, typed, notes, false);
  }
  browser.opener = nullptr;
  return 0;
}

}  // namespace corv

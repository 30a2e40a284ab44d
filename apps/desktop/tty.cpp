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

#include "desktop.h"
#include "host/pace.h"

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

struct Screen {
  std::string caption;       // the caption of the topmost clip that fills most of the stage
  std::vector<std::string> extras;  // captions of smaller clips on top of it (pages, props)
  std::string banner;        // the banner's caption while it plays
  std::vector<std::pair<std::string, std::string>> buttons;  // path, label: those that answer now
  int secondsLeft = -1;      // on a timed screen, the whole seconds before it runs out
  bool ad = false;
  bool paused = false;
  bool operator==(const Screen&) const = default;
};

Rect rectOf(const DisplayList& dl, const std::string& path) {
  for (const auto& it : dl.items)
    if (it.path == path) return it.rect;
  return {};
}

// Frames before a timed screen runs out: its live buttons leave with their placement while the
// clip that carries them plays on. -1 when no live button is on a playing clip.
int framesLeft(const Stage& stage) {
  int best = -1;
  std::function<void(const Clip&)> walk = [&](const Clip& c) {
    if (!c.attached()) return;
    if (c.isPlaying())
      for (const auto& b : c.buttons())
        if (!b.handlers.empty()) {
          const int left = b.def->to.value - c.currentFrame().value + 1;
          if (left > 0 && (best < 0 || left < best)) best = left;
        }
    for (const auto& child : c.children()) walk(*child);
  };
  if (const Clip* root = stage.rootOrNull()) walk(*root);
  return best;
}

Screen read(const DisplayList& dl) {
  Screen s;
  struct Field {
    Rect rect;
    std::string text;
  };
  std::vector<Field> texts;
  for (const auto& it : dl.items) {
    if (it.kind == DisplayItem::Kind::Ad) s.ad = true;
    if (it.kind == DisplayItem::Kind::Clip && !it.text.empty()) {
      const bool large = it.rect.w * it.rect.h >= 0.5f * dl.width * dl.height;
      if (it.drawKind == "banner") {
        s.banner = it.text;
      } else if (large) {
        s.caption = it.text;
        s.extras.clear();  // what lay under the new full-screen clip is hidden by it
      } else if (it.drawKind == "icon" && it.frames > 1 && it.frame == it.frames) {
        s.extras.push_back("\u2713 " + it.text);  // an icon on its last frame shows an earned medal
      } else {
        s.extras.push_back(it.text);
      }
    }
    if (it.kind == DisplayItem::Kind::Text && !it.text.empty()) texts.push_back({it.rect, it.text});
    // A button without a handler does nothing yet; numbering it would invite a tap that is lost.
    if (it.kind == DisplayItem::Kind::Button && !it.handlers.empty()) s.buttons.emplace_back(it.path, it.text);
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
    return std::make_pair(rectOf(dl, a.first).y, rectOf(dl, a.first).x) <
           std::make_pair(rectOf(dl, b.first).y, rectOf(dl, b.first).x);
  });
  if (s.ad) {  // the interstitial covers everything: only its close button is there
    s.caption = "Advertisement";
    std::erase_if(s.buttons, [](const auto& b) { return b.first != "ad/close"; });
  }
  return s;
}

void draw(const Screen& s, const std::string& typed, const std::vector<std::string>& notes, bool clear) {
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
  const int fps = std::max(1, session.content().frameRate);
  Screen shown;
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
            note(shown.buttons.empty() ? "Nothing to choose yet; " + typed + " is not taken."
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
      Screen now = read(session.display());
      const int left = now.buttons.empty() ? -1 : framesLeft(session.stage());
      now.secondsLeft = left < 0 ? -1 : (left + fps - 1) / fps;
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
    Screen last = read(session.display());
    last.paused = pacer.paused();
    draw(last, typed, notes, false);
  }
  browser.opener = nullptr;
  return 0;
}

}  // namespace corv

// The terminal mode: plays in real time, shows the caption of what is on screen, the buttons as a
// numbered list and the medal banner, and takes a number and Enter as a tap. Terminals that report
// focus (most do) drive the game's focus handlers; q or Ctrl-C quits and stores what is pending.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"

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
  std::vector<std::pair<std::string, std::string>> buttons;  // path, label
  bool ad = false;
  bool operator==(const Screen&) const = default;
};

Rect rectOf(const Session& session, const DisplayList& dl, const std::string& path) {
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && session.pathOf(it) == path) return it.rect;
  return {};
}

Screen read(const Session& session, const DisplayList& dl) {
  Screen s;
  struct Field {
    Rect rect;
    std::string text;
  };
  std::vector<Field> texts;
  std::vector<std::pair<uint64_t, Rect>> clips;  // each clip's rect, by serial, for its caption band
  for (const auto& it : dl.items) {
    if (it.kind == DisplayItem::Kind::Ad) s.ad = true;
    if (it.kind == DisplayItem::Kind::Clip) clips.emplace_back(it.serial, it.rect);
    if (it.kind == DisplayItem::Kind::Band && !it.text.empty()) {
      Rect area = it.rect;
      for (const auto& [serial, r] : clips)
        if (serial == it.serial) area = r;
      const bool large = area.w * area.h >= 0.5f * dl.width * dl.height;
      if (it.cls && it.cls->kind == "banner") {
        s.banner = std::string(it.text);
      } else if (large) {
        s.caption = std::string(it.text);
        s.extras.clear();  // what lay under the new full-screen clip is hidden by it
      } else {
        s.extras.push_back(std::string(it.text));
      }
    }
    if (it.kind == DisplayItem::Kind::Text && !it.text.empty()) texts.push_back({it.rect, std::string(it.text)});
    if (it.kind == DisplayItem::Kind::Button) s.buttons.emplace_back(session.pathOf(it), std::string(it.text));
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
  if (s.buttons.empty()) out += "  (watch)\n";
  for (const auto& n : notes) out += "\n  " + n;
  out += "\n\n  Number and Enter to tap, q to quit > " + typed;
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int runTerminal(Session& session, SystemBrowser& browser) {
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  RawTerminal term;
  const auto framePeriod = std::chrono::nanoseconds(1'000'000'000LL / session.content().frameRate);
  auto next = std::chrono::steady_clock::now();
  Screen shown;
  bool first = true;
  std::string typed, pending;  // pending: bytes of an escape sequence being read
  std::vector<std::string> notes;
  size_t openedSeen = 0;

  session.start();
  while (!gQuit) {
    // Input between frames: digits, Enter, Backspace, q, and the terminal's focus reports.
    char buf[64];
    bool dirty = false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        const char ch = buf[i];
        if (!pending.empty() || ch == '\x1b') {
          pending += ch;
          if (pending == "\x1b[I") session.focus(true);
          else if (pending == "\x1b[O") session.focus(false);
          if (pending.size() >= 3 || (pending.size() == 2 && ch != '[')) pending.clear();
          continue;
        }
        if (ch == 'q' || ch == 'Q') gQuit = 1;
        else if (ch >= '0' && ch <= '9') typed += ch, dirty = true;
        else if ((ch == 127 || ch == '\b') && !typed.empty()) typed.pop_back(), dirty = true;
        else if (ch == '\n' || ch == '\r') {
          const Screen now = read(session, session.display());
          const size_t k = typed.empty() ? 0 : std::stoul(typed);
          if (k >= 1 && k <= now.buttons.size()) session.tap(now.buttons[k - 1].first);
          typed.clear();
          dirty = true;
        }
      }
    }
    session.step();
    if (browser.opened.size() != openedSeen) {
      for (; openedSeen < browser.opened.size(); ++openedSeen) notes.push_back("Opened " + browser.opened[openedSeen]);
      if (notes.size() > 3) notes.erase(notes.begin(), notes.end() - 3);
      dirty = true;
    }
    const Screen now = read(session, session.display());
    if (first || dirty || !(now == shown)) {
      draw(now, typed, notes, term.interactive());
      shown = now;
      first = false;
    }
    next += framePeriod;
    std::this_thread::sleep_until(next);
  }
  session.end();
  return 0;
}

}  // namespace corv

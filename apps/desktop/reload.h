// The window's tools for authors and testers: content from disk reloaded when its files change
// (or on F5), a panel over the game with the problems of content that did not load (it stays
// until a save that loads) or a short note, and the session written as a script (F6, and when
// the window closes with --record-script). The log, the reload and the script are the library's
// (host/live.h); this only asks, draws and writes files.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/live.h"
#include "painter.h"

namespace corv::desktop {

class AuthorTools {
 public:
  using Clock = std::chrono::steady_clock;
  // How often the content's files are looked at: a reload follows a save within a second.
  static constexpr auto kPollEvery = std::chrono::milliseconds(200);

  AuthorTools(LiveSession& live, std::string scriptFile, bool scriptAtEnd);
  AuthorTools(const AuthorTools&) = delete;
  AuthorTools& operator=(const AuthorTools&) = delete;

  enum class Change { None, Redraw, Reloaded };
  // Called every turn of the loop; Reloaded when the content changed under the window (which
  // then rebuilds what it made of the old content), Redraw when only the panel did.
  Change poll(Clock::time_point now);
  Change reloadNow();  // F5
  // Whether the loop must come round often: files to watch, or a note to take down.
  bool busy() const { return live_.reloadable() || !note_.empty(); }
  void saveScript();   // F6
  void end();          // the window closes

  // Where the panel goes at the top left of the target, its lines wrapped to fit (empty: none).
  SDL_Rect layout(const Fonts& fonts, int targetW, int targetH, float pixelRatio);
  // Draws the panel that layout placed.
  void paint(cairo_t* cr, const Fonts& fonts) const;
  std::vector<std::string> panelLines() const;
  uint64_t reloads() const { return live_.reloads(); }
  // The keys of these tools, for the developer overlay's key list.
  std::string keys() const { return live_.reloadable() ? "F5 reload   F6 save script" : "F6 save script"; }

 private:
  Change reload();
  void note(std::string text);

  LiveSession& live_;
  std::string scriptFile_;
  bool scriptAtEnd_;
  Clock::time_point nextPoll_{}, noteUntil_{};
  std::string note_;
  // The panel as last laid out.
  SDL_Rect box_{};
  std::vector<std::string> wrapped_;
  double px_ = 0, pad_ = 0;
};

}  // namespace corv::desktop

/*
 * Connects the live session to the window's author panel and to script files on disk. poll and
 * reloadNow both end in reload, whose result tells the caller whether to rebuild or only redraw.
 * The panel's text comes from the session's problems first and from a timed note otherwise; layout
 * wraps that text and stores the box and rows, and paint draws what was stored, so layout has to
 * run again after the text or the target changes.
 */
#include "reload.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "desktop_host.h"

namespace corv {

// Writes to a temporary file beside the target and renames it into place, so a failed write leaves
// an existing script as it was. An error in making the folder is not checked here, since opening
// the file then fails and returns false.
bool writeScriptFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result matters too, because buffered data may only fail to reach the disk at this point.
  if (std::fclose(f) != 0 || !ok) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

namespace desktop {
namespace {

// A note stays up this long; problems stay until content loads.
constexpr auto kNoteFor = std::chrono::seconds(4);
constexpr size_t kProblemsShown = 8;

}  // namespace

AuthorTools::AuthorTools(LiveSession& live, std::string scriptFile, bool scriptAtEnd)
    : live_(live), scriptFile_(std::move(scriptFile)), scriptAtEnd_(scriptAtEnd) {}

// A new note replaces the one before it and starts the time again.
void AuthorTools::note(std::string text) {
  std::fprintf(stderr, "corvantile: %s\n", text.c_str());
  note_ = std::move(text);
  noteUntil_ = Clock::now() + kNoteFor;
}

AuthorTools::Change AuthorTools::poll(Clock::time_point now) {
  Change c = Change::None;
  // An expired note asks for a redraw even when no file check is due. If a reload follows, its own
  // result is returned instead, which is never None.
  if (!note_.empty() && now >= noteUntil_) note_.clear(), c = Change::Redraw;
  if (!live_.reloadable() || now < nextPoll_) return c;
  nextPoll_ = now + kPollEvery;
  return live_.changed() ? reload() : c;
}

AuthorTools::Change AuthorTools::reloadNow() {
  if (!live_.reloadable()) {
    note("the built-in content has no files to reload: start with --content FILE");
    return Change::Redraw;
  }
  return reload();
}

AuthorTools::Change AuthorTools::reload() {
  const LiveSession::Outcome out = live_.reload();
  if (!out.reloaded) {
    for (const auto& p : out.problems) std::fprintf(stderr, "%s\n", p.text().c_str());
    // The panel now takes its lines from the session's problems, so an older note must not come up
    // again after them.
    note_.clear();
    return Change::Redraw;
  }
  std::string text = "reloaded " + live_.contentFile().string() + " at frame " + std::to_string(live_.session().frame());
  if (out.missedTaps > 0)
    text += "; " + std::to_string(out.missedTaps) + " of the taps found no button, so play went its own way from there";
  note(std::move(text));
  return Change::Reloaded;
}

void AuthorTools::saveScript() {
  if (writeScriptFile(scriptFile_, live_.script()))
    note("saved what was played so far as a script: " + scriptFile_ + " (frame " + std::to_string(live_.session().frame()) + ")");
  else
    note("cannot write the script " + scriptFile_);
}

void AuthorTools::end() {
  if (scriptAtEnd_ && !writeScriptFile(scriptFile_, live_.script()))
    std::fprintf(stderr, "corvantile: cannot write the script %s\n", scriptFile_.c_str());
}

std::vector<std::string> AuthorTools::panelLines() const {
  std::vector<std::string> lines;
  const auto& problems = live_.problems();
  if (!problems.empty()) {
    // Places are named from the content's folder, which the author knows: the lines stay short.
    const std::string dir = live_.contentFile().parent_path().string() + "/";
    // With the folder "/games/demo/", the path "/games/demo/game.json" is shown as "game.json". A
    // content file without a folder makes dir just "/", and the size test keeps that from cutting
    // the first slash off absolute paths.
    auto shown = [&](std::string text) { return text.rfind(dir, 0) == 0 && dir.size() > 1 ? text.substr(dir.size()) : text; };
    lines.push_back(shown(live_.contentFile().string()) + " did not load (" + std::to_string(problems.size()) +
                    (problems.size() == 1 ? " problem" : " problems") +
                    "); the last good content plays on until a save that loads:");
    // With 11 problems, eight are listed and a last line says that 3 more exist.
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) lines.push_back(shown(problems[i].text()));
    if (problems.size() > kProblemsShown) lines.push_back("\u2026 and " + std::to_string(problems.size() - kProblemsShown) + " more");
  } else if (!note_.empty()) {
    lines.push_back(note_);
  }
  return lines;
}

SDL_Rect AuthorTools::layout(const Fonts& fonts, int targetW, int targetH, float pixelRatio) {
  wrapped_.clear();
  box_ = {};
  const auto lines = panelLines();
  if (lines.empty()) return box_;
  px_ = std::max(10.0, std::round(15.0 * pixelRatio));
  pad_ = std::round(px_ / 2);
  // At a pixel ratio of 1 and a target 960 wide, px_ is 15 and pad_ 8: the panel may take min(944,
  // 900) = 900, which leaves 884 for text. The lower limit of eight text sizes keeps the width
  // positive on a very narrow target.
  const double margin = pad_, width = std::max(px_ * 8, std::min(targetW - 2 * margin, px_ * 60)) - 2 * pad_;
  // Words wrapped to the panel's width, measured as they will be drawn.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  double widest = 0;
  for (const auto& line : lines) {
    std::string now;
    size_t at = 0;
    // The <= lets an empty line through once, so that it still makes a row; at passes the size
    // after the last word and ends the loop.
    while (at <= line.size()) {
      size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      const std::string word = line.substr(at, end - at);
      const std::string tried = now.empty() ? word : now + " " + word;
      // A word too long for the width is not broken: the test for an empty row puts it on a row of
      // its own without a blank one before it.
      if (!now.empty() && textAdvance(cr, fonts, tried, px_) > width) {
        widest = std::max(widest, textAdvance(cr, fonts, now, px_));
        wrapped_.push_back(now);
        now = word;
      } else {
        now = tried;
      }
      at = end + 1;
    }
    widest = std::max(widest, textAdvance(cr, fonts, now, px_));
    wrapped_.push_back(now);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  const double lineH = std::round(px_ * 1.25);
  // A panel too tall for the target is cut to fit between the margins, and paint clips the rows
  // that fall outside.
  const int h = static_cast<int>(std::min<double>(wrapped_.size() * lineH + 2 * pad_, targetH - 2 * margin));
  box_ = {static_cast<int>(margin), static_cast<int>(margin), static_cast<int>(std::ceil(widest + 2 * pad_)), h};
  return box_;
}

void AuthorTools::paint(cairo_t* cr, const Fonts& fonts) const {
  if (box_.w <= 0 || wrapped_.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, box_.x, box_.y, box_.w, box_.h);
  // Preserving the path lets the fill below use the same rectangle; the clip holds until
  // cairo_restore.
  cairo_clip_preserve(cr);
  setColour(cr, 0x0c0e14, 0.88);
  cairo_fill(cr);
  setColour(cr, live_.problems().empty() ? 0xf4f4f4 : 0xffd666);
  // This has to match the line height in layout, or the rows would not fit the box.
  const double lineH = std::round(px_ * 1.25);
  double baseline = box_.y + pad_ + px_;
  for (const auto& l : wrapped_) {
    showText(cr, fonts, l, px_, box_.x + pad_, baseline);
    baseline += lineH;
  }
  cairo_restore(cr);
}

}  // namespace desktop
}  // namespace corv

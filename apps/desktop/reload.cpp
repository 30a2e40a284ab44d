#include "reload.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "desktop.h"

namespace corv {

bool writeScriptFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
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

AuthorTools::~AuthorTools() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void AuthorTools::note(std::string text) {
  std::fprintf(stderr, "corvantile: %s\n", text.c_str());
  note_ = std::move(text);
  noteUntil_ = Clock::now() + kNoteFor;
}

AuthorTools::Change AuthorTools::poll(Clock::time_point now) {
  Change c = Change::None;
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
    auto shown = [&](std::string text) { return text.rfind(dir, 0) == 0 && dir.size() > 1 ? text.substr(dir.size()) : text; };
    lines.push_back(shown(live_.contentFile().string()) + " did not load (" + std::to_string(problems.size()) +
                    (problems.size() == 1 ? " problem" : " problems") +
                    "); the last good content plays on until a save that loads:");
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) lines.push_back(shown(problems[i].text()));
    if (problems.size() > kProblemsShown) lines.push_back("\u2026 and " + std::to_string(problems.size() - kProblemsShown) + " more");
  } else if (!note_.empty()) {
    lines.push_back(note_);
  }
  return lines;
}

SDL_Rect AuthorTools::paint(SDL_Renderer* r, Fonts& fonts, int targetW, int targetH, float pixelRatio) {
  const auto lines = panelLines();
  if (lines.empty()) return {};
  std::string text;
  for (const auto& l : lines) text += (text.empty() ? "" : "\n") + l;
  const int px = std::max(10, static_cast<int>(std::lround(15 * pixelRatio)));
  const int margin = px / 2, pad = px / 2;
  const int width = std::max(px * 8, std::min(targetW - 2 * margin, px * 60)) - 2 * pad;
  if (!texture_ || textureFor_ != r || text != textureText_ || width != textureWidth_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    TTF_Font* f = fonts.get(px);
    const bool trouble = !live_.problems().empty();
    const SDL_Color c = trouble ? SDL_Color{255, 214, 102, 255} : SDL_Color{244, 244, 244, 255};
    if (SDL_Surface* s = f ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, static_cast<Uint32>(width)) : nullptr) {
      texture_ = SDL_CreateTextureFromSurface(r, s);
      textureW_ = s->w;
      textureH_ = s->h;
      SDL_FreeSurface(s);
    }
    textureFor_ = r;
    textureText_ = text;
    textureWidth_ = width;
  }
  if (!texture_) return {};
  const SDL_Rect box{margin, margin, textureW_ + 2 * pad, std::min(textureH_ + 2 * pad, targetH - 2 * margin)};
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 12, 14, 20, 225);
  SDL_RenderFillRect(r, &box);
  const SDL_Rect from{0, 0, textureW_, box.h - 2 * pad};
  const SDL_Rect to{box.x + pad, box.y + pad, textureW_, box.h - 2 * pad};
  SDL_RenderCopy(r, texture_, &from, &to);
  return box;
}

}  // namespace desktop
}  // namespace corv

// The one place that binds every subsystem's scripts to the content's clip classes.
#include "game.h"

#include <cmath>
#include <cstdio>

#include "endings/endings.h"
#include "fails/fails.h"
#include "interactive/interactive.h"
#include "medals/award.h"
#include "medals/medals.h"
#include "progress/erase.h"
#include "progress/record.h"
#include "shell/shell.h"

namespace corv {

Game::Game(const Content& content, Services& services) : content_(content), services_(services), binder_(content) {
  bindMedalBanner(binder_, *this);
  bindStartup(binder_, *this);
  bindStory(binder_, *this);
  bindScenes(binder_, *this);
  bindFailScreens(binder_, *this);
  bindEndings(binder_, *this);
  bindMedalsScreen(binder_, *this);
  bindHiddenMedals(binder_, *this);
  bindDataErase(binder_, *this);
  bindKeypad(binder_, *this);
  bindBattles(binder_, *this);
  bindPowerRoom(binder_, *this);
  bindCollectibles(binder_, *this);
  bindCreditsMusic(binder_, *this);
  bindTitleExtras(binder_, *this);
}

Record& Game::record() {
  if (!ia) {
    log("the record was used before the title opened it; opening it now");
    openAndSeedRecord(*this);
  }
  return *ia;
}

void Game::log(const std::string& text) {
  services_.log.line(text);
  services_.trace.emit("log", {{"text", text}});
}

void Game::openUrl(std::string_view url) {
  services_.trace.emit("open", {{"url", std::string(url)}});
  services_.browser.open(std::string(url));
}

std::string plainNumber(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string debugValue(std::optional<double> v) { return v ? plainNumber(*v) : "undefined"; }

}  // namespace corv

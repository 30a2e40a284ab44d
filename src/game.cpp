// The game's context: services, stage and the open record.
#include "game.h"

#include <cmath>

#include "platform/number_text.h"

namespace corv {

Game::Game(const Content& content, Services& services) : content_(content), services_(services), binder_(content) {}

std::optional<PlayState::Snapshot> PlayState::snapshot() const {
  if (!ia) return std::nullopt;
  return Snapshot{*ia, copies, intro};
}

// Assigns into the open record instead of repointing ia, so references that record() handed out
// stay valid.
void PlayState::restore(const Snapshot& s) {
  *ia = s.record;
  copies = s.copies;
  intro = s.intro;
}

Record& Game::record() {
  if (!state.ia) {
    log("the record was used before the title opened it; opening it now");
    // The opener must set state.ia, which is dereferenced next.
    openRecord_(*this);
  }
  return *state.ia;
}

void Game::log(const std::string& text) {
  services_.log.line(text);
  services_.trace.emit("log", {{"text", text}});
}

void Game::logValue(std::string_view key) {
  // record() may open the record here, which logs its own line first.
  const std::optional<double> v = record().get(key);
  services_.log.line(std::string(key) + (v ? " is " + plainNumber(*v) : " is not set"));
  services_.trace.emit("log", {{"text", debugValue(v)}});
}

void Game::openUrl(std::string_view url) {
  services_.trace.emit("open", {{"url", std::string(url)}});
  services_.browser.open(std::string(url));
}

std::string plainNumber(double v) {
  // The bound keeps the cast within long long: 17.0 goes to formatWhole as 17, while 2.5 and 1e15
  // reach formatG. Negative zero loses its sign in the cast.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return formatWhole(static_cast<long long>(v));
  // Ordered comparisons with NaN are false, so its sign must come from signbit.
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  return formatG(v, 15);
}

std::string debugValue(std::optional<double> v) { return v ? plainNumber(*v) : "undefined"; }

}  // namespace corv

#include "host/replay.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "host/session.h"

namespace corv {
namespace {

// The headless player's largest count on a `frames` line and its longest line.
constexpr uint64_t kMostFramesALine = 100'000'000;
constexpr size_t kLongestLine = 4096;

// A path in a comment line: no control character may end the line early, and a line that is not
// UTF-8 would make the headless player refuse the whole script.
std::string commentSafe(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  // UTF-8 reads the same whether bad bytes would be replaced or dropped.
  using H = nlohmann::json::error_handler_t;
  const nlohmann::json j(s);
  if (j.dump(-1, ' ', false, H::replace) != j.dump(-1, ' ', false, H::ignore))
    for (char& c : s)
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return s;
}

// Whole numbers without a fraction, as the headless player prints the record.
nlohmann::ordered_json number(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
  return v;
}

bool oneWord(const std::string& s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' '; });
}

}  // namespace

std::string writeScript(const PlayLog& log, uint64_t frame, const ScriptOrigin& origin) {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\n"; };
  line("# What a player did in Corvantile, as a script for corvantile-run, which plays it to the same frames.");
  std::string replay = "#   corvantile-run --seed " + std::to_string(origin.seed) + " --ads " + origin.ads;
  if (!origin.content.empty()) replay += " --content " + commentSafe(origin.content);
  line(replay + " THIS-FILE");
  if (!origin.record) {
    line("# The record was new when the session began: give no --save-dir, or an empty one.");
  } else {
    line("# The record already held " + std::to_string(origin.record->size()) +
         " keys when the session began: give --save-dir a copy of the save directory as it was then.");
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [k, v] : *origin.record) values[k] = number(v);
    const std::string text = "# record: " + values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() < kLongestLine) line(text);
  }
  uint64_t at = 0;
  auto playTo = [&](uint64_t f) {
    while (at < f) {
      const uint64_t n = std::min(f - at, kMostFramesALine);
      line("frames " + std::to_string(n));
      at += n;
    }
  };
  for (const auto& e : log.events()) {
    if (e.frame > frame) break;
    playTo(e.frame);
    switch (e.kind) {
      case PlayLog::Event::Kind::Tap:
        // A script line names a button in one word; a name with white space cannot be written.
        if (oneWord(e.what) && e.what.size() + 5 < kLongestLine) line("tap " + e.what);
        else line("# a tap on a button whose path a script line cannot hold: the replay goes its own way from here");
        break;
      case PlayLog::Event::Kind::Focus: line("focus " + e.what); break;
      case PlayLog::Event::Kind::Restart: line("restart"); break;
    }
  }
  playTo(frame);
  line("state");
  return out;
}

size_t replay(Session& session, const PlayLog& log, uint64_t frame) {
  size_t missed = 0;
  for (const auto& e : log.events()) {
    if (e.frame > frame) break;
    while (session.frame() < e.frame) session.step();
    switch (e.kind) {
      case PlayLog::Event::Kind::Tap: missed += session.tap(e.what) ? 0 : 1; break;
      case PlayLog::Event::Kind::Focus: session.focus(e.what == "gained"); break;
      case PlayLog::Event::Kind::Restart: session.restart(); break;
    }
  }
  while (session.frame() < frame) session.step();
  return missed;
}

}  // namespace corv

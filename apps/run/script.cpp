// The headless player's script parser; see script.h.
#include "script.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace corv {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::optional<long long> count(const std::string& s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(s);
}

std::vector<std::pair<int, std::string>> parseScript(std::istream& in, const Content& content,
                                                     std::vector<Command>& out) {
  std::vector<std::pair<int, std::string>> errors;
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    auto w = words(raw);
    if (w.empty() || w[0][0] == '#') continue;
    Command c{n, w[0], {w.begin() + 1, w.end()}, raw};
    auto bad = [&](const std::string& why) { errors.emplace_back(n, why); };
    const auto& v = c.verb;
    const size_t a = c.args.size();
    if (v == "frames") {
      if (a != 1 || !count(c.args[0])) bad("frames takes one count of frames");
    } else if (v == "tap") {
      if (a != 1) bad("tap takes one button name or path");
    } else if (v == "until-tappable") {
      if (a < 1 || a > 2 || (a == 2 && !count(c.args[1]))) bad("until-tappable takes a button name or path and an optional frame limit");
    } else if (v == "until-label") {
      if (a < 1 || a > 2 || (a == 2 && !count(c.args[1]))) bad("until-label takes a label and an optional frame limit");
      else if (!content.root().label(c.args[0])) bad("the story timeline has no label \"" + c.args[0] + "\"");
    } else if (v == "until-frame") {
      if (a < 1 || a > 2 || !count(c.args[0]) || (a == 2 && !count(c.args[1])))
        bad("until-frame takes a frame number and an optional frame limit");
    } else if (v == "state" || v == "restart") {
      if (a != 0) bad(v + " takes nothing");
    } else if (v == "focus") {
      if (a != 1 || (c.args[0] != "lost" && c.args[0] != "gained")) bad("focus takes lost or gained");
    } else if (v == "ad") {
      static const char* kinds[] = {"failed", "received", "received-other", "dismissed"};
      if (a != 1 || std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return c.args[0] == k; }))
        bad("ad takes failed, received, received-other or dismissed");
    } else {
      bad("unknown command \"" + v + "\"");
    }
    out.push_back(std::move(c));
  }
  return errors;
}

}  // namespace corv

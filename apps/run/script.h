// The headless player's script: one command a line, read and checked in full before the first
// frame so that a mistake anywhere is reported with its line number and nothing plays.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/content.h"

namespace corv {

struct Command {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
  std::string text;
};

// The words of a line, split at white space.
std::vector<std::string> words(const std::string& s);
// A count of frames or a frame number: plain decimal digits, at most 12 of them.
std::optional<long long> count(const std::string& s);

// Reads and checks the whole script before the first frame; returns the problems found.
std::vector<std::pair<int, std::string>> parseScript(std::istream& in, const Content& content,
                                                     std::vector<Command>& out);

}  // namespace corv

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

class Session;
class RecordStore;
class JsonLinesTrace;

struct Command {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
  std::string text;
};

// What a script may hold. Far above what a person or a generator writes, and low enough that a
// device or a runaway generator given as the script is refused instead of read without end.
inline constexpr size_t kMaxScriptBytes = 16u << 20;  // 16 MiB
inline constexpr size_t kMaxScriptLineBytes = 4096;
// The largest count of frames, frame number or frame limit: about 48 days of play at 24 frames a
// second, which no wait of a real script comes near, and few enough that any count plays out.
inline constexpr long long kMaxScriptCount = 100'000'000;

// The words of a line, split at white space.
std::vector<std::string> words(const std::string& s);
// A count of frames or a frame number: plain decimal digits, at most kMaxScriptCount.
std::optional<long long> count(const std::string& s);

// Reads and checks the whole script before the first frame; returns the problems found. Reading
// stops at the first line longer than kMaxScriptLineBytes or past kMaxScriptBytes in all.
std::vector<std::pair<int, std::string>> parseScript(std::istream& in, const Content& content,
                                                     std::vector<Command>& out);

// Plays a parsed script as corvantile-run does, its events on `trace`; returns the exit status
// (0 when it ran to its end, 1 when a wait ran out or a tap found no button).
int playScript(Session& session, RecordStore& store, JsonLinesTrace& trace, const std::string& adsMode,
               const std::vector<Command>& script);

}  // namespace corv

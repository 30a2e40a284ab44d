// The headless player's script: one command a line. A script in a file is checked in full before
// the first frame, so that a mistake anywhere is reported with its line number and nothing plays,
// then read again as it plays; a script on a pipe plays as it arrives. Either way only the line
// being played is held, whatever the script's length.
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

using ScriptErrors = std::vector<std::pair<int, std::string>>;

// Reads a script one command at a time, checking each line as it comes. Reading stops at the
// first line longer than kMaxScriptLineBytes or past kMaxScriptBytes in all.
class ScriptReader {
 public:
  ScriptReader(std::istream& in, const Content& content) : in_(in), content_(content) {}
  // The next command; false at the end of the script. A bad line adds its error and is skipped.
  bool next(Command& out, ScriptErrors& errors);

 private:
  std::istream& in_;
  const Content& content_;
  int line_ = 0;
  size_t total_ = 0;
  bool stopped_ = false;
};

// Reads and checks the whole script; returns the problems found.
ScriptErrors parseScript(std::istream& in, const Content& content, std::vector<Command>& out);

// Plays a parsed script as corvantile-run does, its events on `trace`; returns the exit status
// (0 when it ran to its end, 1 when a wait ran out or a tap found no button).
int playScript(Session& session, RecordStore& store, JsonLinesTrace& trace, const std::string& adsMode,
               const std::vector<Command>& script);

// Plays commands as `next` hands them over (false: the end, or a bad line, which ends play with
// exit status 2 once the rest has been checked); the same events as playScript.
class ScriptPlayer {
 public:
  ScriptPlayer(Session& session, RecordStore& store, JsonLinesTrace& trace, const std::string& adsMode);
  ~ScriptPlayer();
  // Plays one command; false when a wait ran out or a tap found no button (exit status 1).
  bool play(const Command& c);
  // A signal asked the player to end after `c`: says so, as playScript does; the exit status.
  int stopped(const Command& c);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace corv

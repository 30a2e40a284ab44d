// A session played again from its log (host/play_log.h). Play is deterministic for one content,
// seed and starting record, so the log is enough to come back to the very frame: written as a
// script the headless player replays, or played on content edited on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/play_log.h"
#include "platform/record.h"

namespace corv {

class Session;

// How the session began, for the script's opening comments: what the headless player must be
// given to play it the same way.
struct ScriptOrigin {
  uint64_t seed = 0;
  std::string ads = "offline";
  std::string content;                 // the top file played from disk; empty: the built-in content
  std::optional<RecordValues> record;  // what the device held when the session began
};

// The log up to `frame` as corvantile-run's own script lines (frames, tap, focus, restart),
// ending with a `state` line, so any corvantile-run replays it and shows where it ended.
std::string writeScript(const PlayLog& log, uint64_t frame, const ScriptOrigin& origin);

// Plays the log on a session just started, up to `frame`. Returns the taps that found no button
// (none, unless the content changed under them).
size_t replay(Session& session, const PlayLog& log, uint64_t frame);

}  // namespace corv

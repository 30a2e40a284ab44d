// A player's session as the desktop hosts it: the session with its log of what the player did,
// and, for content read from disk, the content reloaded when its files change. A reload plays
// the log again from the first frame on the new content up to the frame the player stands on,
// against a copy of the record as it was when the session began: no page opens, no debug line
// goes out and nothing is stored while it runs. Then play goes on with the real devices, so the
// record is the player's own. Content that does not load leaves the last good content playing.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/replay.h"
#include "host/session.h"

namespace corv {

class LiveSession {
 public:
  struct Setup {
    RecordStore& records;
    Browser& browser;
    DevLog& log;
    TraceSink& trace;
    std::string ads = "offline";
    uint64_t seed = 0;
    std::filesystem::path contentFile;  // the top file read from disk; empty: built in, never reloaded
  };

  LiveSession(std::unique_ptr<Content> content, Setup setup);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  Session& session() { return *session_; }
  // Where the host stores what is pending when the system suspends it: with content from disk
  // the record passes through the replay's gate on its way to the device.
  RecordStore& records();
  const PlayLog& log() const { return log_; }
  // The log up to the frame played now, as a script for the headless player.
  std::string script() const;
  const ScriptOrigin& origin() const { return origin_; }

  bool reloadable() const { return !file_.empty(); }
  const std::filesystem::path& contentFile() const { return file_; }
  // Asked a few times a second: true once a file of the content (a JSON part, a piece it names,
  // a folder a new piece may appear in) has changed and then stayed as it is for one asking.
  bool changed();

  struct Outcome {
    bool reloaded = false;           // the new content plays
    size_t missedTaps = 0;           // taps of the log that found no button on the new content
    std::vector<Problem> problems;   // why the new content does not play
  };
  // Loads the content anew and, when it has no problems, plays on it from where the player was.
  // The content played before lives until the next reload, so what a front end made of it
  // (sound, rasters) may be rebuilt after this returns. The frame rate and the stage's size
  // stay what the front end set up at the start.
  Outcome reload();
  // The problems of the last reload, until one loads without any.
  const std::vector<Problem>& problems() const { return problems_; }
  uint64_t reloads() const { return reloads_; }

 private:
  class Gate;
  struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  using Stamps = std::map<std::filesystem::path, Stamp>;
  Stamps stamp() const;
  void watch(const std::string* topText);

  RecordStore& real_;
  std::filesystem::path file_;
  std::string ads_;
  uint64_t seed_;
  std::unique_ptr<Content> content_, retired_;
  std::unique_ptr<Gate> gate_;  // only for content from disk
  std::unique_ptr<SeededRandom> random_;
  std::unique_ptr<Session> session_;
  PlayLog log_;
  ScriptOrigin origin_;
  std::vector<Problem> problems_;
  uint64_t reloads_ = 0;
  // What is watched: the files and folders of the content, and how they stood when last seen.
  std::vector<std::filesystem::path> includes_, watched_;
  Stamps seen_;
  bool unsettled_ = false;
};

}  // namespace corv

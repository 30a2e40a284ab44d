// What the player did in a session: every tap that found its button (by the button's path) and
// every focus change, each with the frames played before it. Sessions fill it (Session::keepLog);
// host/replay.h plays it again or writes it as a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corv {

class PlayLog {
 public:
  struct Event {
    enum class Kind : uint8_t { Tap, Focus, Restart };
    uint64_t frame;    // frames played since the session started, before it came
    Kind kind;
    std::string what;  // a tap's button path; "gained" or "lost" for focus
  };

  void tap(uint64_t frame, std::string path) { events_.push_back({frame, Event::Kind::Tap, std::move(path)}); }
  void focus(uint64_t frame, bool gained) { events_.push_back({frame, Event::Kind::Focus, gained ? "gained" : "lost"}); }
  void restart(uint64_t frame) { events_.push_back({frame, Event::Kind::Restart, {}}); }
  const std::vector<Event>& events() const { return events_; }

 private:
  std::vector<Event> events_;
};

}  // namespace corv

// The pace of play on a wall clock, one for every real-time front end (window, terminal, web):
// frames are due at the content's frame rate; after a stall only a few are caught up and the
// rest of the lost time is dropped; pause stops the clock; hurry plays at 4x until play waits for
// the player (Session::waitsForPlayer: a choice, a set piece, a fail screen's buttons, a timed
// window; not the bonus buttons a scene offers as it plays) and drops back to 1x by itself there.
#pragma once

#include <cstdint>

namespace corv {

class Session;

class FrameClock {
 public:
  using Nanos = int64_t;  // wall time, any fixed origin
  // Frames played at once after a stall before the rest of the lost time is dropped.
  static constexpr int kMaxCatchUp = 4;

  FrameClock(int frameRate, Nanos now);
  // Frames due by `now`, at most kMaxCatchUp periods' worth; each one returned is owed no more.
  int due(Nanos now);
  // When the next frame is due (at the current speed); meaningless while paused.
  Nanos nextAt() const;
  void setPaused(bool paused, Nanos now);
  bool paused() const { return paused_; }
  // Frames per frame period: 1, or more in hurry. Time already owed keeps the speed it had.
  void setSpeed(int speed, Nanos now);
  int speed() const { return speed_; }
  // Forgets the time owed, so no frame is due before one whole period from `now`.
  void settle(Nanos now);
  Nanos period() const { return period_; }

 private:
  void accrue(Nanos now);
  Nanos period_;
  Nanos anchor_;    // wall time up to which owed_ is counted
  Nanos owed_ = 0;  // play time due and not yet played, in nanoseconds of play
  int speed_ = 1;
  bool paused_ = false;
};

// A session played against the clock, with the player's pause and hurry.
class Pacer {
 public:
  static constexpr int kHurrySpeed = 4;

  Pacer(Session& session, FrameClock::Nanos now);
  // Plays the frames due by `now`, each entered in order. In hurry it stops at the frame where
  // play comes to wait for the player and goes on at 1x from there. Returns the frames played.
  int run(FrameClock::Nanos now);
  FrameClock::Nanos nextAt() const { return clock_.nextAt(); }

  void setPaused(bool paused, FrameClock::Nanos now);
  bool paused() const { return clock_.paused(); }
  // Space held, a long press on the stage, or the hurry button held.
  void holdHurry(bool held, FrameClock::Nanos now);
  bool hurryHeld() const { return held_ || once_; }
  // Hurries until play next waits for the player, then lets go by itself: for a host whose
  // player cannot hold a key (a line typed in the terminal). Nothing happens while play waits.
  void hurryOnce(FrameClock::Nanos now);
  // Playing at 4x now: hurry held and play not waiting for the player.
  bool hurrying() const { return clock_.speed() > 1; }
  // Whether hurry would play faster now; a host shows its hurry control dimmed while it would not.
  bool canHurry() const;
  const FrameClock& clock() const { return clock_; }

 private:
  void choose(FrameClock::Nanos now);
  Session& session_;
  FrameClock clock_;
  bool held_ = false;
  bool once_ = false;  // hurryOnce, until play waits
};

}  // namespace corv

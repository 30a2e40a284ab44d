/*
 * Turns wall time into whole frames to step. FrameClock banks the time passed, multiplied by the
 * speed, and pays it out in periods; Pacer picks the speed, asks how many frames are due and steps
 * the session. A change of pause or speed accrues first, so earlier time counts at the old
 * setting.
 */
#include "host/pace.h"

#include <algorithm>

#include "host/session.h"

namespace corv {

FrameClock::FrameClock(int frameRate, Nanos now)
    : period_(1'000'000'000LL / std::max(1, frameRate)), anchor_(now) {}

void FrameClock::accrue(Nanos now) {
  if (!paused_ && now > anchor_) owed_ += (now - anchor_) * speed_;
  // Moves on even while paused, so resuming owes nothing for the pause; a reading earlier than the
  // anchor changes nothing.
  anchor_ = std::max(anchor_, now);
}

int FrameClock::due(Nanos now) {
  accrue(now);
  if (paused_) return 0;
  const Nanos n = owed_ / period_;
  // The cap grows with speed: 4 frames at 1x, 16 at 4x. With a 10 ms period, 75 ms owed at 1x
  // plays 4 and keeps 5 ms.
  const int take = static_cast<int>(std::min<Nanos>(n, static_cast<Nanos>(kMaxCatchUp) * speed_));
  owed_ -= take * period_;
  // What a stall left beyond the catch-up is dropped, not played later at full speed.
  if (owed_ >= period_) owed_ %= period_;
  return take;
}

// Rounded up, so a host waking then finds the frame due: 10 ns short at 4x waits 3 ns, not 2.
FrameClock::Nanos FrameClock::nextAt() const { return anchor_ + (period_ - owed_ + speed_ - 1) / speed_; }

void FrameClock::setPaused(bool paused, Nanos now) {
  accrue(now);
  paused_ = paused;
}

void FrameClock::setSpeed(int speed, Nanos now) {
  accrue(now);
  speed_ = std::max(1, speed);
}

void FrameClock::settle(Nanos now) {
  accrue(now);
  owed_ = 0;
}

Pacer::Pacer(Session& session, FrameClock::Nanos now)
    : session_(session), clock_(session.content().frameRate, now) {}

void Pacer::choose(FrameClock::Nanos now) {
  if (once_ && session_.waitsForPlayer()) once_ = false;
  const int want = hurryHeld() && !session_.waitsForPlayer() ? kHurrySpeed : 1;
  if (want != clock_.speed()) clock_.setSpeed(want, now);
}

bool Pacer::canHurry() const { return !clock_.paused() && !session_.waitsForPlayer(); }

int Pacer::run(FrameClock::Nanos now) {
  choose(now);
  const int n = clock_.due(now);
  for (int i = 0; i < n; ++i) {
    session_.step();
    // Asked after each step, since any step may bring play to a wait; at 1x all due frames run.
    if (clock_.speed() > 1 && session_.waitsForPlayer()) {
      // Play waits for the player: the hurried frames still owed are not played at 4x.
      once_ = false;
      clock_.setSpeed(1, now);
      clock_.settle(now);
      return i + 1;
    }
  }
  return n;
}

void Pacer::hurryOnce(FrameClock::Nanos now) {
  once_ = !session_.waitsForPlayer();
  choose(now);
}

void Pacer::setPaused(bool paused, FrameClock::Nanos now) { clock_.setPaused(paused, now); }

void Pacer::holdHurry(bool held, FrameClock::Nanos now) {
  held_ = held;
  choose(now);
}

}  // namespace corv

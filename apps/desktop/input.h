// Input of the window: pointers (the mouse and each finger) that press and release buttons, and
// the window's focus. A tap is a press and a release on the same button, so sliding off a button
// cancels it, as on a phone; it reaches the game between frames like every other input.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>

#include "platform/display.h"

namespace corv::desktop {

// A button of the list by handle: its clip's serial and its index there. Serial 0 is the house
// ad's close button, the one button no clip carries.
struct ButtonHandle {
  uint64_t serial = 0;
  uint32_t index = 0;
  static ButtonHandle of(const DisplayItem& it) { return {it.serial, it.index}; }
  bool is(const DisplayItem& it) const {
    return it.kind == DisplayItem::Kind::Button && it.serial == serial && it.index == index;
  }
  bool operator==(const ButtonHandle&) const = default;
};

// The button a point would tap: the topmost one, and only the ad's own while the ad covers all.
const DisplayItem* buttonUnder(const DisplayList& dl, float stageX, float stageY);
// The button of the list with this handle, or null when it has gone.
const DisplayItem* findButton(const DisplayList& dl, const ButtonHandle& h);

class Pointers {
 public:
  // Mouse and fingers share one map; the mouse gets an id no finger has.
  static constexpr int64_t kMouse = -1;

  void press(int64_t id, const DisplayList& dl, float x, float y);
  // The button to tap, when the pointer comes up on the button it went down on.
  std::optional<ButtonHandle> release(int64_t id, const DisplayList& dl, float x, float y);
  void cancelAll() { down_.clear(); }
  // A button held down by any pointer, for the pressed look.
  std::optional<ButtonHandle> held() const;

 private:
  std::map<int64_t, ButtonHandle> down_;  // pointer → the button it went down on
};

// Active means focused and not minimised; the game hears only changes of it.
class FocusTracker {
 public:
  std::optional<bool> onWindowEvent(Uint8 event);
  bool active() const { return focused_ && !minimised_; }

 private:
  bool focused_ = true;  // the game starts at full volume, as if it had focus
  bool minimised_ = false;
};

}  // namespace corv::desktop

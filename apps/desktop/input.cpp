/*
 * Decides which button a pointer taps and when the window's activity changes. A press stores a
 * handle, not an item's address, because the release may be given another list; the release looks
 * under the point again and compares.
 */
#include "input.h"

#include <algorithm>

namespace corv::desktop {

namespace {
bool isAdClose(const DisplayItem& it) { return it.kind == DisplayItem::Kind::Button && !it.clip && !it.cls; }
}  // namespace

const DisplayItem* buttonUnder(const DisplayList& dl, float x, float y) {
  const bool adShown = std::any_of(dl.items.begin(), dl.items.end(),
                                   [](const DisplayItem& it) { return it.kind == DisplayItem::Kind::Ad; });
  const DisplayItem* b = dl.buttonAt(x, y);
  // A clip's button found while an ad shows counts as no button at all.
  if (adShown && b && !isAdClose(*b)) return nullptr;
  return b;
}

const DisplayItem* findButton(const DisplayList& dl, const ButtonHandle& h) {
  for (const auto& it : dl.items)
    if (h.is(it)) return &it;
  return nullptr;
}

void Pointers::press(int64_t id, const DisplayList& dl, float x, float y) {
  const DisplayItem* b = buttonUnder(dl, x, y);
  // A press off every button also forgets what this id held before, so its release cannot tap an
  // old button.
  if (b) down_[id] = ButtonHandle::of(*b);
  else down_.erase(id);
}

std::optional<ButtonHandle> Pointers::release(int64_t id, const DisplayList& dl, float x, float y) {
  auto it = down_.find(id);
  if (it == down_.end()) return std::nullopt;
  const ButtonHandle h = it->second;
  // Forgotten before the check, so a release ends the press whether or not it taps.
  down_.erase(it);
  const DisplayItem* b = buttonUnder(dl, x, y);
  if (!b || !h.is(*b)) return std::nullopt;
  return h;
}

std::optional<ButtonHandle> Pointers::held() const {
  if (down_.empty()) return std::nullopt;
  // With several held, the smallest id wins, as the map is ordered.
  return down_.begin()->second;
}

std::optional<bool> FocusTracker::onWindowEvent(Uint8 event) {
  const bool before = active();
  switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
    default: return std::nullopt;
  }
  // Losing focus returns false; minimising after that returns nothing, since the window was
  // already inactive.
  if (active() == before) return std::nullopt;
  return active();
}

}  // namespace corv::desktop

#include "input.h"

#include <algorithm>

namespace corv::desktop {

const DisplayItem* buttonUnder(const DisplayList& dl, float x, float y) {
  const bool adShown = std::any_of(dl.items.begin(), dl.items.end(),
                                   [](const DisplayItem& it) { return it.kind == DisplayItem::Kind::Ad; });
  const DisplayItem* b = dl.buttonAt(x, y);
  if (adShown && b && b->path != "ad/close") return nullptr;
  return b;
}

void Pointers::press(int64_t id, const DisplayList& dl, float x, float y) {
  const DisplayItem* b = buttonUnder(dl, x, y);
  if (b) down_[id] = b->path;
  else down_.erase(id);
}

std::optional<std::string> Pointers::release(int64_t id, const DisplayList& dl, float x, float y) {
  auto it = down_.find(id);
  if (it == down_.end()) return std::nullopt;
  const std::string path = std::move(it->second);
  down_.erase(it);
  const DisplayItem* b = buttonUnder(dl, x, y);
  if (!b || b->path != path) return std::nullopt;
  return path;
}

std::string Pointers::held() const { return down_.empty() ? std::string{} : down_.begin()->second; }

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
  if (active() == before) return std::nullopt;
  return active();
}

}  // namespace corv::desktop

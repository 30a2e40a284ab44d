#include "host/text_screen.h"

#include <algorithm>
#include <functional>

#include "host/session.h"

namespace corv {
namespace {

Rect rectOf(const Session& session, const DisplayList& dl, const std::string& path) {
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && session.pathOf(it) == path) return it.rect;
  return {};
}

// Frames before a timed screen runs out: its live buttons leave with their placement while the
// clip that carries them plays on. -1 when no live button is on a playing clip.
int framesLeft(const Stage& stage) {
  int best = -1;
  std::function<void(const Clip&)> walk = [&](const Clip& c) {
    if (!c.attached()) return;
    if (c.isPlaying())
      for (const auto& b : c.buttons())
        if (!b.handlers.empty()) {
          const int left = b.def->to.value - c.currentFrame().value + 1;
          if (left > 0 && (best < 0 || left < best)) best = left;
        }
    for (const auto& child : c.children()) walk(*child);
  };
  if (const Clip* root = stage.rootOrNull()) walk(*root);
  return best;
}

TextScreen readDisplay(const Session& session, const DisplayList& dl) {
  TextScreen s;
  struct Field {
    Rect rect;
    std::string text;
  };
  std::vector<Field> texts;
  // Each clip's rect and state by serial: a caption band belongs to the clip drawn before it.
  struct Owner {
    uint64_t serial;
    Rect rect;
    const DisplayItem* clip;
  };
  std::vector<Owner> clips;
  for (const auto& it : dl.items) {
    if (it.kind == DisplayItem::Kind::Ad) s.ad = true;
    if (it.kind == DisplayItem::Kind::Clip) {
      clips.push_back({it.serial, it.rect, &it});
      // A clip with a caption that fills most of the stage hides what lay under it; its own
      // children come after it, and its caption band after them.
      if (!it.text.empty() && it.rect.w * it.rect.h >= 0.5f * dl.width * dl.height && !(it.cls && it.cls->kind == "banner"))
        s.extras.clear();
    }
    if (it.kind == DisplayItem::Kind::Band && !it.text.empty()) {
      const DisplayItem* owner = nullptr;
      for (const auto& o : clips)
        if (o.serial == it.serial) owner = o.clip;
      const Rect area = owner ? owner->rect : it.rect;
      const bool large = area.w * area.h >= 0.5f * dl.width * dl.height;
      const std::string text(it.text);
      const std::string& kind = it.cls ? it.cls->kind : std::string();
      if (kind == "banner") {
        s.banner = text;
      } else if (large) {
        s.caption = text;
      } else if (kind == "icon" && owner && owner->frames > 1 && owner->frame == owner->frames) {
        s.extras.push_back("\u2713 " + text);  // an icon on its last frame shows an earned medal
      } else {
        s.extras.push_back(text);
      }
    }
    if (it.kind == DisplayItem::Kind::Text && !it.text.empty()) texts.push_back({it.rect, std::string(it.text)});
    // A button without a handler does nothing yet; numbering it would invite a tap that is lost.
    if (it.kind == DisplayItem::Kind::Button && it.hasHandlers())
      s.buttons.emplace_back(session.pathOf(it), std::string(it.text));
  }
  // Text fields stacked in one column read as one line ("0" above "failures in all").
  std::stable_sort(texts.begin(), texts.end(), [](const Field& a, const Field& b) {
    return std::make_pair(a.rect.x, a.rect.y) < std::make_pair(b.rect.x, b.rect.y);
  });
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0 && texts[i].rect.x == texts[i - 1].rect.x) s.extras.back() += " " + texts[i].text;
    else s.extras.push_back(texts[i].text);
  }
  // Reading order, as a player scans the screen: top to bottom, left to right.
  std::stable_sort(s.buttons.begin(), s.buttons.end(), [&](const auto& a, const auto& b) {
    return std::make_pair(rectOf(session, dl, a.first).y, rectOf(session, dl, a.first).x) <
           std::make_pair(rectOf(session, dl, b.first).y, rectOf(session, dl, b.first).x);
  });
  if (s.ad) {  // the interstitial covers everything: only its close button is there
    s.caption = "Advertisement";
    std::erase_if(s.buttons, [](const auto& b) { return b.first != "ad/close"; });
  }
  return s;
}

}  // namespace

TextScreen readTextScreen(const Session& session) {
  TextScreen s = readDisplay(session, session.display());
  const int left = s.buttons.empty() ? -1 : framesLeft(session.stage());
  const int fps = std::max(1, session.content().frameRate);
  s.secondsLeft = left < 0 ? -1 : (left + fps - 1) / fps;
  return s;
}

}  // namespace corv

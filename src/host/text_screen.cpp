#include "host/text_screen.h"

#include <algorithm>
#include <functional>

#include "host/session.h"

namespace corv {
namespace {

Rect rectOf(const DisplayList& dl, const std::string& path) {
  for (const auto& it : dl.items)
    if (it.path == path) return it.rect;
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

TextScreen readDisplay(const DisplayList& dl) {
  TextScreen s;
  struct Field {
    Rect rect;
    std::string text;
  };
  std::vector<Field> texts;
  for (const auto& it : dl.items) {
    if (it.kind == DisplayItem::Kind::Ad) s.ad = true;
    if (it.kind == DisplayItem::Kind::Clip && !it.text.empty()) {
      const bool large = it.rect.w * it.rect.h >= 0.5f * dl.width * dl.height;
      if (it.drawKind == "banner") {
        s.banner = it.text;
      } else if (large) {
        s.caption = it.text;
        s.extras.clear();  // what lay under the new full-screen clip is hidden by it
      } else if (it.drawKind == "icon" && it.frames > 1 && it.frame == it.frames) {
        s.extras.push_back("\u2713 " + it.text);  // an icon on its last frame shows an earned medal
      } else {
        s.extras.push_back(it.text);
      }
    }
    if (it.kind == DisplayItem::Kind::Text && !it.text.empty()) texts.push_back({it.rect, it.text});
    // A button without a handler does nothing yet; numbering it would invite a tap that is lost.
    if (it.kind == DisplayItem::Kind::Button && !it.handlers.empty()) s.buttons.emplace_back(it.path, it.text);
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
    return std::make_pair(rectOf(dl, a.first).y, rectOf(dl, a.first).x) <
           std::make_pair(rectOf(dl, b.first).y, rectOf(dl, b.first).x);
  });
  if (s.ad) {  // the interstitial covers everything: only its close button is there
    s.caption = "Advertisement";
    std::erase_if(s.buttons, [](const auto& b) { return b.first != "ad/close"; });
  }
  return s;
}

}  // namespace

TextScreen readTextScreen(const Session& session) {
  TextScreen s = readDisplay(session.display());
  const int left = s.buttons.empty() ? -1 : framesLeft(session.stage());
  const int fps = std::max(1, session.content().frameRate);
  s.secondsLeft = left < 0 ? -1 : (left + fps - 1) / fps;
  return s;
}

}  // namespace corv

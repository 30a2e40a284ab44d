// Look-ups over the story tables, the frames found in the content, and the compile-time checks
// that keep the tables whole: a std::array fills missing rows with empty ones, so a row left out
// must fail the build.
#include "story/labels.h"

#include <algorithm>
#include <unordered_map>

#include "platform/content.h"

namespace corv::story {
namespace {

constexpr bool entersAScreen(std::string_view label) {
  for (const auto& s : kChoiceScreens)
    if (s.entry == label) return true;
  return false;
}

constexpr bool tablesAreWhole() {
  for (const auto& s : kChoiceScreens) {
    if (s.entry.empty()) return false;
    for (const auto& o : s.options)
      if (!o.button.empty() && o.outcome.kind == Leads::Kind::Screen && !entersAScreen(o.outcome.screen)) return false;
  }
  for (const auto& l : kPlaceLabels)
    if (l.leads.kind == Leads::Kind::Option) return false;  // options come from the screens
  // Every label once: an entry or option that is also a place row is listed twice.
  for (size_t i = 0; i < kStoryLabels.size(); ++i) {
    const auto& row = kStoryLabels[i];
    if (row.label.empty()) return false;
    if (row.leads.kind == Leads::Kind::Screen && !entersAScreen(row.leads.screen)) return false;
    for (size_t j = 0; j < i; ++j)
      if (kStoryLabels[j].label == row.label) return false;
  }
  // One clip stands on one held frame.
  for (size_t i = 0; i < kHeldClips.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (kHeldClips[i] == kHeldClips[j] || kHeldClips[i].empty()) return false;
  return true;
}
static_assert(tablesAreWhole(),
              "every label is listed once and every screen it names is a choice screen, every held clip stands "
              "on one frame");

}  // namespace

StoryFrames findFrames(const ClipClass& story) {
  StoryFrames out;
  for (size_t i = 0; i < kChoiceScreens.size(); ++i)
    if (auto f = story.label(kChoiceScreens[i].entry)) out.screens[i] = f->value;
  // One pass over the placements; the first placement of a held clip is the one that counts.
  std::unordered_map<std::string_view, size_t> heldIndex;
  for (size_t i = 0; i < kHeldClips.size(); ++i) heldIndex.emplace(kHeldClips[i], i);
  for (const Placement& p : story.children) {
    const auto it = heldIndex.find(p.className);
    if (it != heldIndex.end() && out.held[it->second] == 0) out.held[it->second] = p.to.value;
  }
  return out;
}

int StoryFrames::screen(std::string_view entry) const {
  for (size_t i = 0; i < kChoiceScreens.size(); ++i)
    if (kChoiceScreens[i].entry == entry) return screens[i];
  return 0;
}

int StoryFrames::heldOf(std::string_view clip) const {
  for (size_t i = 0; i < kHeldClips.size(); ++i)
    if (kHeldClips[i] == clip) return held[i];
  return 0;
}

int StoryFrames::where(const Leads& leads) const {
  switch (leads.kind) {
    case Leads::Kind::Frame: return leads.frame;
    case Leads::Kind::Screen: return screen(leads.screen);
    case Leads::Kind::Held: return heldOf(leads.clip);
    case Leads::Kind::Option: break;
  }
  return 0;
}

std::vector<int> StoryFrames::heldFrames() const {
  std::vector<int> out;
  for (int f : held)
    if (f > 0) out.push_back(f);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool StoryFrames::isHeld(int frame) const {
  return frame > 0 && std::find(held.begin(), held.end(), frame) != held.end();
}

const Option* optionSending(std::string_view label) {
  for (const auto& s : kChoiceScreens)
    for (const auto& o : s.options)
      if (!o.button.empty() && o.label == label) return &o;
  return nullptr;
}

const ChoiceScreen* screenEnteredBy(std::string_view label) {
  for (const auto& s : kChoiceScreens)
    if (s.entry == label) return &s;
  return nullptr;
}

}  // namespace corv::story

// Look-ups over the story tables, and the compile-time checks that keep the tables whole: a
// std::array fills missing rows with empty ones, so a row left out must fail the build.
#include "shell/labels.h"

namespace corv::story {
namespace {

constexpr bool tablesAreWhole() {
  size_t options = 0;
  for (const auto& s : kChoiceScreens) {
    // The equality rejects a window without a timeout clip and a clip without a window;
    // "boilerchoice" has both, 87 and FAILTimed1_273.
    if (s.entry.empty() || s.timed() == s.timedOut.empty()) return false;
    for (const auto& o : s.options) {
      if (o.button.empty()) continue;
      ++options;
      bool listed = false;
      for (const auto& l : kStoryLabels) listed |= l.label == o.label && l.leads.kind == Leads::Kind::Option;
      if (!listed) return false;
    }
  }
  size_t optionRows = 0;
  for (size_t i = 0; i < kStoryLabels.size(); ++i) {
    if (kStoryLabels[i].label.empty()) return false;
    if (kStoryLabels[i].leads.kind == Leads::Kind::Option) ++optionRows;
    for (size_t j = 0; j < i; ++j)
      if (kStoryLabels[j].label == kStoryLabels[i].label) return false;
  }
  for (const auto& s : kChoiceScreens) {
    bool entered = false;
    for (const auto& l : kStoryLabels)
      entered |= l.label == s.entry && l.leads.kind == Leads::Kind::Frame && l.leads.frame == s.frame;
    if (!entered) return false;
  }
  for (size_t i = 1; i < kHeldFrames.size(); ++i)
    if (kHeldFrames[i] <= kHeldFrames[i - 1]) return false;
  // Labels are unique and each option has its row by now, so unequal counts mean a row no button
  // uses or two buttons sharing a label. As the held frames ascend, checking the first, 213
  // against 203, bounds them all.
  return options == optionRows && kHeldFrames[0] >= kStoryStartFrame;
}
static_assert(tablesAreWhole(), "every option and screen entry has its label row, every label is listed once, held frames ascend");

}  // namespace

// Matches the label, not the button: "shand" finds the stickyhand option. Unused slots are
// skipped, so an empty label gives null.
const Option* optionSending(std::string_view label) {
  for (const auto& s : kChoiceScreens)
    for (const auto& o : s.options)
      if (!o.button.empty() && o.label == label) return &o;
  return nullptr;
}

// Only the entry label counts: "vgbattles" finds its screen, while "5cbegin" gives null although
// it leads to the same frame, 2118.
const ChoiceScreen* screenEnteredBy(std::string_view label) {
  for (const auto& s : kChoiceScreens)
    if (s.entry == label) return &s;
  return nullptr;
}

}  // namespace corv::story

// The story check: binds the game to the content (every binding problem counts), then walks the
// story timeline as play would. From each label play runs frame by frame until the first frame
// that runs a script or content actions; that frame must be where the label leads. The held
// frames, the timed windows and the ways back of fail screens and endings are checked beside it.
#include "host/story_check.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "bindings/bindings.h"
#include "tables/endings_table.h"
#include "tables/fail_table.h"
#include "story/labels.h"

namespace corv {
namespace {

using namespace story;

// A fail screen that a choice screen offers (or times out into) retries that screen.
constexpr bool retriesWhereOffered() {
  for (const auto& row : kFailScreens)
    for (const auto& s : kChoiceScreens) {
      bool offers = s.timedOut == row.cls;
      for (const auto& o : s.options) offers |= o.outcome.kind == Leads::Kind::Held && o.outcome.clip == row.cls;
      if (offers && s.entry != row.retry) return false;
    }
  return true;
}
static_assert(retriesWhereOffered(), "a fail screen's retry is the choice screen that offers it");

class StoryWalk {
 public:
  StoryWalk(const ClipClass& root, const Behaviour* scripts, std::vector<Problem>& out)
      : root_(root), scripts_(scripts), out_(out), at_(root.file + ": clips." + root.name), frames_(findFrames(root)) {}

  void run() {
    labels();
    timedWindows();
    heldFrames();
    scriptedFrames();
    waysBack();
  }

 private:
  bool scripted(int f) const {
    return (scripts_ && scripts_->scriptAt(Frame{f})) || root_.hasActionsAt(Frame{f});
  }

  // The first frame from `from` on where play stops or is moved on; none when it runs off the end.
  std::optional<int> playsInto(int from) const {
    for (int f = from; f <= root_.frames; ++f)
      if (scripted(f)) return f;
    return std::nullopt;
  }

  // Clips standing on frame f; the medal banner is on every frame and does not count.
  std::vector<const Placement*> carriers(int f) const {
    std::vector<const Placement*> out;
    for (const auto& p : root_.children)
      if (p.covers(Frame{f}) && p.name != "ach") out.push_back(&p);
    return out;
  }

  bool isHeld(int f) const { return frames_.isHeld(f); }

  void problem(std::string where, std::string message) { out_.push_back({std::move(where), std::move(message)}); }

  void labels() {
    for (const auto& row : kStoryLabels) {
      const auto at = root_.label(row.label);
      if (!at) continue;  // binding reports a missing label
      Leads leads = row.leads;
      if (leads.kind == Leads::Kind::Option) leads = optionSending(row.label)->outcome;
      const std::string where = at_ + ".labels." + std::string(row.label);
      const std::string from = "play from \"" + std::string(row.label) + "\" (frame " + std::to_string(at->value) + ")";
      const auto reached = playsInto(at->value);
      if (!reached) {
        problem(where, from + " runs past the timeline's last frame");
        continue;
      }
      if (leads.kind == Leads::Kind::Frame || leads.kind == Leads::Kind::Screen) {
        // A screen whose entry label is missing has no frame; binding reports the label.
        const int to = frames_.where(leads);
        if (to > 0 && *reached != to)
          problem(where, from + " reaches scripted frame " + std::to_string(*reached) + " before frame " +
                             std::to_string(to));
        continue;
      }
      const auto on = carriers(*reached);
      const bool right = isHeld(*reached) && on.size() == 1 && on[0]->className == leads.clip;
      if (!right) {
        std::string what = on.empty() ? "no clip" : on[0]->className;
        for (size_t i = 1; i < on.size(); ++i) what += ", " + on[i]->className;
        problem(where, from + " reaches scripted frame " + std::to_string(*reached) + (isHeld(*reached) ? " (held, " : " (") +
                           what + ") instead of the held frame of " + std::string(leads.clip));
      }
      reachedHeld_.insert(*reached);
    }
  }

  void heldFrames() {
    for (int f : frames_.heldFrames()) {
      if (f > root_.frames) continue;  // binding reports a script past the end
      const auto on = carriers(f);
      if (on.size() != 1) {
        std::string what;
        for (const auto* p : on) what += (what.empty() ? "" : ", ") + p->className;
        problem(on.empty() ? at_ + ".children" : on[1]->where,
                "held frame " + std::to_string(f) + " must carry exactly one clip, not " + std::to_string(on.size()) +
                    (what.empty() ? "" : " (" + what + ")"));
      } else if (on[0]->from.value != f || on[0]->to.value != f) {
        // Placed on its held frame alone, the clip starts at its frame 1 when play stops there.
        problem(on[0]->where, "the clip of held frame " + std::to_string(f) + " (" + on[0]->className +
                                  ") must be placed on that frame alone, not on " + std::to_string(on[0]->from.value) +
                                  " to " + std::to_string(on[0]->to.value));
      } else if (!reachedHeld_.count(f)) {
        problem(on[0]->where, "held frame " + std::to_string(f) + " (" + on[0]->className +
                                  ") is where no label of the story leads");
      }
    }
  }

  // From the first choice screen on, only the choice screens, the special frames and the held
  // frames act; before it lie start-up, the title and the intro.
  void scriptedFrames() {
    const auto held = frames_.heldFrames();
    std::set<int> known(held.begin(), held.end());
    known.insert(kSpecialFrames.begin(), kSpecialFrames.end());
    for (const auto& s : kChoiceScreens) known.insert(frames_.screen(s));
    const int start = frames_.screen(kChoiceScreens[0]);
    if (start == 0) return;  // binding reports the missing label
    for (int f = start; f <= root_.frames; ++f) {
      if (!scripted(f) || known.count(f)) continue;
      problem(root_.hasActionsAt(Frame{f}) ? at_ + ".actions" : at_,
              "frame " + std::to_string(f) + " acts on play but is no choice screen, special frame or held frame");
    }
  }

  void timedWindows() {
    for (const auto& s : kChoiceScreens) {
      const int at = frames_.screen(s), heldAt = frames_.heldOf(s.timedOut);
      if (!s.timed() || at == 0 || heldAt == 0) continue;  // binding reports a missing label or clip
      const std::string where = at_ + ".labels." + std::string(s.entry);
      const std::string screen = "timed screen \"" + std::string(s.entry) + "\" (frame " + std::to_string(at) + ")";
      const auto reached = playsInto(at + 1);
      if (heldAt <= at) {
        problem(where, screen + ": its timed-out fail screen " + std::string(s.timedOut) + " stands on frame " +
                           std::to_string(heldAt) + ", not after the screen");
        continue;
      }
      if (reached != heldAt) {
        problem(where, screen + " must run " + std::to_string(heldAt - at) + " frames to its held frame " +
                           std::to_string(heldAt) + ", but play first stops or moves at " +
                           (reached ? std::to_string(*reached) : std::string("the end")));
      } else if (auto on = carriers(heldAt); on.size() != 1 || on[0]->className != s.timedOut) {
        problem(where, screen + ": held frame " + std::to_string(heldAt) + " must carry " + std::string(s.timedOut));
      } else {
        reachedHeld_.insert(heldAt);
      }
      for (const auto& o : s.options) {
        if (o.button.empty()) continue;
        const ButtonDef* def = nullptr;
        for (const auto& b : root_.buttons)
          if (b.name == o.button && b.covers(Frame{at})) def = &b;
        if (!def) continue;  // binding reports a button missing from its screen
        if (def->from.value != at || def->to.value != heldAt - 1)
          problem(def->where, "button \"" + std::string(o.button) + "\" of " + screen + " must be placed once over frames " +
                                  std::to_string(at) + " to " + std::to_string(heldAt - 1) + ", not " +
                                  std::to_string(def->from.value) + " to " + std::to_string(def->to.value));
      }
    }
  }

  // A step back or a retry must land where the player is asked again.
  void wayBack(const std::string& where, std::string_view label) {
    const bool listed = std::any_of(kStoryLabels.begin(), kStoryLabels.end(),
                                    [&](const StoryLabel& l) { return l.label == label; });
    if (!listed)
      problem(where, "sends play to \"" + std::string(label) + "\", which is no label of the story");
    else if (!screenEnteredBy(label) && label != "powervent")
      problem(where, "sends play to \"" + std::string(label) +
                         "\", where play does not wait for the player (no choice screen's entry, nor \"powervent\")");
  }

  void waysBack() {
    for (const auto& row : kFailScreens) {
      wayBack("fail screen " + std::string(row.cls) + ": step back", row.stepBack);
      wayBack("fail screen " + std::string(row.cls) + ": retry", row.retry);
    }
    for (const auto& row : kEndings) {
      wayBack("ending " + std::string(row.cls) + ": step back", row.stepBack);
      wayBack("ending " + std::string(row.cls) + ": retry", row.retry);
    }
  }

  const ClipClass& root_;
  const Behaviour* scripts_;
  std::vector<Problem>& out_;
  const std::string at_;
  const StoryFrames frames_;
  std::set<int> reachedHeld_;
};

}  // namespace

std::vector<Problem> checkStory(const Content& content) {
  MemoryStore store;
  auto ads = makeAdService("none");
  RecordingBrowser browser;
  SeededRandom random(1);
  MemoryLog log;
  AppShell shell;
  NullTrace trace;
  Services services{store, *ads, browser, random, log, shell, trace};
  const std::unique_ptr<Game> game = makeGame(content, services);
  std::vector<Problem> problems = game->problems();
  if (const ClipClass* root = content.find(kStoryTimeline)) {
    const auto& table = game->behaviours();
    StoryWalk(*root, root->index < table.size() ? table[root->index] : nullptr, problems).run();
  }
  return problems;
}

}  // namespace corv

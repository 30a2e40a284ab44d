// The fail-screen family: every row of kFailScreens bound by one piece of code, the milestone
// checks they share, and FAILBG_214, which runs only those checks.
#include "fails/fails.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/keys.h"
#include "tables/fail_table.h"
#include "game.h"
#include "record/award.h"
#include "settings.h"
#include "story/ways_back.h"

namespace corv {
namespace {

constexpr const char* kMusicButton = "musickrank";
constexpr const char* kMusicHandler = "musickrankClicked";

double valueOf(const Record& r, std::string_view key) { return r.get(key).value_or(0); }

void bindRow(Binder& b, Game& g, const FailScreenRow& row) {
  const bool music = row.extra == FailExtra::WinnarAndMusicLink;
  auto screen = b.clip(row.cls);

  // The screen's buttons and handlers, in registration order; musickrank comes last. Names of
  // constant tables, shared by the screen's scripts rather than copied into each.
  auto list = std::make_shared<std::vector<std::pair<std::string_view, std::string_view>>>();
  for (const auto& w : kWaysBack) list->emplace_back(w.button, w.handler);
  if (music) list->emplace_back(kMusicButton, kMusicHandler);
  std::shared_ptr<const std::vector<std::pair<std::string_view, std::string_view>>> handlers = std::move(list);
  Uses uses;
  for (const auto& [button, handler] : *handlers) uses.buttons.emplace_back(button);

  if (music) {
    // Before anything is counted, so a milestone on this visit's counting replaces its banner.
    screen.onFrame(Frame{1}, [&g](Clip&) { awardMedal(g, Medal::Winnar); });
  }

  const std::string key(row.key);
  screen.onFrame(
      row.counting,
      [&g, handlers, key](Clip& self) {
        for (const auto& [button, handler] : *handlers) self.addHandler(button, handler);
        Record& r = g.record();
        r.set(key::totalfails, valueOf(r, key::totalfails) + 1);
        if (r.is(key, 0)) {
          r.set(key::uniquefails, valueOf(r, key::uniquefails) + 1);
          r.set(key, 1);
        }
        checkFailMilestones(g);
        // Every visit ends its count with a store, whatever was stored before it.
        g.services().records.store(r);
      },
      uses);
  screen.onFrame(row.hold, [](Clip& self) { self.stop(); });

  // One tap is one jump: every handler of the screen goes first. No button stops sounds or
  // writes the record.
  const auto targets = waysBackTargets(b, row.stepBack, row.retry);
  for (size_t i = 0; i < kWaysBack.size(); ++i) {
    screen.handler(
        kWaysBack[i].handler,
        [handlers, to = targets[i]](Clip& self) {
          for (const auto& [button, handler] : *handlers) self.removeHandler(button, handler);
          self.root().gotoAndPlay(to);
        },
        uses);
  }
  if (music) {
    // Only opens the page: the screen stays, its buttons stay active, nothing is counted.
    screen.handler(
        kMusicHandler, [&g](Clip&) { g.openUrl(settings::musicKrank); }, Uses{{kMusicButton}});
  }
}

}  // namespace

void bindFailScreens(Binder& b, Game& g) {
  for (const FailScreenRow& row : kFailScreens) bindRow(b, g, row);
  b.clip(kFailMilestoneClip).onFrame(Frame{1}, [&g](Clip&) { checkFailMilestones(g); });
}

// Equalities, not bounds: only the visit that brings a counter to the value awards.
void checkFailMilestones(Game& g) {
  const Record& r = g.record();
  if (r.is(key::uniquefails, static_cast<double>(kFailScreens.size()))) awardMedal(g, Medal::MasterOfFails);
  if (r.is(key::totalfails, kFailpocalypseFails)) awardMedal(g, Medal::Failpocalypse);
}

}  // namespace corv

// The four endings as one family: every row of kEndings bound by one piece of code, and the
// results panel of the credits.
#include <string>

#include "endings/endings.h"
#include "record/keys.h"
#include "tables/endings_table.h"
#include "game.h"
#include "record/award.h"
#include "story/ways_back.h"

namespace corv {
namespace {

void bindRow(Binder& b, Game& g, const EndingRow& row) {
  auto ending = b.clip(row.cls);
  Uses uses;
  for (const auto& w : kWaysBack) uses.buttons.emplace_back(w.button);

  auto award = [&g, medal = row.medal] { awardMedal(g, medal); };
  auto enable = [](Clip& self) {
    for (const auto& w : kWaysBack) self.addHandler(w.button, w.handler);
  };
  if (row.medalFrame == row.buttonsFrame) {
    ending.onFrame(row.medalFrame, [award, enable](Clip& self) {
      award();
      enable(self);
    }, uses);
  } else {
    ending.onFrame(row.medalFrame, [award](Clip&) { award(); });
    ending.onFrame(row.buttonsFrame, enable, uses);
  }
  // Only credits watched to their end earn the credits medal; one medal for all four endings.
  ending.onFrame(row.lastFrame, [&g](Clip& self) {
    self.stop();
    awardMedal(g, Medal::Kredit);
  });

  // The handlers stay: the clip leaves the screen with the place that carried it. The credits
  // music must not play on into the story, so every button stops all sounds before it jumps.
  const auto targets = waysBackTargets(b, row.stepBack, row.retry);
  for (size_t i = 0; i < kWaysBack.size(); ++i) {
    ending.handler(
        kWaysBack[i].handler,
        [to = targets[i]](Clip& self) {
          self.stage().stopAllSounds();
          self.root().gotoAndPlay(to);
        },
        uses);
  }
}

}  // namespace

void bindEndings(Binder& b, Game& g) {
  for (const EndingRow& row : kEndings) bindRow(b, g, row);

  b.clip(kCreditsResults)
      .onFrame(
          Frame{1},
          [&g](Clip& self) {
            const Record& r = g.record();
            self.setText("total", plainNumber(r.get(key::totalfails).value_or(0)));
            self.setText("unique", plainNumber(r.get(key::uniquefails).value_or(0)));
          },
          Uses{{}, {"total", "unique"}});
}

}  // namespace corv

/*
 * Registers the subsystems' scripts on one game's binder; makeGame returns that game with no stage
 * attached yet.
 */
#include "bindings/bindings.h"

#include "endings/endings.h"
#include "fails/fails.h"
#include "interactive/interactive.h"
#include "record/award.h"
#include "medals/medals.h"
#include "progress/erase.h"
#include "record/open_record.h"
#include "shell/shell.h"

namespace corv {

void bindGame(Game& g) {
  Binder& b = g.binder();
  // Game::record() calls this opener when a script needs the record before the title has opened
  // it.
  g.setRecordOpener(openAndSeedRecord);
  bindMedalBanner(b, g);
  bindStartup(b, g);
  bindStory(b, g);
  bindScenes(b, g);
  bindFailScreens(b, g);
  bindEndings(b, g);
  bindMedalsScreen(b, g);
  bindHiddenMedals(b, g);
  bindDataErase(b, g);
  bindKeypad(b, g);
  bindBattles(b, g);
  bindPowerRoom(b, g);
  bindCollectibles(b, g);
  bindCreditsMusic(b, g);
  bindTitleExtras(b, g);
}

// The game keeps references to both arguments, so they must outlive it.
std::unique_ptr<Game> makeGame(const Content& content, Services& services) {
  auto g = std::make_unique<Game>(content, services);
  bindGame(*g);
  return g;
}

}  // namespace corv

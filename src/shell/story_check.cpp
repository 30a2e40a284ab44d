/*
 * Builds a Game, which is never stepped, over local services that outlive it, and returns the
 * problems it found in the content.
 */
#include "shell/story_check.h"

#include "game.h"

namespace corv {

std::vector<Problem> checkStory(const Content& content) {
  MemoryStore store;
  auto ads = makeAdService("none");
  RecordingBrowser browser;
  SeededRandom random(1);
  MemoryLog log;
  AppShell shell;
  NullTrace trace;
  Services services{store, *ads, browser, random, log, shell, trace};
  Game game(content, services);
  return game.problems();
}

}  // namespace corv

// The bind list: every subsystem's scripts bound to the content's clip classes, through the
// game's context. The one place that names every subsystem; nothing below it includes it.
#pragma once

#include <memory>

#include "game.h"

namespace corv {

// Binds every subsystem in a fixed order; the binder's problems say what the content lacks.
void bindGame(Game& g);

// A game for this content and these services with every script bound.
std::unique_ptr<Game> makeGame(const Content& content, Services& services);

}  // namespace corv

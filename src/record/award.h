// The one award operation. Every place in the game that earns a medal calls awardMedal with the
// medal (tables/medal_table.h).
#pragma once

#include "tables/medal_table.h"

namespace corv {

class Binder;
class Game;

// In this order: if the flag is not exactly 0, nothing; otherwise set it to 1, store the record
// at once, and send the banner `ach` to the medal's label. The banner keeps no queue: a later
// award cuts short a segment still playing.
void awardMedal(Game& g, Medal medal);

// Resolves the banner's label of every medal and checks that the story timeline carries `ach`.
void bindMedalBanner(Binder& b, Game& g);

}  // namespace corv

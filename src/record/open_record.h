// The title's opening of the progress record and its load-or-seed rule.
#pragma once

namespace corv {

class Game;

// In this order: open the record "Corvantile" into `ia`; set every copy and the three intro
// picks to 0; for each seeded key in order, write the copy's 0 where the record holds nothing,
// else take the stored value into the copy. Story flags are neither seeded nor loaded, and
// nothing is stored: the seeded zeros reach the device with the next store.
void openAndSeedRecord(Game& g);

}  // namespace corv

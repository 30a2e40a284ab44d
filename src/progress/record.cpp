/*
 * Opens the record and keeps its pointer, copies and intro picks directly on the Game, seeding
 * absent keys.
 */
#include "progress/record.h"

#include "game.h"

namespace corv {

void openAndSeedRecord(Game& g) {
  g.ia = &g.services().records.open(std::string(kRecordName));
  g.copies.fill(0);
  g.intro.fill(0);
  Record& r = *g.ia;
  for (size_t i = 0; i < kSeededKeys.size(); ++i) {
    if (auto v = r.get(kSeededKeys[i])) g.copies[i] = *v;
    else r.set(kSeededKeys[i], g.copies[i]);
  }
}

}  // namespace corv

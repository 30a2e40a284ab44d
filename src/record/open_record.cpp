/*
 * Lines up the play state's copies with the record, copies[i] holding the value of kSeededKeys[i],
 * so reordering the keys moves the indices.
 */
#include "record/open_record.h"

#include "game.h"
#include "record/keys.h"

namespace corv {

void openAndSeedRecord(Game& g) {
  PlayState& s = g.state;
  s.ia = &g.services().records.open(std::string(kRecordName));
  s.copies.assign(kSeededKeys.size(), 0);
  s.intro.fill(0);
  Record& r = *s.ia;
  for (size_t i = 0; i < kSeededKeys.size(); ++i) {
    if (auto v = r.get(kSeededKeys[i])) s.copies[i] = *v;
    else r.set(kSeededKeys[i], s.copies[i]);
  }
}

}  // namespace corv

// Not built yet.
#include "interactive/interactive.h"

namespace corv {
void bindBattles(Binder&, Game&) {}
}  // namespace corv

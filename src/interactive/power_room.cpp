// Not built yet.
#include "interactive/interactive.h"

namespace corv {
void bindPowerRoom(Binder&, Game&) {}
}  // namespace corv

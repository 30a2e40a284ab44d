// Not built yet.
#include "interactive/interactive.h"

namespace corv {
void bindCollectibles(Binder&, Game&) {}
}  // namespace corv

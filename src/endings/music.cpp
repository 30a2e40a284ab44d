// Not built yet.
#include "endings/endings.h"

namespace corv {
void bindCreditsMusic(Binder&, Game&) {}
}  // namespace corv

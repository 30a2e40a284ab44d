// Not built yet.
#include "endings/endings.h"

namespace corv {
void bindTitleExtras(Binder&, Game&) {}
}  // namespace corv

// Not built yet.
#include "endings/endings.h"

namespace corv {
void bindEndings(Binder&, Game&) {}
}  // namespace corv

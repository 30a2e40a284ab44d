// Not built yet.
#include "progress/erase.h"

namespace corv {
void bindDataErase(Binder&, Game&) {}
}  // namespace corv

// Not built yet.
#include "interactive/interactive.h"

namespace corv {
void bindKeypad(Binder&, Game&) {}
}  // namespace corv

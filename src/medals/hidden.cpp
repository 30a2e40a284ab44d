// Not built yet.
#include "medals/medals.h"

namespace corv {
void bindHiddenMedals(Binder&, Game&) {}
}  // namespace corv

// Not built yet.
#include "medals/medals.h"

namespace corv {
void bindMedalsScreen(Binder&, Game&) {}
}  // namespace corv

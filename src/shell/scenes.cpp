// Not built yet.
#include "shell/shell.h"

namespace corv {
void bindScenes(Binder&, Game&) {}
}  // namespace corv

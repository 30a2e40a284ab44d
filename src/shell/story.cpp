// Not built yet.
#include "shell/shell.h"

namespace corv {
void bindStory(Binder&, Game&) {}
}  // namespace corv

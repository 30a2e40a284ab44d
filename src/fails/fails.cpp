// Not built yet.
#include "fails/fails.h"

namespace corv {
void bindFailScreens(Binder&, Game&) {}
void checkFailMilestones(Game&) {}
}  // namespace corv

// No window yet: the terminal mode is used.
#include "desktop.h"

namespace corv {
int runWindow(Session&, SystemBrowser&) { return -1; }
}  // namespace corv

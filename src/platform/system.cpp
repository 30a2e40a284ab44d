// Small default implementations of the system facilities.
#include "platform/system.h"

#include <cstdio>

namespace corv {

void StderrLog::line(const std::string& text) {
  std::fprintf(stderr, "[corvantile] %s\n", text.c_str());
}

}  // namespace corv

// Small default implementations of the device services.
#include "platform/services.h"

#include <cstdio>

namespace corv {

void StderrLog::line(const std::string& text) {
  std::fprintf(stderr, "[corvantile] %s\n", text.c_str());
}

}  // namespace corv

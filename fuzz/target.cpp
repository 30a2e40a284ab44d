// One libFuzzer target; CORVANTILE_FUZZ_ENTRY names the body in entries.h that it runs.
#include <cstdio>
#include <cstdlib>

#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string why = corv::fuzz::CORVANTILE_FUZZ_ENTRY(data, size);
  if (!why.empty()) {
    std::fprintf(stderr, "fuzz finding: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}

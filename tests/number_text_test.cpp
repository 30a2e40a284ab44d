// Numbers as text without printf: the same text as printf's "%.*g" and "%lld" for every double
// and precision tried, ties and carries included.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/number_text.h"

namespace corv {
namespace {

std::string printfG(double v, int p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", p, v);
  return buf;
}

TEST(NumberText, FormatGWritesWhatPrintfWrites) {
  std::vector<double> cases = {
      0.1, -0.1, 0.5, 1.5, 2.5, 0.125, 0.375, 9.5, 99.5, 999.95, 0.000123, 0.0001, 0.00001, 1e-5, 1.5e-7,
      123456789012345.6, 1e15, 1e16, 1e21, 1e22, 1e300, 1.7976931348623157e308, 5e-324, 2.2250738585072014e-308,
      0.30000000000000004, 1.0 / 3, 2.0 / 3, 9.999999999999999e22, 0.9999999999999999, 1 - 1e-16, 4.35,
      0.045, 1.0005, 12345.678, -0.0, 0.0, 1.0, 100.0, 1e14 + 0.5,
  };
  // Whole powers and halves: the ties that round to even.
  for (int i = -30; i <= 30; ++i) cases.push_back(std::ldexp(1.0, i)), cases.push_back(std::ldexp(3.0, i));
  std::mt19937_64 rng(20261224);
  for (int i = 0; i < 4000; ++i) {
    const double v = std::bit_cast<double>(rng());
    if (std::isfinite(v)) cases.push_back(v);
  }
  std::uniform_real_distribution<double> near(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) cases.push_back(std::round(near(rng) * 1000) / 1000);
  for (double v : cases)
    for (int p = 1; p <= 17; ++p) ASSERT_EQ(formatG(v, p), printfG(v, p)) << "%." << p << "g of " << printfG(v, 17);
}

TEST(NumberText, FormatWholeWritesWhatPrintfWrites) {
  for (long long v : {0LL, 7LL, -7LL, 1000000000000000LL, std::numeric_limits<long long>::min(),
                      std::numeric_limits<long long>::max()}) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", v);
    EXPECT_EQ(formatWhole(v), buf);
  }
}

}  // namespace
}  // namespace corv

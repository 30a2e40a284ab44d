// Numbers as text, exactly as printf writes them, without printf: the web build then carries no
// printf (and no long-double arithmetic behind it), and every build writes the same text.
#pragma once

#include <string>

namespace corv {

// As printf's "%.*g" with `precision` (1 to 17) significant digits: rounded half to even on the
// double's exact value, trailing zeros dropped, in exponent form ("1.5e-07", "1e+21") when the
// exponent is below -4 or not below the precision. `v` must be finite.
std::string formatG(double v, int precision);

// A whole number as "%lld" writes it.
std::string formatWhole(long long v);

}  // namespace corv

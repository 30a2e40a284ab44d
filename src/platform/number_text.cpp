#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace corv {
namespace {

// An unsigned whole number of any size, least significant 32 bits first.
struct Big {
  std::vector<uint32_t> limbs;

  explicit Big(uint64_t v) {
    while (v) limbs.push_back(static_cast<uint32_t>(v)), v >>= 32;
  }
  void mul(uint32_t k) {
    uint64_t carry = 0;
    for (uint32_t& l : limbs) {
      const uint64_t t = static_cast<uint64_t>(l) * k + carry;
      l = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry) limbs.push_back(static_cast<uint32_t>(carry));
  }
  void shiftLeft(int bits) {
    for (; bits >= 32; bits -= 32) limbs.insert(limbs.begin(), 0);
    if (bits == 0) return;
    uint32_t carry = 0;
    for (uint32_t& l : limbs) {
      const uint32_t next = l >> (32 - bits);
      l = (l << bits) | carry;
      carry = next;
    }
    if (carry) limbs.push_back(carry);
  }
  // Its decimal digits, most significant first.
  std::string decimal() const {
    std::vector<uint32_t> n = limbs;
    std::string out;
    while (!n.empty()) {
      uint64_t rem = 0;
      for (size_t i = n.size(); i-- > 0;) {
        const uint64_t cur = (rem << 32) | n[i];
        n[i] = static_cast<uint32_t>(cur / 1000000000u);
        rem = cur % 1000000000u;
      }
      while (!n.empty() && n.back() == 0) n.pop_back();
      for (int d = 0; d < 9 && (rem || !n.empty()); ++d, rem /= 10) out.push_back(static_cast<char>('0' + rem % 10));
    }
    return {out.rbegin(), out.rend()};
  }
};

// 5^k for k up to 13, the most that fits in 32 bits.
uint32_t pow5(int k) {
  uint32_t f = 1;
  while (k-- > 0) f *= 5;
  return f;
}

}  // namespace

std::string formatG(double v, int precision) {
  const int p = precision < 1 ? 1 : precision > 17 ? 17 : precision;
  std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return sign + "0";
  // v = m · 2^e exactly; its decimal digits D with v = D · 10^q.
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);  // (the web build's library has no std::bit_cast)
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const uint64_t m = (bits & ((1ULL << 52) - 1)) | (biased ? 1ULL << 52 : 0);
  const int e = (biased ? biased : 1) - 1075;
  Big n(m);
  int q = 0;
  if (e >= 0) {
    n.shiftLeft(e);
  } else {
    // m / 2^k = m · 5^k / 10^k
    for (int k = -e; k > 0; k -= 13) n.mul(pow5(k < 13 ? k : 13));
    q = e;
  }
  std::string d = n.decimal();
  int x = static_cast<int>(d.size()) - 1 + q;  // the exponent of the first digit
  // Rounded to p digits, half to even on the exact value.
  if (static_cast<int>(d.size()) > p) {
    const char first = d[static_cast<size_t>(p)];
    const bool rest = d.find_first_not_of('0', static_cast<size_t>(p) + 1) != std::string::npos;
    const bool odd = (d[static_cast<size_t>(p) - 1] - '0') % 2 == 1;
    d.resize(static_cast<size_t>(p));
    if (first > '5' || (first == '5' && (rest || odd))) {
      int i = p - 1;
      for (; i >= 0 && d[static_cast<size_t>(i)] == '9'; --i) d[static_cast<size_t>(i)] = '0';
      if (i >= 0) {
        ++d[static_cast<size_t>(i)];
      } else {
        d.insert(d.begin(), '1');
        d.pop_back();
        ++x;
      }
    }
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();  // no trailing zeros, as %g
  std::string out = sign;
  if (x < -4 || x >= p) {
    out += d[0];
    if (d.size() > 1) out += '.', out.append(d, 1);
    out += x < 0 ? "e-" : "e+";
    const int ax = x < 0 ? -x : x;
    if (ax < 10) out += '0';
    out += formatWhole(ax);
  } else if (x < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-x - 1), '0');
    out += d;
  } else {
    const size_t whole = static_cast<size_t>(x) + 1;
    if (d.size() <= whole) {
      out += d;
      out.append(whole - d.size(), '0');
    } else {
      out.append(d, 0, whole);
      out += '.';
      out.append(d, whole);
    }
  }
  return out;
}

std::string formatWhole(long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace corv

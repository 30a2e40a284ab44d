// The record's text, read and written by hand rather than through a JSON library: the page needs
// no other JSON parser, and this one reads exactly the form below (standard JSON, strictly: a
// value it does not expect anywhere makes the whole text unreadable, never half-read).
#include "record_text.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/number_text.h"

namespace corv::web {
namespace {

// A number in JSON's form as the double nearest to it. The browser's own reader in the page (one
// call, correctly rounded as strtod is), so the page carries no strtod of its own.
#ifdef __EMSCRIPTEN__
EM_JS(double, corv_parse_number, (const char* text), { return Number(UTF8ToString(text)); });
double parseNumber(const std::string& text) { return corv_parse_number(text.c_str()); }
#else
double parseNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
#endif

constexpr int kMaxDepth = 64;  // arrays and objects inside each other, in fields we skip

// Appends the code point as UTF-8.
void utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The length of the well-formed UTF-8 sequence at p (shortest form, no surrogates, at most
// U+10FFFF), or 0.
size_t utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t n = 0;
  uint32_t v = 0, least = 0;
  if ((c & 0xe0) == 0xc0) n = 2, v = c & 0x1f, least = 0x80;
  else if ((c & 0xf0) == 0xe0) n = 3, v = c & 0x0f, least = 0x800;
  else if ((c & 0xf8) == 0xf0) n = 4, v = c & 0x07, least = 0x10000;
  else return 0;
  if (static_cast<size_t>(end - p) < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xc0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3f);
  }
  if (v < least || v > 0x10ffff || (v >= 0xd800 && v <= 0xdfff)) return 0;
  return n;
}

struct Reader {
  const unsigned char* p;
  const unsigned char* end;

  void space() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  }
  bool take(char c) {
    space();
    if (p < end && *p == c) return ++p, true;
    return false;
  }
  bool word(const char* w) {
    const size_t n = std::strlen(w);
    if (static_cast<size_t>(end - p) < n || std::memcmp(p, w, n) != 0) return false;
    p += n;
    return true;
  }
  bool hex4(uint32_t& v) {
    if (end - p < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i, ++p) {
      const unsigned char c = *p;
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    space();
    if (p >= end || *p != '"') return false;
    ++p;
    out.clear();
    while (p < end) {
      const unsigned char c = *p;
      if (c == '"') return ++p, true;
      if (c < 0x20) return false;
      if (c != '\\') {
        const size_t n = utf8Length(p, end);
        if (n == 0) return false;
        out.append(reinterpret_cast<const char*>(p), n);
        p += n;
        continue;
      }
      if (++p >= end) return false;
      const unsigned char e = *p++;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t u = 0;
          if (!hex4(u)) return false;
          if (u >= 0xdc00 && u <= 0xdfff) return false;  // a second half without its first
          if (u >= 0xd800 && u <= 0xdbff) {
            uint32_t low = 0;
            if (!word("\\u") || !hex4(low) || low < 0xdc00 || low > 0xdfff) return false;
            u = 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00);
          }
          utf8(out, u);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  // A number as JSON writes one; `whole` says it had no fraction and no exponent.
  bool number(double& v, bool& whole) {
    space();
    const unsigned char* start = p;
    if (p < end && *p == '-') ++p;
    if (p >= end) return false;
    if (*p == '0') ++p;
    else if (*p >= '1' && *p <= '9') while (p < end && *p >= '0' && *p <= '9') ++p;
    else return false;
    whole = true;
    if (p < end && *p == '.') {
      whole = false;
      if (++p >= end || *p < '0' || *p > '9') return false;
      while (p < end && *p >= '0' && *p <= '9') ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
      whole = false;
      if (++p < end && (*p == '+' || *p == '-')) ++p;
      if (p >= end || *p < '0' || *p > '9') return false;
      while (p < end && *p >= '0' && *p <= '9') ++p;
    }
    v = parseNumber(std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)));
    return std::isfinite(v);
  }
  // Any value, passed over: the fields a later version may add.
  bool skip(int depth) {
    if (depth > kMaxDepth) return false;
    space();
    if (p >= end) return false;
    std::string s;
    double d = 0;
    bool w = false;
    switch (*p) {
      case '"': return string(s);
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      case '[':
        ++p;
        if (take(']')) return true;
        do {
          if (!skip(depth + 1)) return false;
        } while (take(','));
        return take(']');
      case '{':
        ++p;
        if (take('}')) return true;
        do {
          if (!string(s) || !take(':') || !skip(depth + 1)) return false;
        } while (take(','));
        return take('}');
      default: return number(d, w);
    }
  }
};

// The shortest of the usual precisions that reads back as the same double (17 always does).
std::string shortest(double x) {
  for (int precision : {15, 16}) {
    std::string s = formatG(x, precision);
    if (parseNumber(s) == x) return s;
  }
  return formatG(x, 17);
}

void quoted(std::string& out, const std::string& s) {
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++p;
    } else if (c < 0x20) {
      out += "\\u00";
      out += "0123456789abcdef"[c >> 4];
      out += "0123456789abcdef"[c & 15];
      ++p;
    } else if (const size_t n = utf8Length(p, end)) {
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
    } else {
      out += "\xef\xbf\xbd";  // a byte that is not UTF-8 becomes U+FFFD, as JSON must be text
      ++p;
    }
  }
  out += '"';
}

}  // namespace

std::string encodeRecord(const RecordValues& values) {
  std::string out = "{\"format\":" + formatWhole(kRecordFormat) + ",\"values\":{";
  bool first = true;
  for (const auto& [k, x] : values) {
    // JSON has no NaN or infinity; the game never writes them, so such a value is dropped rather
    // than turned into a null that would make the whole record unreadable on the next load.
    if (!std::isfinite(x)) continue;
    if (!first) out += ',';
    first = false;
    quoted(out, k);
    out += ':';
    if (x == std::floor(x) && std::fabs(x) < 9e15) out += formatWhole(static_cast<long long>(x));
    else out += shortest(x);
  }
  return out + "}}";
}

std::optional<RecordValues> decodeRecord(const std::string& text) {
  Reader r{reinterpret_cast<const unsigned char*>(text.data()),
           reinterpret_cast<const unsigned char*>(text.data()) + text.size()};
  bool format = false, values = false;
  RecordValues out;
  if (!r.take('{')) return std::nullopt;
  if (!r.take('}')) {
    do {
      std::string key;
      if (!r.string(key) || !r.take(':')) return std::nullopt;
      if (key == "format") {
        double f = 0;
        bool whole = false;
        if (!r.number(f, whole) || !whole || f != kRecordFormat) return std::nullopt;
        format = true;
      } else if (key == "values") {
        // A key written twice counts once, its last value standing.
        out.clear();
        if (!r.take('{')) return std::nullopt;
        if (!r.take('}')) {
          do {
            std::string k;
            double v = 0;
            bool whole = false;
            if (!r.string(k) || !r.take(':') || !r.number(v, whole)) return std::nullopt;
            out[k] = v;
          } while (r.take(','));
          if (!r.take('}')) return std::nullopt;
        }
        values = true;
      } else if (!r.skip(1)) {
        return std::nullopt;
      }
    } while (r.take(','));
    if (!r.take('}')) return std::nullopt;
  }
  r.space();
  if (r.p != r.end || !format || !values) return std::nullopt;
  return out;
}

}  // namespace corv::web

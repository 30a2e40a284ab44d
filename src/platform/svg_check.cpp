// A small XML reader for the SVG subset; it never expands entities or follows references.
#include "platform/svg_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace corv {
namespace {

// Element names are compared exactly as written, so the match is case-sensitive: "linearGradient"
// passes and "lineargradient" is a fault.
const std::set<std::string_view> kDrawn = {"svg",  "g",        "path",    "rect",           "circle",
                                           "ellipse", "line",  "polyline", "polygon",       "linearGradient",
                                           "radialGradient", "stop", "defs", "title",       "desc"};

// The cast matters because isalnum is undefined for negative values, which a plain char above 127
// may be.
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_' || c == '.'; }

std::string lower(std::string_view s) {
  std::string o(s);
  for (auto& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// A paint or style value may name a gradient of this file, nothing else.
void checkValue(std::string_view attr, std::string_view value, std::vector<std::string>& faults) {
  // Matching runs on a lowercased copy, so URL( and JavaScript: are caught as well. Faults go
  // straight into the list, without the duplicate test that checkSvg's own helper applies.
  const std::string v = lower(value);
  if (v.find("javascript:") != std::string::npos) faults.push_back(std::string(attr) + ": a javascript: address is not allowed");
  size_t at = 0;
  while ((at = v.find("url(", at)) != std::string::npos) {
    // Skips the four characters of "url(" and then spaces and quotes, so url( '#a') arrives at '#'
    // and passes, while url(pic.png) arrives at 'p' and is a fault. A value that ends here is a
    // fault too.
    size_t i = at + 4;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\'' || v[i] == '"')) ++i;
    if (i >= v.size() || v[i] != '#') faults.push_back(std::string(attr) + ": a reference outside the file is not allowed");
    // Resuming from i, at least four characters on, guarantees progress and finds further url(
    // uses in the same value.
    at = i;
  }
  if (v.find("@import") != std::string::npos || v.find("expression(") != std::string::npos)
    faults.push_back(std::string(attr) + ": style rules are not drawn");
}

// Commas become spaces because strtof skips leading white space but stops at a comma. "0,0,100,50"
// is read as 0, 0, 100, 50 and gives w = 100 and h = 50; the first two numbers are parsed but not
// kept. The copy also supplies the terminating null that strtof needs and a string_view lacks.
bool parseViewBox(std::string_view v, float& w, float& h) {
  std::string s(v);
  for (auto& c : s)
    if (c == ',') c = ' ';
  const char* p = s.c_str();
  float n[4];
  for (float& x : n) {
    char* end = nullptr;
    x = std::strtof(p, &end);
    // strtof leaves end at p when it finds no number, which is how a list with fewer than four is
    // noticed.
    if (end == p) return false;
    p = end;
  }
  w = n[2];
  h = n[3];
  // The comparisons also turn away NaN and infinity, which strtof can return. w and h are already
  // assigned by then, so a rejected size still reaches the caller's fields.
  return w > 0 && h > 0 && w < 1e6f && h < 1e6f;
}

}  // namespace

// The result is a view into the caller's bytes and lives only as long as they do. It is empty when
// either the tag's start or a following '>' is missing.
std::string_view svgHeader(std::string_view bytes) {
  const size_t at = bytes.find("<svg");
  if (at == std::string_view::npos) return {};
  const size_t end = bytes.find('>', at);
  if (end == std::string_view::npos) return {};
  return bytes.substr(at, end - at + 1);
}

// Makes one pass with i at the next unread byte and open as the stack of unclosed elements. Faults
// about content are collected and the scan goes on; broken structure ends it, since later
// positions could no longer be trusted to be tag boundaries.
SvgCheck checkSvg(std::string_view s) {
  SvgCheck r;
  auto fault = [&](std::string m) {
    // Each message is kept once, in the order first found, so a hundred stray characters give one
    // line.
    if (std::find(r.faults.begin(), r.faults.end(), m) == r.faults.end()) r.faults.push_back(std::move(m));
  };
  // Exactly kMaxPieceBytes is still accepted. A larger file is not scanned at all, so width and
  // height stay 0.
  if (s.size() > kMaxPieceBytes) {
    fault("the file is larger than " + std::to_string(kMaxPieceBytes / 1024) + " KB");
    return r;
  }
  std::vector<std::string> open;
  bool sawRoot = false, rootClosed = false;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    if (s[i] != '<') {
      // Only white space between elements, except the words of a title or description.
      if (!std::isspace(static_cast<unsigned char>(s[i])) &&
          (open.empty() || (open.back() != "title" && open.back() != "desc"))) {
        fault("text outside a title is not drawn");
      }
      ++i;
      continue;
    }
    // Comments must be tested before the general "<!" case below, which would match them as well.
    if (s.compare(i, 4, "<!--") == 0) {
      const size_t e = s.find("-->", i + 4);
      if (e == std::string_view::npos) { fault("not well-formed: a comment is not closed"); break; }
      i = e + 3;
      continue;
    }
    if (s.compare(i, 2, "<?") == 0) {
      const size_t e = s.find("?>", i + 2);
      if (e == std::string_view::npos) { fault("not well-formed: a declaration is not closed"); break; }
      i = e + 2;
      continue;
    }
    if (s.compare(i, 2, "<!") == 0) {
      fault("a DOCTYPE, entity or CDATA section is not allowed");
      const size_t e = s.find('>', i);
      if (e == std::string_view::npos) break;
      i = e + 1;
      continue;
    }
    const bool closing = i + 1 < n && s[i + 1] == '/';
    // j starts past "<" or "</", so for "</g>" the name begins at i + 2.
    size_t j = i + (closing ? 2 : 1);
    const size_t nameStart = j;
    while (j < n && nameChar(s[j])) ++j;
    const std::string name(s.substr(nameStart, j - nameStart));
    if (name.empty()) { fault("not well-formed: a tag has no name"); break; }
    if (closing) {
      while (j < n && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      if (j >= n || s[j] != '>') { fault("not well-formed: </" + name + "> is not closed"); break; }
      // A closing tag must match the innermost open element: in <g><path></g> the top of the stack
      // is "path", so </g> is a fault.
      if (open.empty() || open.back() != name) { fault("not well-formed: </" + name + "> closes nothing open"); break; }
      open.pop_back();
      if (open.empty()) rootClosed = true;
      i = j + 1;
      continue;
    }
    if (rootClosed) fault("not well-formed: content after the root element");
    if (!sawRoot) {
      sawRoot = true;
      if (name != "svg") fault("not SVG: the root element is <" + name + ">");
    } else if (open.empty()) {
      fault("not well-formed: more than one root element");
    }
    if (!kDrawn.count(name)) fault("<" + name + "> is not drawn");
    // Attributes.
    bool selfClosing = false, hasViewBox = false;
    while (true) {
      while (j < n && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      // Errors inside a tag return at once, whereas the breaks above leave only the main loop and
      // still reach the final checks for a missing root or an unclosed element.
      if (j >= n) { fault("not well-formed: <" + name + "> is not closed"); return r; }
      if (s[j] == '>') { ++j; break; }
      if (s[j] == '/' && j + 1 < n && s[j + 1] == '>') { selfClosing = true; j += 2; break; }
      const size_t an = j;
      while (j < n && nameChar(s[j])) ++j;
      if (j == an) { fault("not well-formed: a bad attribute in <" + name + ">"); return r; }
      // Attribute names are lowercased, unlike element names, which is why viewBox is compared as
      // "viewbox" further down.
      const std::string attr = lower(s.substr(an, j - an));
      while (j < n && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      if (j >= n || s[j] != '=') { fault("not well-formed: attribute " + attr + " has no value"); return r; }
      ++j;
      while (j < n && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      if (j >= n || (s[j] != '"' && s[j] != '\'')) { fault("not well-formed: attribute " + attr + " is not quoted"); return r; }
      // Remembering which quote opened the value lets the other kind appear inside it, as in
      // "url('#a')".
      const char q = s[j++];
      const size_t vs = j;
      while (j < n && s[j] != q) ++j;
      if (j >= n) { fault("not well-formed: attribute " + attr + " is not closed"); return r; }
      const std::string_view value = s.substr(vs, j - vs);
      ++j;
      if (attr == "class") fault("a class attribute is not drawn (use presentation attributes)");
      else if (attr.rfind("on", 0) == 0) fault("an event attribute (" + attr + ") is not allowed");
      else if (attr == "href" || attr == "xlink:href" || attr == "src") fault("a reference (" + attr + ") is not allowed");
      checkValue(attr, value, r.faults);
      // The element is pushed only after its attributes are read, so open is still empty for the
      // root. A nested svg finds its parent there and cannot replace the recorded size.
      if (name == "svg" && open.empty() && attr == "viewbox") {
        hasViewBox = true;
        if (!parseViewBox(value, r.width, r.height)) fault("the viewBox is not four numbers with a positive size");
      }
    }
    if (name == "svg" && open.empty() && !hasViewBox) fault("the svg element has no viewBox");
    // A self-closing element never enters the stack, so a root such as <svg viewBox="0 0 8 8"/>
    // has to be marked closed here.
    if (!selfClosing) open.push_back(name);
    else if (open.empty()) rootClosed = true;
    i = j;
  }
  if (!sawRoot) fault("not SVG: no svg element");
  else if (!open.empty()) fault("not well-formed: <" + open.back() + "> is not closed");
  return r;
}

}  // namespace corv

// A small XML reader for the SVG subset; it never expands entities or follows references. An
// editor's own elements and attributes (Inkscape's, with the document's metadata) are passed over
// as every front end passes over them; references inside the file are resolved once it is read.
#include "platform/svg_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace corv {
namespace {

// Element names are compared exactly as written, so the match is case-sensitive: "linearGradient"
// passes and "lineargradient" is a fault.
const std::set<std::string_view> kDrawn = {"svg",  "g",        "path",    "rect",           "circle",
                                           "ellipse", "line",  "polyline", "polygon",       "linearGradient",
                                           "radialGradient", "stop", "defs", "title",       "desc"};

// What an artist uses instead of an element some front end draws otherwise or not at all. The
// menu names are Inkscape's.
struct Instead {
  std::string_view element;
  std::string_view use;
};
constexpr std::array<Instead, 17> kInstead = {{
    {"text", "convert the text to paths (Path > Object to Path)"},
    {"tspan", "convert the text to paths (Path > Object to Path)"},
    {"flowRoot", "convert the text to paths (Path > Object to Path)"},
    {"use", "unlink the clone (Edit > Clone > Unlink Clone)"},
    {"symbol", "unlink the clones of the symbol (Edit > Clone > Unlink Clone)"},
    {"clipPath", "cut the shapes themselves (Object > Clip > Release Clip, then Path > Intersection)"},
    {"mask", "release the mask (Object > Mask > Release Mask) and fade with opacity or a gradient's stop-opacity"},
    {"filter", "remove the filter (Filters > Remove Filters) and draw a blur or a shadow as shapes with opacity"},
    {"pattern", "fill with a colour or a gradient (Object > Pattern > Pattern to Objects)"},
    {"image", "draw the picture as paths"},
    {"marker", "turn the stroke into a path (Path > Stroke to Path)"},
    {"style", "give each shape its own fill and stroke (a style or presentation attributes)"},
    {"meshgradient", "use a linear or radial gradient"},
    {"hatch", "fill with a colour or a gradient"},
    {"a", "remove the link (Object > Ungroup on it keeps the shapes)"},
    {"switch", "keep only the shapes to draw and ungroup them"},
    {"foreignObject", "draw it as shapes"},
}};

// Properties whose drawing differs between the front ends (or that need a refused element), with
// the one value that draws alike.
struct PlainProperty {
  std::string_view name;
  std::string_view plain;
  std::string_view use;
};
constexpr std::array<PlainProperty, 9> kPlainProperties = {{
    {"filter", "none", "remove the filter (Filters > Remove Filters)"},
    {"mask", "none", "release the mask (Object > Mask > Release Mask)"},
    {"clip-path", "none", "release the clip (Object > Clip > Release Clip) and cut the shapes themselves"},
    {"marker", "none", "turn the stroke into a path (Path > Stroke to Path)"},
    {"marker-start", "none", "turn the stroke into a path (Path > Stroke to Path)"},
    {"marker-mid", "none", "turn the stroke into a path (Path > Stroke to Path)"},
    {"marker-end", "none", "turn the stroke into a path (Path > Stroke to Path)"},
    {"mix-blend-mode", "normal", "draw the colour it makes (Blend mode: Normal)"},
    {"paint-order", "normal", "keep the stroke over the fill, or put a copy of the shape beneath for the outline"},
}};

// The editors' namespaces: their elements (with everything inside them) and attributes are
// passed over. The document's <metadata> holds only these.
struct EditorNamespace {
  std::string_view prefix;
  std::string_view uri;
};
constexpr std::array<EditorNamespace, 5> kEditorNamespaces = {{
    {"inkscape", "http://www.inkscape.org/namespaces/inkscape"},
    {"sodipodi", "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"},
    {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
    {"cc", "http://creativecommons.org/ns#"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
}};
constexpr std::string_view kSvgUri = "http://www.w3.org/2000/svg";
constexpr std::string_view kXlinkUri = "http://www.w3.org/1999/xlink";
// Older Inkscape files name the licence vocabulary by its former address.
constexpr std::string_view kOldCcUri = "http://web.resource.org/cc/";

// What a gradient that links to another would take from it besides the stops. SDL_image's
// rasteriser takes only the stops, browsers all of these; Inkscape writes them on the linking one.
constexpr std::array<std::string_view, 12> kInheritedByLink = {
    "gradientUnits", "gradientTransform", "spreadMethod", "x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"};

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_' || c == '.'; }
bool space(char c) { return std::isspace(static_cast<unsigned char>(c)); }

std::string lower(std::string_view s) {
  std::string o(s);
  for (auto& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// Whether `s` holds `lowerNeedle` in any case, without a lower-case copy of what may be a long path.
bool containsNoCase(std::string_view s, std::string_view lowerNeedle) {
  if (lowerNeedle.size() > s.size()) return false;
  for (size_t i = 0; i + lowerNeedle.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < lowerNeedle.size() && std::tolower(static_cast<unsigned char>(s[i + k])) == lowerNeedle[k]) ++k;
    if (k == lowerNeedle.size()) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view prefixOf(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

const EditorNamespace* editorNamespace(std::string_view prefix) {
  for (const auto& e : kEditorNamespaces)
    if (e.prefix == prefix) return &e;
  return nullptr;
}

bool gradient(std::string_view element) { return element == "linearGradient" || element == "radialGradient"; }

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

// One element as its tag gives it.
struct Tag {
  std::string name;
  std::string id;
  std::set<std::string> attrs;  // lower case
  bool selfClosing = false;
  bool hasViewBox = false;
  bool ignored = false;  // an editor's element, or inside one
};

// A reference to be resolved once every id of the file is known.
struct Reference {
  std::string from;  // "<rect id=\"x\">: fill" and the like
  std::string id;
  bool paint;        // must name a gradient
};

class Checker {
 public:
  Checker(std::string_view s, SvgCheck& r) : s_(s), r_(r) {}

  void run() {
    while (i_ < s_.size()) {
      if (s_[i_] != '<') {
        text();
        continue;
      }
      if (!markup()) return;
    }
    if (!sawRoot_) fault("not SVG: no svg element");
    else if (!open_.empty()) fault("not well-formed: <" + open_.back().name + "> is not closed");
    resolve();
  }

 private:
  void fault(std::string m) {
    if (faultsSeen_.insert(m).second) r_.faults.push_back(std::move(m));
  }

  bool insideIgnored() const { return !open_.empty() && open_.back().ignored; }

  // Only white space between elements, except the words of a title or description and what an
  // editor keeps in its own elements.
  void text() {
    if (!space(s_[i_]) && !insideIgnored() &&
        (open_.empty() || (open_.back().name != "title" && open_.back().name != "desc")))
      fault("text outside a title is not drawn");
    ++i_;
  }

  // False when reading cannot go on.
  bool markup() {
    if (s_.compare(i_, 4, "<!--") == 0) return skipPast("-->", "a comment");
    if (s_.compare(i_, 2, "<?") == 0) {
      if (s_.compare(i_, 16, "<?xml-stylesheet") == 0) fault("a style sheet is not drawn (give each shape its own fill and stroke)");
      return skipPast("?>", "a declaration");
    }
    if (s_.compare(i_, 2, "<!") == 0) {
      fault("a DOCTYPE, entity or CDATA section is not allowed");
      const size_t e = s_.find('>', i_);
      if (e == std::string_view::npos) return false;
      i_ = e + 1;
      return true;
    }
    return i_ + 1 < s_.size() && s_[i_ + 1] == '/' ? closingTag() : openingTag();
  }

  bool skipPast(std::string_view end, const char* what) {
    const size_t e = s_.find(end, i_ + 2);
    if (e == std::string_view::npos) {
      fault(std::string("not well-formed: ") + what + " is not closed");
      return false;
    }
    i_ = e + end.size();
    return true;
  }

  std::string name(size_t& j) const {
    const size_t from = j;
    while (j < s_.size() && nameChar(s_[j])) ++j;
    return std::string(s_.substr(from, j - from));
  }

  bool closingTag() {
    size_t j = i_ + 2;
    const std::string n = name(j);
    if (n.empty()) return fault("not well-formed: a tag has no name"), false;
    while (j < s_.size() && space(s_[j])) ++j;
    if (j >= s_.size() || s_[j] != '>') return fault("not well-formed: </" + n + "> is not closed"), false;
    if (open_.empty() || open_.back().name != n) return fault("not well-formed: </" + n + "> closes nothing open"), false;
    close();
    i_ = j + 1;
    return true;
  }

  void close() {
    undeclare(open_.back().namespaces);
    open_.pop_back();
    if (open_.empty()) rootClosed_ = true;
  }

  bool openingTag() {
    size_t j = i_ + 1;
    Tag t;
    t.name = name(j);
    if (t.name.empty()) return fault("not well-formed: a tag has no name"), false;
    if (rootClosed_) fault("not well-formed: content after the root element");
    const bool root = !sawRoot_;
    if (root) {
      sawRoot_ = true;
      if (t.name != "svg") fault("not SVG: the root element is <" + t.name + ">");
    } else if (open_.empty()) {
      fault("not well-formed: more than one root element");
    }
    const std::string_view prefix = prefixOf(t.name);
    t.ignored = insideIgnored() || editorNamespace(prefix) || t.name == "metadata";
    const size_t namespacesBefore = namespaces_.size();
    std::vector<std::pair<std::string, std::string_view>> attrs;  // values as they lie in the file
    if (!readAttributes(j, t, attrs)) return false;
    // Declarations first: an element may use a prefix it declares itself.
    for (const auto& [a, v] : attrs)
      if (a == "xmlns" || a.rfind("xmlns:", 0) == 0) declare(a, v);
    usePrefix(prefix, "<", t.name, ">");
    // Some rasterisers draw shapes wherever they are; the editor keeps none in its own elements.
    const std::string ignoredRoot = insideIgnored() ? open_.back().ignoredRoot : t.ignored ? t.name : std::string();
    if (insideIgnored() && !editorNamespace(prefix))
      fault("<" + t.name + "> inside <" + ignoredRoot + "> is not drawn alike (keep shapes out of it)");
    if (!t.ignored) element(t);
    for (const auto& [a, v] : attrs) {
      attribute(t, a, v);
      if (root && a == "viewbox") {
        t.hasViewBox = true;
        if (!parseViewBox(v, r_.width, r_.height)) fault("the viewBox is not four numbers with a positive size");
      }
    }
    if (root && !t.hasViewBox) fault("the svg element has no viewBox");
    if (gradient(t.name) && !t.id.empty() && !t.ignored) gradients_.emplace(t.id, t);
    if (!t.id.empty() && !t.ignored && !ids_.emplace(t.id, t.name).second)
      fault("the id \"" + t.id + "\" is given twice (front ends differ on which one a reference takes)");
    if (!t.selfClosing) {
      open_.push_back({t.name, t.ignored, namespacesBefore, ignoredRoot});
    } else {
      undeclare(namespacesBefore);
      if (open_.empty()) rootClosed_ = true;
    }
    return true;
  }

  bool readAttributes(size_t& j, Tag& t, std::vector<std::pair<std::string, std::string_view>>& out) {
    const size_t n = s_.size();
    while (true) {
      while (j < n && space(s_[j])) ++j;
      if (j >= n) return fault("not well-formed: <" + t.name + "> is not closed"), false;
      if (s_[j] == '>') { ++j; break; }
      if (s_[j] == '/' && j + 1 < n && s_[j + 1] == '>') { t.selfClosing = true; j += 2; break; }
      const std::string raw = name(j);
      if (raw.empty()) return fault("not well-formed: a bad attribute in <" + t.name + ">"), false;
      const std::string attr = lower(raw);
      while (j < n && space(s_[j])) ++j;
      if (j >= n || s_[j] != '=') return fault("not well-formed: attribute " + attr + " has no value"), false;
      ++j;
      while (j < n && space(s_[j])) ++j;
      if (j >= n || (s_[j] != '"' && s_[j] != '\'')) return fault("not well-formed: attribute " + attr + " is not quoted"), false;
      const char q = s_[j++];
      const size_t vs = j;
      while (j < n && s_[j] != q) ++j;
      if (j >= n) return fault("not well-formed: attribute " + attr + " is not closed"), false;
      out.emplace_back(attr, s_.substr(vs, j - vs));
      ++j;
    }
    i_ = j;
    // Only a gradient's names are looked up later (what a link would take from it).
    const bool keep = gradient(t.name);
    for (const auto& [a, v] : out) {
      if (keep) t.attrs.insert(a);
      if (a == "id") t.id = std::string(trimmed(v));
    }
    return true;
  }

  void element(const Tag& t) {
    if (kDrawn.count(t.name)) return;
    std::string m = "<" + t.name + "> is not drawn";
    for (const auto& x : kInstead)
      if (x.element == t.name) m += ": " + std::string(x.use);
    if (t.name.rfind("fe", 0) == 0 && t.name.size() > 2 && std::isupper(static_cast<unsigned char>(t.name[2])))
      m += ": remove the filter (Filters > Remove Filters)";
    fault(std::move(m));
  }

  // How a fault names the element: by its id where it has one, as an editor shows it.
  static std::string where(const Tag& t) { return "<" + t.name + (t.id.empty() ? "" : " id=\"" + t.id + "\"") + ">"; }

  void attribute(const Tag& t, const std::string& attr, std::string_view value) {
    const std::string_view prefix = prefixOf(attr);
    if (attr == "xmlns" || prefix == "xmlns" || prefix == "xml") return;
    usePrefix(prefix, "attribute ", attr);
    // Nothing may run or leave the file, even from inside an editor's element.
    if (attr.rfind("on", 0) == 0) fault("an event attribute (" + attr + ") is not allowed");
    if (containsNoCase(value, "javascript:")) fault(attr + ": a javascript: address is not allowed");
    if (t.ignored || editorNamespace(prefix)) return;
    if (attr == "class") fault("a class attribute is not drawn (use presentation attributes)");
    else if (attr == "href" || attr == "xlink:href") reference(t, attr, value);
    else if (attr == "src") fault("a reference (" + attr + ") is not allowed");
    if (attr == "style") style(t, value);
    else property(t, attr, value);
  }

  void reference(const Tag& t, const std::string& attr, std::string_view value) {
    const std::string_view v = trimmed(value);
    if (!gradient(t.name)) {
      // A refused element (a clone, a picture) has its own fault that says what to do instead.
      if (kDrawn.count(t.name)) fault("a reference (" + attr + ") is not allowed");
      return;
    }
    if (v.empty() || v.front() != '#') {
      fault(where(t) + ": " + attr + ": a reference outside the file is not allowed");
      return;
    }
    links_.emplace(t.id, std::string(v.substr(1)));
  }

  // A style attribute: declarations "name: value" separated by semicolons.
  void style(const Tag& t, std::string_view value) {
    if (containsNoCase(value, "@import") || containsNoCase(value, "expression("))
      fault("style: style rules are not drawn");
    size_t at = 0;
    while (at <= value.size()) {
      size_t end = value.find(';', at);
      if (end == std::string_view::npos) end = value.size();
      const std::string_view decl = value.substr(at, end - at);
      at = end + 1;
      const size_t colon = decl.find(':');
      if (colon == std::string_view::npos) continue;
      property(t, lower(trimmed(decl.substr(0, colon))), decl.substr(colon + 1), "style: ");
    }
  }

  // One presentation attribute or style property.
  void property(const Tag& t, const std::string& name, std::string_view value, std::string_view in = {}) {
    const bool plain = std::any_of(kPlainProperties.begin(), kPlainProperties.end(),
                                   [&](const PlainProperty& p) { return p.name == name; });
    // Most values (a path's points, a colour) name nothing: read as they are.
    if (!plain && !containsNoCase(value, "url(")) return;
    const std::string v = lower(trimmed(value));
    for (const auto& p : kPlainProperties) {
      if (p.name == name && v != p.plain && !v.empty()) {
        fault(where(t) + ": " + std::string(in) + name + " is not drawn alike: " + std::string(p.use));
        return;
      }
    }
    size_t at = 0;
    while ((at = v.find("url(", at)) != std::string::npos) {
      size_t i = at + 4;
      while (i < v.size() && (v[i] == ' ' || v[i] == '\'' || v[i] == '"')) ++i;
      if (i >= v.size() || v[i] != '#') {
        fault(name + ": a reference outside the file is not allowed");
      } else {
        // The id as written (ids are case-sensitive): the same offset in the original value.
        const std::string_view raw = trimmed(value);
        size_t e = i + 1;
        while (e < raw.size() && raw[e] != ')' && raw[e] != '\'' && raw[e] != '"' && !space(raw[e])) ++e;
        refs_.push_back({where(t) + ": " + std::string(in) + name, std::string(raw.substr(i + 1, e - i - 1)),
                         name == "fill" || name == "stroke"});
      }
      at = i;
    }
  }

  // Namespaces: an editor's prefix must name the editor's namespace, or its elements would be
  // drawn as something else; a prefix nobody declared makes the file unreadable to a browser.
  void declare(const std::string& attr, std::string_view uri) {
    const std::string prefix = attr == "xmlns" ? "" : attr.substr(6);
    const std::string_view u = trimmed(uri);
    if (prefix.empty() || prefix == "svg") {
      if (u != kSvgUri) fault(attr + " names another namespace than SVG's; drop it");
    } else if (prefix == "xlink") {
      if (u != kXlinkUri) fault(attr + " names another namespace than XLink's");
    } else if (const EditorNamespace* e = editorNamespace(prefix)) {
      if (u != e->uri && !(prefix == "cc" && u == kOldCcUri)) fault(attr + " names another namespace than the editor's");
    }
    namespaces_.push_back(prefix);
    ++declared_[prefix];
  }

  // Takes back the declarations of the elements closed, down to `size` of them.
  void undeclare(size_t size) {
    while (namespaces_.size() > size) {
      auto it = declared_.find(namespaces_.back());
      if (--it->second == 0) declared_.erase(it);
      namespaces_.pop_back();
    }
  }

  // What uses it is named by parts, put together only for a fault.
  void usePrefix(std::string_view prefix, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    if (prefix.empty() || prefix == "xml" || prefix == "xmlns") return;
    if (!declared_.count(prefix))
      fault(std::string(a).append(b).append(c) + ": the prefix " + std::string(prefix) + " is not declared (xmlns:" +
            std::string(prefix) + ")");
  }

  // Every url(#id) names an element of the file, a paint a gradient; a gradient links only to
  // another gradient, never round in a circle, and takes only its stops from it.
  void resolve() {
    for (const auto& ref : refs_) {
      auto it = ids_.find(ref.id);
      if (it == ids_.end()) fault(ref.from + ": url(#" + ref.id + ") names nothing in the file");
      else if (ref.paint && !gradient(it->second))
        fault(ref.from + ": url(#" + ref.id + ") names a <" + it->second + ">, not a gradient");
    }
    for (const auto& [from, to] : links_) {
      if (from.empty()) continue;
      if (links_.count(from) > 1) {
        fault("<" + gradients_.at(from).name + " id=\"" + from + "\">: it links twice (href and xlink:href); keep xlink:href");
        continue;
      }
      const Tag& linking = gradients_.at(from);
      std::set<std::string> seen{from};
      std::string at = to;
      while (true) {
        // SDL_image's rasteriser follows no more links than this.
        if (seen.size() > kMostLinks) {
          fault(where(linking) + ": it links through more than " + std::to_string(kMostLinks) + " gradients");
          break;
        }
        auto g = gradients_.find(at);
        if (g == gradients_.end()) {
          auto other = ids_.find(at);
          fault(where(linking) + ": href=\"#" + at + "\" " +
                (other == ids_.end() ? "names nothing in the file" : "names a <" + other->second + ">, not a gradient"));
          break;
        }
        if (!seen.insert(at).second) {
          fault(where(linking) + ": its gradients link round in a circle");
          break;
        }
        for (std::string_view a : kInheritedByLink) {
          if (g->second.attrs.count(lower(a)) && !linking.attrs.count(lower(a)))
            fault(where(linking) + ": it takes " + std::string(a) + " from #" + at +
                  " by its link; give it its own (only the stops are taken from a linked gradient alike)");
        }
        auto next = links_.find(at);
        if (next == links_.end()) break;
        at = next->second;
      }
    }
    if (links_.count("")) fault("a gradient that links to another needs an id of its own");
  }

  struct Open {
    std::string name;
    bool ignored;
    size_t namespaces;        // namespaces_ before its declarations
    std::string ignoredRoot;  // the outermost editor's element it is in
  };
  static constexpr size_t kMostLinks = 32;

  std::string_view s_;
  SvgCheck& r_;
  size_t i_ = 0;
  bool sawRoot_ = false, rootClosed_ = false;
  std::vector<Open> open_;
  std::vector<std::string> namespaces_;  // prefixes declared by the open elements, in order
  std::map<std::string, int, std::less<>> declared_;  // and how many times each
  std::set<std::string> faultsSeen_;
  std::map<std::string, std::string> ids_;  // id -> element
  std::map<std::string, Tag> gradients_;    // by id
  std::multimap<std::string, std::string> links_;  // gradient id -> the id it links to
  std::vector<Reference> refs_;
};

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

SvgCheck checkSvg(std::string_view s) {
  SvgCheck r;
  if (s.size() > kMaxPieceBytes) {
    r.faults.push_back("the file is larger than " + std::to_string(kMaxPieceBytes / 1024) + " KB");
    return r;
  }
  Checker(s, r).run();
  return r;
}

}  // namespace corv

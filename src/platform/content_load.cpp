// The content loader: reads content/*.json, applies templates, builds the clip classes and checks
// every number, name and reference, collecting all problems with their places before giving up.
#include "platform/content.h"
#include "platform/content_art.h"
#include "platform/svg_check.h"
#include "platform/text_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content_limits.h"
#include "platform/content_sound.h"
#include "platform/embedded.h"

namespace corv {

using nlohmann::json;

std::optional<Frame> ClipClass::label(std::string_view n) const {
  auto it = labels.find(n);
  if (it == labels.end()) return std::nullopt;
  return it->second;
}

// The index holds one entry per label, sorted by frame, so the search finds the first label past
// `f` and steps back one. With labels on frames 5 and 10, frame 7 gives 0, frame 10 gives 1 and
// frame 3 gives -1, meaning no label has been reached. It relies on buildFrameIndexes having run.
int32_t ClipClass::labelIndexAt(Frame f) const {
  auto it = std::upper_bound(labelByFrame.begin(), labelByFrame.end(), f.value,
                             [](int32_t v, const std::pair<int32_t, const std::string*>& l) { return v < l.first; });
  return static_cast<int32_t>(it - labelByFrame.begin()) - 1;
}

// The pointer leads to the name held in the clip's own label map, so it lasts only as long as that
// entry does. It is null on frames before the first label.
const std::string* ClipClass::labelAtOrBefore(Frame f) const {
  const int32_t i = labelIndexAt(f);
  return i < 0 ? nullptr : labelByFrame[static_cast<size_t>(i)].second;
}

// Both ends of a stretch belong to it, and null means that no stretch covers the frame. The scan
// runs to the end on purpose: buildClass appends the template's captions before the clip's own.
const CaptionDef* ClipClass::captionAt(Frame f) const {
  // The last matching stretch wins, so a template's broad caption can be refined by the clip.
  const CaptionDef* found = nullptr;
  for (const auto& c : captions)
    if (c.from <= f && f <= c.to) found = &c;
  return found;
}

// actionsAt gives a pair of equal pointers when the frame carries nothing, so comparing the two is
// enough and neither is read.
bool ClipClass::hasActionsAt(Frame f) const {
  const auto [first, last] = actionsAt(f);
  return first != last;
}

bool ClipClass::hasButton(std::string_view n) const {
  return std::any_of(buttons.begin(), buttons.end(), [&](const ButtonDef& b) { return b.name == n; });
}

// One name may belong to several buttons on ranges that do not meet, so all of them are tried.
// With "ok" on frames 1 to 5 and again on 10 to 20, a look at frame 12 has to get past the first.
bool ClipClass::hasButtonOn(std::string_view n, Frame f) const {
  return std::any_of(buttons.begin(), buttons.end(),
                     [&](const ButtonDef& b) { return b.name == n && b.covers(f); });
}

bool ClipClass::hasTextOn(std::string_view n, Frame f) const {
  return std::any_of(texts.begin(), texts.end(), [&](const TextDef& t) { return t.name == n && t.covers(f); });
}

// Nothing in buildClass refuses two children of one name; the first in the list wins, and a
// template's children stand before the clip's own.
const Placement* ClipClass::namedChild(std::string_view n) const {
  for (const auto& p : children)
    if (p.name == n) return &p;
  return nullptr;
}

// The result points at a class owned by `classes`, so it is valid only while this Content lives.
const ClipClass* Content::find(std::string_view name) const {
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

namespace {

// Every text the content shows is drawn in the caption font; a character it lacks would show as
// an empty box on some front ends and be measured wrong on all of them.
void checkGlyphs(const Content& content, std::vector<Problem>& problems) {
  auto check = [&](const std::string& text, const std::string& where) {
    // A code of 0 means every character was found. A text lacking several characters gets one
    // problem, for the first of them.
    const MissingGlyph m = firstMissingGlyph(text);
    if (m.code == 0) return;
    // Large enough for "U+", the eight hex digits an unsigned value can need, and the closing
    // zero.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(m.code));
    problems.push_back({where, "\"" + std::string(m.bytes) + "\" (" + code +
                                   ") is not in the caption font: use a character it has, or draw it as a piece"});
  };
  for (const auto& cls : content.classes) {
    const std::string where = cls->file + ": clips." + cls->name;
    check(cls->caption, where + ".caption");
    for (size_t i = 0; i < cls->captions.size(); ++i)
      check(cls->captions[i].text, where + ".captions[" + std::to_string(i) + "]");
    // A button given no text carries its name as text by now, so the name is checked too when it
    // is what the button shows.
    for (const auto& b : cls->buttons) check(b.text, b.where + ".text");
    for (const auto& t : cls->texts) check(t.text, t.where + ".text");
  }
}

// Line and column of a byte offset, for parse errors.
std::string lineCol(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The loader keeps an index entry per frame, so a clip's length is bounded: over an hour at 24
// frames a second, twenty times the story timeline.
constexpr int32_t kMaxFrames = 100000;

struct Source {  // one field list of a clip: from its template or from the clip itself
  // Borrowed: it points into the template map or the clip's own Def, which must both stay as they
  // are until buildClass returns.
  const json* obj;
  std::string where;  // "content/fails.json: templates.FailScreen"
};

// Reads JSON values into checked C++ ones. A reader that meets a bad value records a problem and
// returns nothing or a fallback, so the caller can go on and find further faults in the same run.
// That makes a half-built clip possible, which is why loadContentTexts hands content over only
// when the list of problems is empty.
class Loader {
 public:
  // The ArtLoader holds a reference to this vector and adds to it as well, so art problems and the
  // others land in one list in the order they are found.
  std::vector<Problem> problems;
  // While this is null, button pictures and art tracks are passed over unread.
  ArtLoader* art = nullptr;

  void problem(std::string where, std::string message) {
    problems.push_back({std::move(where), std::move(message)});
  }
  // A look-up that found nothing (see Problem::missing).
  void notFound(std::string where, std::string message, std::string name) {
    // The third part is the name looked for. It lets loadContentTexts drop the problem later if
    // the name may be defined in a file that could not be read.
    problems.push_back({std::move(where), std::move(message), std::move(name)});
  }

  std::optional<json> parse(const SourceFile& f) {
    // Size and nesting are checked on the raw text, before the parser builds anything from it.
    if (f.text.size() > kMaxContentFileBytes) {
      problem(f.name, "the file is larger than " + std::to_string(kMaxContentFileBytes) + " bytes");
      return std::nullopt;
    }
    if (auto at = nestingPastLimit(f.text)) {
      problem(f.name, "nested more than " + std::to_string(kMaxContentNesting) + " arrays and objects deep at " + *at);
      return std::nullopt;
    }
    // With exceptions turned off, bad text comes back as a discarded value, which the next test
    // picks up.
    json j = json::parse(f.text, nullptr, false);
    if (j.is_discarded()) {
      std::string detail = "not valid JSON";
      // Read again to find the place: the parser's exceptions give none for a number too large
      // for a double, but its SAX interface hands every error over with where it stood.
      struct Where : nlohmann::json_sax<json> {
        size_t at = 0;
        std::string token;
        bool number = false;
        // These handlers keep nothing and return true only to let the parser go on to the place of
        // the error.
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t position, const std::string& last, const nlohmann::detail::exception& e) override {
          at = position;
          token = last;
          number = e.id == 406;  // out_of_range: a number past what a double holds
          // What the parser expected, without its own place and prefix (it counts lines its own
          // way) and without the bytes it last read, which may run over several lines.
          const std::string what = e.what();
          // The text wanted stands after the first " - " that follows "syntax error". If those
          // words are absent, the inner search gives npos, the outer one then finds nothing, and
          // the reason stays unset.
          if (const auto dash = what.find(" - ", what.find("syntax error")); dash != std::string::npos) {
            reason = what.substr(dash + 3);
            const auto read = reason.find("; last read: '");
            const auto end = reason.rfind('\'');
            // The marker is 14 bytes long and ends in the opening quote, so a last quote at `read
            // + 14` or later is a different one. "invalid literal; last read: 'nul,'" is cut down
            // to "invalid literal".
            if (read != std::string::npos && end != std::string::npos && end >= read + 14)
              reason.erase(read, end + 1 - read);
          }
          return false;
        }
        std::string reason;
      } where;
      // The last argument asks for the whole text to be one value, as json::parse does above, so
      // text left over after a complete object is an error in this pass too.
      json::sax_parse(f.text, &where, nlohmann::detail::input_format_t::json, true);
      if (where.number) {
        // The place is just past the number; its first byte is where an author looks.
        const size_t start = where.at >= where.token.size() ? where.at - where.token.size() : 0;
        detail = "not valid JSON at " + lineCol(f.text, start) + ": a number is out of range";
      } else if (where.at > 0) {
        // The position counts the bytes read so far, so the byte the parser stopped on is one
        // before it. A position of 0 leaves the message without a place.
        detail = "not valid JSON at " + lineCol(f.text, where.at - 1);
        if (!where.reason.empty()) detail += ": " + where.reason;
      }
      problem(f.name, detail);
      return std::nullopt;
    }
    // Everything after this relies on an object: `contains`, `value` and `items` are called on the
    // result without another look at its type.
    if (!j.is_object()) {
      problem(f.name, "the file must hold one JSON object");
      return std::nullopt;
    }
    return j;
  }

  std::optional<int32_t> integer(const json& v, const std::string& where, const char* what) {
    // The test goes by how the number is written: 3 passes, while 3.0 is a floating-point value in
    // JSON's tree and is refused.
    if (!v.is_number_integer()) {
      problem(where, std::string(what) + " must be a whole number");
      return std::nullopt;
    }
    const int64_t n = whole(v);
    // The comparison is made in 64 bits, so 3000000000 is reported as out of range instead of
    // turning negative in the cast. The message prints the number as JSON held it.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
      problem(where, std::string(what) + " " + v.dump() + " is out of range");
      return std::nullopt;
    }
    return static_cast<int32_t>(n);
  }

  // A whole number of JSON; one past the range of int64 is held at its end.
  static int64_t whole(const json& v) {
    // Without this, 18446744073709551615 would convert to -1, and frame() would call it before the
    // first frame when it is far past the last.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return std::numeric_limits<int64_t>::max();
    return v.get<int64_t>();
  }

  std::optional<std::string> string(const json& v, const std::string& where, const char* what) {
    if (!v.is_string()) {
      problem(where, std::string(what) + " must be a string");
      return std::nullopt;
    }
    // The length is read through a reference, so an overlong string is refused without being
    // copied. The limit counts bytes, not characters.
    if (v.get_ref<const std::string&>().size() > kMaxContentStringBytes) {
      problem(where, std::string(what) + " is longer than " + std::to_string(kMaxContentStringBytes) + " bytes");
      return std::nullopt;
    }
    return v.get<std::string>();
  }

  // A true-or-false field of an object; absent is false.
  bool flag(const json& obj, const char* key, const std::string& where) {
    if (!obj.contains(key)) return false;
    if (!obj[key].is_boolean()) {
      problem(where + "." + key, std::string(key) + " must be true or false");
      return false;
    }
    return obj[key].get<bool>();
  }

  std::optional<uint32_t> color(const json& v, const std::string& where) {
    if (v.is_string()) {
      const auto s = v.get<std::string>();
      // The length and the digits are checked before std::stoul sees the text, so it cannot throw
      // here or accept a sign or a space. "#ff8000" gives 0xff8000. The cast matters because
      // std::isxdigit is undefined for negative char values.
      if (s.size() == 7 && s[0] == '#' &&
          std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
        return static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    }
    problem(where, "color must be \"#rrggbb\"");
    return std::nullopt;
  }

  Rect rect(const json& v, const std::string& where, Rect fallback) {
    // Callers pass null for a field that is absent, which is how an optional rect takes its
    // fallback without a problem.
    if (v.is_null()) return fallback;
    if (!v.is_array() || v.size() != 4 ||
        !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
      problem(where, "rect must be [x, y, w, h]");
      return fallback;
    }
    Rect r{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    // The rect is still returned, so the rest of the item gets checked; the problem alone is
    // enough to refuse the content.
    if (r.w <= 0 || r.h <= 0) problem(where, "rect must have a positive width and height");
    return r;
  }

  // A frame number of the clip being built; "end" is its last frame.
  std::optional<Frame> frame(const json& v, const std::string& where, const char* what, int32_t frames) {
    if (v.is_string() && v.get<std::string>() == "end") return Frame{frames};
    if (!v.is_number_integer()) {
      problem(where, std::string(what) + " must be a frame number or \"end\"");
      return std::nullopt;
    }
    // Both bounds are compared in 64 bits. Once the value lies between 1 and `frames`, narrowing
    // it to 32 bits loses nothing.
    const int64_t n = whole(v);
    if (n < 1) {
      problem(where, std::string(what) + " " + v.dump() + " is before the first frame");
      return std::nullopt;
    }
    if (n > frames) {
      problem(where, std::string(what) + " " + v.dump() + " is past the clip's " +
                         std::to_string(frames) + " frames");
      return std::nullopt;
    }
    return Frame{static_cast<int32_t>(n)};
  }

  // Reads "from" and "to" of an array item into a range, checking their order.
  bool range(const json& item, const std::string& where, int32_t frames, Frame& from, Frame& to) {
    if (!item.contains("from") || !item.contains("to")) {
      problem(where, "needs \"from\" and \"to\"");
      return false;
    }
    // Both ends are read before either is tested, so an item with two bad frames gets both
    // problems at once.
    auto f = frame(item["from"], where, "from", frames);
    auto t = frame(item["to"], where, "to", frames);
    if (!f || !t) return false;
    // Equal ends are allowed and make a range of one frame. `from` and `to` are written only on
    // success.
    if (*t < *f) {
      problem(where, "from " + std::to_string(f->value) + " is after to " + std::to_string(t->value));
      return false;
    }
    from = *f;
    to = *t;
    return true;
  }

  // A misspelled field becomes a problem here instead of being silently ignored, so a new field
  // has to be added to the list at each call that should accept it.
  void checkKeys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    for (const auto& item : obj.items()) {
      // Not a structured binding: clang before 16 cannot capture one in a lambda.
      const std::string& k = item.key();
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
        problem(where, "unknown field \"" + k + "\"");
    }
  }

  // Works in passes over the sources, template first and the clip last. Scalars come first because
  // the lists need the final length: if a template has 40 frames and the clip says 60, "end" in
  // the template's captions means 60. Lists from the two sources add up, where scalars replace
  // each other. Jumps to labels are settled after both sources are read, and the frame indexes
  // come last.
  void buildClass(ClipClass& c, const std::vector<Source>& sources, const Content& content) {
    const Rect whole{0, 0, content.width, content.height};
    // Scalars: the clip's own value replaces its template's.
    for (const auto& s : sources) {
      const json& o = *s.obj;
      checkKeys(o, s.where, {"template", "frames", "kind", "caption", "color", "labels", "captions", "children",
                             "buttons", "texts", "sounds", "actions", "data", "band", "art"});
      if (o.contains("frames"))
        if (auto n = integer(o["frames"], s.where + ".frames", "frames")) {
          // A refused length leaves the earlier one in place, and the clip's frame numbers are
          // then checked against that.
          if (*n < 1) problem(s.where + ".frames", "a clip needs at least one frame");
          else if (*n > kMaxFrames) problem(s.where + ".frames", "a clip has at most " + std::to_string(kMaxFrames) + " frames");
          else c.frames = *n;
        }
      if (o.contains("kind"))
        if (auto k = string(o["kind"], s.where + ".kind", "kind")) c.kind = *k;
      if (o.contains("caption"))
        if (auto k = string(o["caption"], s.where + ".caption", "caption")) c.caption = *k;
      if (o.contains("color"))
        if (auto k = color(o["color"], s.where + ".color")) c.color = *k;
      if (o.contains("band")) {
        const std::string b = o["band"].is_string() ? o["band"].get<std::string>() : "";
        if (b == "bottom") c.band = Band::Bottom;
        else if (b == "top") c.band = Band::Top;
        else if (b == "inside") c.band = Band::Inside;
        else problem(s.where + ".band", "band is \"bottom\", \"top\" or \"inside\"");
      }
      // Merged name by name: a value of the clip replaces the template's value of the same name,
      // and the template's other names stay.
      if (o.contains("data")) {
        if (!o["data"].is_object()) problem(s.where + ".data", "data must be an object of names to strings");
        else
          for (const auto& [k, v] : o["data"].items())
            if (auto str = string(v, s.where + ".data." + k, "a data value")) c.data[k] = *str;
      }
    }
    // Either source may give the length. The last source is the clip itself, so the problem points
    // at the clip and not at its template.
    if (std::none_of(sources.begin(), sources.end(), [](const Source& s) { return s.obj->contains("frames"); }))
      problem(sources.back().where, "needs \"frames\"");

    const int32_t frames = c.frames;
    // Shared by both sources, so a clip cannot put a label on a frame its template has already
    // labelled.
    std::set<int32_t> labelledFrames;
    for (const auto& s : sources) {
      const json& o = *s.obj;
      if (o.contains("labels")) {
        const auto w = s.where + ".labels";
        if (!o["labels"].is_object()) {
          problem(w, "labels must be an object of label to frame");
        } else {
          for (const auto& [name, v] : o["labels"].items()) {
            auto f = frame(v, w + "." + name, "frame", frames);
            if (!f) continue;
            // Labels are not overridden as scalars are: a clip repeating a label of its template
            // is an error. The name is tested first, so a repeated name does not also claim a
            // frame.
            if (c.labels.count(name)) problem(w + "." + name, "label \"" + name + "\" is defined twice");
            else if (!labelledFrames.insert(f->value).second)
              problem(w + "." + name, "frame " + std::to_string(f->value) + " already carries a label");
            else c.labels.emplace(name, *f);
          }
        }
      }
      forEach(o, "captions", s.where, [&](const json& it, const std::string& w) {
        checkKeys(it, w, {"from", "to", "text", "color"});
        CaptionDef d;
        if (!range(it, w, frames, d.from, d.to)) return;
        // An absent text arrives as null and fails the string test, which is how required fields
        // are reported throughout these lists.
        if (auto t = string(it.value("text", json()), w + ".text", "text")) d.text = *t;
        if (it.contains("color")) d.color = color(it["color"], w + ".color");
        c.captions.push_back(std::move(d));
      });
      forEach(o, "children", s.where, [&](const json& it, const std::string& w) {
        checkKeys(it, w, {"class", "name", "from", "to", "rect", "top"});
        Placement p;
        p.where = w;
        if (!range(it, w, frames, p.from, p.to)) return;
        auto cls = string(it.value("class", json()), w + ".class", "class");
        if (!cls) return;
        // Only the name is kept here, because the class may be defined further on.
        // loadContentTexts fills in the pointer once every class exists.
        p.className = *cls;
        if (it.contains("name"))
          if (auto n = string(it["name"], w + ".name", "name")) p.name = *n;
        // A child without a rect covers the whole stage, so the stage size must be known before
        // any class is built.
        p.rect = rect(it.value("rect", json()), w + ".rect", whole);
        p.top = flag(it, "top", w);
        c.children.push_back(std::move(p));
      });
      forEach(o, "buttons", s.where, [&](const json& it, const std::string& w) {
        checkKeys(it, w, {"name", "from", "to", "text", "rect", "picture", "place", "labelSize"});
        ButtonDef b;
        b.where = w;
        if (!range(it, w, frames, b.from, b.to)) return;
        auto n = string(it.value("name", json()), w + ".name", "name");
        if (!n) return;
        b.name = *n;
        b.text = it.contains("text") && it["text"].is_string() ? it["text"].get<std::string>() : b.name;
        if (!it.contains("rect")) problem(w, "a button needs a rect");
        // When the rect is absent, the problem above already refuses the content; the fallback
        // only lets the rest of the button be checked.
        b.rect = rect(it.value("rect", json()), w + ".rect", Rect{0, 0, 80, 40});
        if (it.contains("picture") && art) b.picture = art->piece(it["picture"], w + ".picture");
        if (it.contains("place")) {
          const std::string pl = it["place"].is_string() ? it["place"].get<std::string>() : "";
          if (pl == "left") b.pictureLeft = true;
          else if (pl != "above") problem(w + ".place", "place is \"above\" or \"left\"");
        }
        if (it.contains("labelSize")) {
          const json& v = it["labelSize"];
          // The limits are tested on the value as written and the fraction is dropped afterwards:
          // 24.7 becomes 24, while a value just above kMaxLabelPx is refused and not rounded down
          // into range.
          if (!v.is_number() || v.get<double>() < kMinTextPx || v.get<double>() > kMaxLabelPx)
            problem(w + ".labelSize", "labelSize is from 21 to 60 px");
          else b.maxPx = std::floor(v.get<float>());
        }
        c.buttons.push_back(std::move(b));
      });
      forEach(o, "texts", s.where, [&](const json& it, const std::string& w) {
        checkKeys(it, w, {"name", "from", "to", "text", "rect", "size"});
        TextDef t;
        t.where = w;
        if (!range(it, w, frames, t.from, t.to)) return;
        auto n = string(it.value("name", json()), w + ".name", "name");
        if (!n) return;
        t.name = *n;
        // A field may start with no text. Unlike a button, it does not show its name in its place.
        if (it.contains("text") && it["text"].is_string()) t.text = it["text"].get<std::string>();
        if (!it.contains("rect")) problem(w, "a text field needs a rect");
        t.rect = rect(it.value("rect", json()), w + ".rect", Rect{0, 0, 80, 30});
        if (it.contains("size")) {
          if (!it["size"].is_number() || it["size"].get<double>() < kMinTextPx || it["size"].get<double>() > 200)
            problem(w + ".size", "size is a font size from 21 to 200 px");
          else t.size = it["size"].get<float>();
        }
        c.texts.push_back(std::move(t));
      });
      forEach(o, "sounds", s.where, [&](const json& it, const std::string& w) {
        checkKeys(it, w, {"frame", "sound"});
        auto f = frame(it.value("frame", json()), w + ".frame", "frame", frames);
        auto n = string(it.value("sound", json()), w + ".sound", "sound");
        if (!f || !n) return;
        // The cue is added even when its sound is unknown. That cannot reach a caller, since the
        // content is refused either way: by this problem, or by the one of the unread file that
        // lets this problem be dropped.
        if (!content.sounds.count(*n)) notFound(w + ".sound", "no sound named \"" + *n + "\"", *n);
        c.sounds.push_back({*f, *n});
      });
      forEach(o, "actions", s.where, [&](const json& it, const std::string& w) {
        checkKeys(it, w, {"frame", "do", "to"});
        Action a;
        a.where = w;
        auto f = frame(it.value("frame", json()), w + ".frame", "frame", frames);
        auto d = string(it.value("do", json()), w + ".do", "do");
        if (!f || !d) return;
        a.frame = *f;
        if (*d == "stop") a.kind = Action::Kind::Stop;
        else if (*d == "play") a.kind = Action::Kind::Play;
        else if (*d == "gotoAndPlay") a.kind = Action::Kind::GotoAndPlay;
        else if (*d == "gotoAndStop") a.kind = Action::Kind::GotoAndStop;
        else {
          problem(w + ".do", "unknown action \"" + *d + "\" (stop, play, gotoAndPlay or gotoAndStop)");
          return;
        }
        if (a.kind == Action::Kind::GotoAndPlay || a.kind == Action::Kind::GotoAndStop) {
          if (!it.contains("to")) {
            problem(w, "a jump needs \"to\"");
            return;
          }
          // The label may come from a later source: a template's action can jump to a label that
          // only the clip defines. Looking it up at this point would miss it.
          if (it["to"].is_string()) a.label = it["to"].get<std::string>();  // resolved below
          else if (auto t = frame(it["to"], w + ".to", "to", frames)) a.target = *t;
          else return;
        }
        c.actions.push_back(std::move(a));
      });
      // Runs once per source, so the template's tracks stand before the clip's own in the list.
      if (o.contains("art") && art) art->tracks(o["art"], s.where + ".art", frames, c.art);
    }
    // Has to come before actionCycles below, which follows `target` and knows nothing of label
    // names.
    for (auto& a : c.actions) {
      if (!a.label) continue;
      if (auto f = c.label(*a.label)) a.target = *f;
      else problem(a.where + ".to", "no label \"" + *a.label + "\" on " + c.name);
    }
    // Two buttons or fields of one name on one frame could not be told apart by code.
    for (size_t i = 0; i < c.buttons.size(); ++i)
      for (size_t j = i + 1; j < c.buttons.size(); ++j)
        if (c.buttons[i].name == c.buttons[j].name && c.buttons[i].from <= c.buttons[j].to &&
            c.buttons[j].from <= c.buttons[i].to)
          problem(c.buttons[j].where, "button \"" + c.buttons[j].name + "\" overlaps another of the same name");

    // The indexes hold pointers into the clip's actions, sounds and label names, so none of these
    // may be added to or reordered after this call without building the indexes again.
    buildFrameIndexes(c);
    for (auto& p : actionCycles(c)) problems.push_back(std::move(p));
  }

  // Gives `fn` each item that is an object, with a place such as "content/fails.json:
  // templates.FailScreen.captions[2]". Other items are reported and skipped, so `fn` can look
  // fields up at once. An early return inside `fn` drops just that item.
  template <typename Fn>
  void forEach(const json& o, const char* key, const std::string& where, Fn fn) {
    if (!o.contains(key)) return;
    const auto w = where + "." + key;
    if (!o[key].is_array()) {
      problem(w, std::string(key) + " must be an array");
      return;
    }
    for (size_t i = 0; i < o[key].size(); ++i) {
      const auto wi = w + "[" + std::to_string(i) + "]";
      if (!o[key][i].is_object()) problem(wi, "must be an object");
      else fn(o[key][i], wi);
    }
  }
};

}  // namespace

// The first file is the top one, and its include list decides which of the others are read. Bodies
// are collected from all of them before any class is built, since a clip may use a template or
// sound from a later file. Children, containment, the score and the glyphs are checked over the
// finished classes, then the layout. Content is returned only if no step found a problem.
LoadResult loadContentTexts(const std::vector<SourceFile>& files, const std::string& prefix, const ArtFiles* artFiles,
                            ArtTracks tracks) {
  Loader L;
  LoadResult result;
  if (files.empty()) {
    L.problem(prefix, "no content files");
    result.problems = L.problems;
    return result;
  }
  auto content = std::make_unique<Content>();
  // Keeps references to the Content object and to L.problems. Both stay where they are until the
  // art part has been used for the last time, below.
  ArtLoader art(*content, artFiles ? artFiles : &builtInArtFiles(), L.problems);
  L.art = &art;
  const SourceFile& topFile = files.front();
  content->topFile = topFile.name;

  struct Def {
    std::string name, file;
    json body;
  };
  std::vector<Def> clips;
  std::map<std::string, Def, std::less<>> templates;
  std::set<std::string, std::less<>> seenClipNames;
  std::set<std::string> includes;

  // A file and its art part, put back together: the tracks into their clips and templates, the
  // rigs beside them, as they stand in the file the part was cut from.
  // The texts of files (or art parts) that could not be read as JSON objects.
  std::vector<std::string_view> unread;
  auto parse = [&](const SourceFile& f) {
    auto j = L.parse(f);
    // These are views into `files`, not copies; the caller's vector outlives them.
    if (!j) unread.push_back(f.text);
    // The parsed file is returned without its art if it has none or if the tracks are not wanted.
    if (!j || f.art.empty() || tracks == ArtTracks::Left) return j;
    // Wrapped as a file of the same name, so the art part passes the same size, nesting and syntax
    // checks and its problems name the file it belongs to.
    auto art = L.parse(SourceFile{f.name, f.art, {}});
    if (!art) unread.push_back(f.art);
    if (!art) return j;
    for (const char* section : {"clips", "templates"}) {
      if (!art->contains(section)) continue;
      // The tracks are moved, not copied. Indexing creates a section or member that the file
      // lacks, so an entry found only in the art part still appears in the result.
      for (auto m = (*art)[section].begin(); m != (*art)[section].end(); ++m)
        (*j)[section][m.key()]["art"] = std::move(m.value());
    }
    if (art->contains("rigs")) (*j)["rigs"] = std::move((*art)["rigs"]);
    return j;
  };
  auto top = parse(topFile);
  // When the top file cannot be read, the include list stays empty and no other file is parsed.
  if (top) {
    const auto& t = *top;
    L.checkKeys(t, topFile.name, {"frameRate", "stage", "root", "include", "templates", "clips", "sounds", "rigs", "score"});
    // The rate is set before collect runs, because reading a sound takes it as an input.
    if (auto r = L.integer(t.value("frameRate", json()), topFile.name + ": frameRate", "frameRate")) {
      if (*r < 1 || *r > 240) L.problem(topFile.name + ": frameRate", "frameRate must be 1 to 240");
      else content->frameRate = *r;
    }
    const json stage = t.value("stage", json());
    // The order matters: the object and both number types are confirmed before `get` is called,
    // which would throw on a value of another type.
    if (!stage.is_object() || !stage.value("width", json()).is_number() || !stage.value("height", json()).is_number() ||
        stage["width"].get<float>() <= 0 || stage["height"].get<float>() <= 0) {
      L.problem(topFile.name + ": stage", "stage must be {\"width\": w, \"height\": h}");
    } else {
      content->width = stage["width"].get<float>();
      content->height = stage["height"].get<float>();
    }
    if (auto r = L.string(t.value("root", json()), topFile.name + ": root", "root")) content->rootName = *r;
    if (t.contains("include")) {
      if (!t["include"].is_array()) L.problem(topFile.name + ": include", "include must be an array of file names");
      else
        for (const auto& i : t["include"])
          if (i.is_string()) includes.insert(i.get<std::string>());
          else L.problem(topFile.name + ": include", "include must be an array of file names");
    }
  }

  // Filled while the files are collected and handed to resolveScore once the classes are built.
  std::vector<json> scoreBounds;
  // A file's clip and template bodies are moved out of its tree, not copied: the rest of the tree
  // goes with the file, and each clip's body goes as soon as its class is built.
  auto collect = [&](const SourceFile& f, json& j) {
    if (j.contains("score")) readScore(j["score"], f.name + ": score", content->score, scoreBounds, L.problems);
    for (const char* section : {"templates", "clips", "sounds", "rigs"}) {
      if (!j.contains(section)) continue;
      json& members = j[section];
      if (!members.is_object()) {
        L.problem(f.name + ": " + section, std::string(section) + " must be an object");
        continue;
      }
      for (auto member = members.begin(); member != members.end(); ++member) {
        const std::string& name = member.key();
        json& body = member.value();
        const auto w = f.name + ": " + section + "." + name;
        if (!body.is_object()) {
          L.problem(w, "must be an object");
          continue;
        }
        if (std::string(section) == "rigs") {
          // Rigs are read at once, while clip bodies wait. So every rig is known before the first
          // clip's tracks are read, whichever file or order they came in.
          art.rig(name, body, w);
        } else if (std::string(section) == "templates") {
          // The first definition stays and the second is only reported; clips and sounds below do
          // the same.
          if (templates.count(name)) L.problem(w, "template \"" + name + "\" is defined twice");
          else templates.emplace(name, Def{name, f.name, std::move(body)});
        } else if (std::string(section) == "clips") {
          if (!seenClipNames.insert(name).second) L.problem(w, "clip \"" + name + "\" is defined twice");
          else clips.push_back(Def{name, f.name, std::move(body)});
        } else {
          SoundDef s;
          s.name = name;
          // A length below 1 is raised to 1 without a problem.
          if (auto n = L.integer(body.value("frames", json()), w + ".frames", "frames")) s.frames = std::max(1, *n);
          s.loop = L.flag(body, "loop", w);
          readSound(body, w, content->frameRate, s, L.problems);
          if (content->sounds.count(name)) L.problem(w, "sound \"" + name + "\" is defined twice");
          else content->sounds.emplace(name, std::move(s));
        }
      }
    }
  };
  if (top) collect(topFile, *top);
  std::set<std::string> found;
  for (size_t i = 1; i < files.size(); ++i) {
    // "content/fails.json" gives "fails.json". For a name without a slash, rfind returns npos and
    // adding 1 wraps to 0, so the whole name is kept.
    const auto base = files[i].name.substr(files[i].name.rfind('/') + 1);
    if (!includes.count(base)) continue;
    // Noted before parsing, so a file that is present but broken gets its own problem and is not
    // also called missing.
    found.insert(base);
    if (auto j = parse(files[i])) collect(files[i], *j);
  }
  for (const auto& inc : includes)
    if (!found.count(inc)) L.problem(topFile.name + ": include", "cannot read included file \"" + inc + "\"");

  // Sounds are collected from every file before the clips that cue them are built.
  for (auto& d : clips) {
    auto cls = std::make_unique<ClipClass>();
    cls->name = d.name;
    cls->file = d.file;
    // Equals the class's place in `classes`, as it is taken just before the class is appended.
    cls->index = content->classes.size();
    std::vector<Source> sources;
    const auto where = d.file + ": clips." + d.name;
    if (d.body.contains("template")) {
      auto tn = L.string(d.body["template"], where + ".template", "template");
      auto it = tn ? templates.find(*tn) : templates.end();
      if (tn && it == templates.end()) L.notFound(where + ".template", "no template named \"" + *tn + "\"", *tn);
      if (it != templates.end()) {
        // The outer template is reported but not followed, so a clip has two sources at most.
        if (it->second.body.contains("template"))
          L.problem(it->second.file + ": templates." + it->first, "a template cannot use another template");
        // The template's body stays in the map, since other clips may use the same one.
        sources.push_back({&it->second.body, it->second.file + ": templates." + it->first});
      }
    }
    // Last, so that its scalars replace the template's.
    sources.push_back({&d.body, where});
    L.buildClass(*cls, sources, *content);
    // Only after buildClass, which reads this body through `sources`.
    d.body = json();
    // The plain pointer is taken before the class is moved into the list. The move changes only
    // the owner, so the pointer stays good.
    content->byName.emplace(cls->name, cls.get());
    content->classes.push_back(std::move(cls));
  }

  for (auto& cls : content->classes) {
    // A separate pass, because a clip may place a class that stands later in the list, or itself.
    for (auto& p : cls->children) {
      p.cls = content->find(p.className);
      if (!p.cls) L.notFound(p.where + ".class", "no clip class \"" + p.className + "\"", p.className);
    }
  }
  // A class that contains itself, directly or through others, would be created without end.
  std::map<const ClipClass*, int> state;  // 1 visiting, 2 done
  // A depth-first walk: meeting a class still marked 1 closes a loop. If A holds B and B holds A,
  // the walk marks A, then B, finds A still at 1 and reports B's placement of A. A class reached
  // by two separate paths is at 2 by the second time and is not walked again.
  std::function<void(const ClipClass*)> visit = [&](const ClipClass* c) {
    state[c] = 1;
    for (const auto& p : c->children) {
      if (!p.cls) continue;
      if (state[p.cls] == 1) L.problem(p.where, "clip " + p.cls->name + " contains itself");
      else if (state[p.cls] == 0) visit(p.cls);
    }
    state[c] = 2;
  };
  for (auto& cls : content->classes)
    if (state[cls.get()] == 0) visit(cls.get());

  resolveScore(*content, scoreBounds, L.problems);
  // Without a readable top file the root is unknown for that reason alone, so it is not reported
  // on top.
  if (top && !content->rootName.empty() && !content->find(content->rootName))
    L.notFound(topFile.name + ": root", "no clip class \"" + content->rootName + "\" for the root", content->rootName);

  checkGlyphs(*content, L.problems);
  // Laid out only when everything before it passed, so layout never sees a class with an
  // unresolved child or a bad rect. It may add problems of its own, and those refuse the content
  // as well.
  if (L.problems.empty()) art.layout();
  // With the tracks left out or a file unread, pieces named there would wrongly be listed as
  // unused.
  if (tracks == ArtTracks::Read && unread.empty()) result.warnings = art.unused();
  // A name that a file which could not be read spells out may well be defined there: not finding
  // it is that file's fault, already reported, and a list of its follow-ons would bury it.
  // Names no such file mentions stay problems of their own.
  auto followOn = [&](const Problem& p) {
    if (p.missing.empty()) return false;
    // The quotes make it a match of the whole name: a missing "Fail" is not found inside
    // "FailScreen".
    const std::string quoted = "\"" + p.missing + "\"";
    for (std::string_view text : unread)
      if (text.find(quoted) != std::string_view::npos) return true;
    return false;
  };
  // This cannot empty the list: each unread file left a problem without a missing name, and those
  // are kept. The content is therefore still refused.
  if (!unread.empty()) std::erase_if(L.problems, followOn);
  result.problems = std::move(L.problems);
  // All or nothing: with any problem left the content stays null. The warnings are returned in
  // both cases.
  if (result.problems.empty()) result.content = std::move(content);
  return result;
}

// Lists the names now and reads a piece only when `read` is called. The error-code forms of the
// calls are used, so a missing art folder gives an empty list and no exception.
ArtFiles artFilesIn(const std::filesystem::path& contentDir) {
  namespace fs = std::filesystem;
  ArtFiles a;
  const fs::path dir = contentDir / "art";
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(dir, ec);
  // Plain files found walking the folder (no links) are read straight; any other name is first
  // followed to where it leads.
  auto plain = std::make_shared<std::set<std::string, std::less<>>>();
  if (fs::is_directory(dir, ec))
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // This test follows links, so a link to an SVG file is listed too. It is left out of `plain`
      // by the next check, which looks at the link itself.
      if (!it->is_regular_file(ec) || it->path().extension() != ".svg") continue;
      std::string name = it->path().lexically_relative(dir).generic_string();
      if (it->symlink_status(ec).type() == fs::file_type::regular) plain->insert(name);
      a.all.push_back(std::move(name));
    }
  // A directory walk has no fixed order; sorting gives the same list on each machine.
  std::sort(a.all.begin(), a.all.end());
  a.read = [base, plain](const std::string& file, size_t limit) -> std::optional<std::string> {
    std::error_code e;
    fs::path p = base / file;
    if (!plain->count(file)) {
      // Follows links and works out any ".." in the name, so the comparison with `base` is made on
      // where the path really leads.
      p = fs::weakly_canonical(p, e);
      if (e) return std::nullopt;
      // Only a plain file inside the art folder: no links out of it, no devices or pipes.
      const auto rel = p.lexically_relative(base);
      if (rel.empty() || rel.native().rfind("..", 0) == 0 || !fs::is_regular_file(p, e)) return std::nullopt;
    }
    // Sized to the file (within the limit), so a piece keeps no room it never uses.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | (plain->count(file) ? O_NOFOLLOW : 0));
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    // Asked of the open descriptor and not the path, so the file checked is the file read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      // A file of 5000 bytes with a limit of 4096 gives its first 4096 bytes, with no sign that it
      // was cut.
      std::string bytes(std::min<size_t>(static_cast<size_t>(st.st_size), limit), '\0');
      size_t got = 0;
      // One read may return fewer bytes than asked for, so it repeats until the buffer is full. An
      // end of file or an error stops it early, and the resize below drops the part that was not
      // filled.
      while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      bytes.resize(got);
      out = std::move(bytes);
    }
    ::close(fd);
    return out;
  };
  return a;
}

// Reads the top file and the files it includes, then leaves parsing and checking to
// loadContentTexts. The top file is parsed here only for its include names. If it is not valid
// JSON, no includes are read and loadContentTexts reports the fault with its place.
LoadResult loadContentFile(const std::filesystem::path& topFile) {
  std::vector<SourceFile> files;
  std::vector<Problem> problems;
  size_t total = 0;
  auto read = [&](const std::filesystem::path& p) -> std::optional<std::string> {
    FileRead r = readContentFile(p);
    if (!r.text) {
      // readContentFile leaves the message empty for a file that does not exist. A missing include
      // is then reported by loadContentTexts, which knows the list that names it; a missing top
      // file gets its message below.
      if (!r.problem.empty()) problems.push_back({p.string(), r.problem});
      return std::nullopt;
    }
    total += r.text->size();
    return std::move(r.text);
  };
  auto topText = read(topFile);
  if (!topText) return LoadResult{nullptr, problems.empty() ? std::vector<Problem>{{topFile.string(), "cannot read the file"}} : problems, {}};
  // First in the list, as loadContentTexts takes the front for the top file.
  files.push_back({topFile.string(), *topText});
  // Include names are read from the top file itself; unreadable includes are reported there.
  json t = nestingPastLimit(*topText) ? json() : json::parse(*topText, nullptr, false);
  if (t.is_object() && t.contains("include") && t["include"].is_array())
    for (const auto& i : t["include"])
      if (i.is_string() && i.get<std::string>().find('/') == std::string::npos) {
        const auto p = topFile.parent_path() / i.get<std::string>();
        // A name with a slash is not opened, so only files beside the top file are read. The name
        // stays in the include list and is reported later as one that could not be read.
        if (auto text = read(p)) files.push_back({p.string(), *text});
      }
  // The limit of one file does not cover this: five files of 3.5 MiB each pass alone but hold 17.5
  // MiB together.
  if (total > kMaxContentBytes)
    problems.push_back({topFile.string(), "the content's files hold more than " + std::to_string(kMaxContentBytes) +
                                              " bytes together"});
  if (!problems.empty()) return LoadResult{nullptr, problems, {}};
  const ArtFiles art = artFilesIn(topFile.parent_path());
  return loadContentTexts(files, topFile.string(), &art);
}
// Built on the first call and shared by all later ones; the language makes that first call build
// it once even with several threads.
const ArtFiles& builtInArtFiles() {
  static const ArtFiles art = [] {
    ArtFiles a;
    auto pieces = std::make_shared<std::map<std::string, std::string_view, std::less<>>>();
    // "art/" is cut off, so "art/hen.svg" is stored as "hen.svg", relative to the art folder just
    // as artFilesIn names its files. The map holds views, and text is copied only when a piece is
    // read.
    for (const auto& f : embeddedContent())
      if (f.name.starts_with("art/")) pieces->emplace(f.name.substr(4), f.text);
    a.headersOnly = embeddedArtHeadersOnly();
    a.read = [pieces](const std::string& file, size_t limit) -> std::optional<std::string> {
      auto it = pieces->find(file);
      if (it == pieces->end()) return std::nullopt;
      return std::string(it->second.substr(0, limit));
    };
    // The map is ordered by name, so this list comes out sorted, as the one from a folder does.
    for (const auto& [name, text] : *pieces) a.all.push_back(name);
    return a;
  }();
  return art;
}

LoadResult loadBuiltInSources(ArtTracks tracks) {
  std::vector<SourceFile> files;
  for (const auto& f : embeddedContent()) {
    // Pieces are not content files to parse; they are reached through builtInArtFiles.
    if (f.name.starts_with("art/")) continue;
    SourceFile s{"content/" + std::string(f.name), std::string(f.text),
                 tracks == ArtTracks::Read ? std::string(f.art) : std::string()};
    // Moved to the front wherever it stands, because loadContentTexts reads the include list from
    // the first file. The others keep their order behind it.
    if (f.name == "game.json") files.insert(files.begin(), std::move(s));
    else files.push_back(std::move(s));
  }
  return loadContentTexts(files, "content", &builtInArtFiles(), tracks);
}

}  // namespace corv

// Reads the art of the content: rigs, tracks and keys, pieces (each file read and checked once),
// and lays out captions and button rows by the rules of content/FORMAT.md.
#include "platform/content_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "platform/svg_check.h"

namespace corv {
namespace {

using json = nlohmann::json;


// A path passes only if it is relative, has at least one character before ".svg", and is made of
// ASCII letters, digits and - _ . / alone. "rigs/arm.svg" passes; "/arm.svg", ".svg", "a//b.svg"
// and "../arm.svg" do not. The size test comes before the compare because `p.size() - 4` would
// wrap around on a shorter string.
bool safeArtPath(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.size() < 5 || p.compare(p.size() - 4, 4, ".svg") != 0) return false;
  if (p.find("..") != std::string::npos || p.find('\\') != std::string::npos || p.find("//") != std::string::npos)
    return false;
  // The ranges are spelled out instead of using isalnum, so the answer does not depend on the
  // locale and bytes of non-ASCII letters are refused.
  return std::all_of(p.begin(), p.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '/' || c == '.';
  });
}

std::optional<Ease> easeNamed(const std::string& s) {
  if (s == "linear") return Ease::Linear;
  if (s == "in") return Ease::In;
  if (s == "out") return Ease::Out;
  if (s == "inout") return Ease::InOut;
  if (s == "hold") return Ease::Hold;
  return std::nullopt;
}

// An unknown field is reported but stops nothing: the callers go on and read the fields they know,
// so one load can list several faults.
void checkKeys(const json& o, const std::string& where, std::initializer_list<std::string_view> allowed,
               std::vector<Problem>& problems) {
  for (const auto& item : o.items()) {
    // A name, not a structured binding: clang 14 (emscripten's) cannot capture those.
    const std::string& k = item.key();
    if (std::none_of(allowed.begin(), allowed.end(), [&](std::string_view a) { return k == a; }))
      problems.push_back({where, "unknown field \"" + k + "\""});
  }
}

}  // namespace

// The place comes in up to four pieces and is joined only when there is a fault to report, so a
// good number costs no string building. On nullopt the problem is already recorded, and callers
// simply keep the value they had.
std::optional<float> ArtLoader::number(const json& v, std::string_view where, std::string_view a, std::string_view b,
                                       std::string_view c) {
  auto place = [&] { return std::string(where).append(a).append(b).append(c); };
  if (!v.is_number()) {
    problem(place(), "must be a number");
    return std::nullopt;
  }
  // The range is tested on the double, before narrowing to float; both ends, -1000000 and 1000000,
  // are allowed.
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e6) {
    problem(place(), "must be a number between -1000000 and 1000000");
    return std::nullopt;
  }
  return static_cast<float>(d);
}

// Returns a pointer owned by content_.pieces, or null once a problem has been recorded for the
// file. Each file with an acceptable path is read and checked at its first mention, and later
// mentions get the stored answer from pieceByFile.
const ArtPiece* ArtLoader::piece(const json& v, const std::string& where) {
  if (!v.is_string()) {
    problem(where, "a piece is the path of an SVG file below content/art/");
    return nullptr;
  }
  const std::string file = v.get<std::string>();
  if (!safeArtPath(file)) {
    problem(where, "art/" + file + ": a piece is a path to an .svg file below content/art/ (letters, digits, - _ . /)");
    return nullptr;
  }
  // The stored answer may be null: a file that was missing or faulty gives null again here without
  // a second report. A malformed path never gets this far, so it is reported at each mention.
  if (auto it = content_.pieceByFile.find(file); it != content_.pieceByFile.end()) return it->second;
  std::optional<std::string> bytes = files_ && files_->read ? files_->read(file, kMaxPieceBytes + 1) : std::nullopt;
  if (!bytes) {
    problem(where, "art/" + file + ": no such file in content/art/");
    content_.pieceByFile.emplace(file, nullptr);
    return nullptr;
  }
  SvgCheck check;
  // files_ can be used without a test from here on, since `bytes` holds a value only if files_ was
  // there to read it.
  if (files_->headersOnly) {
    // Only the header is checked in this mode; the closing tag is added so that the checker gets a
    // root element that ends. The piece then keeps its size but no drawing, as its svg stays
    // empty.
    const std::string closed = std::string(svgHeader(*bytes)) + "</svg>";
    check = checkSvg(closed);
  } else {
    check = checkSvg(*bytes);
  }
  for (const auto& f : check.faults) problem(where, "art/" + file + ": " + f);
  if (!check.faults.empty()) {
    content_.pieceByFile.emplace(file, nullptr);
    return nullptr;
  }
  auto p = std::make_unique<ArtPiece>();
  p->file = file;
  if (!files_->headersOnly) p->svg = std::move(*bytes);
  p->width = check.width;
  p->height = check.height;
  // Taken before the push, so the index is the piece's own position in content_.pieces.
  p->index = static_cast<uint32_t>(content_.pieces.size());
  // The plain pointer is taken before ownership moves into the vector. It stays good when the
  // vector grows, because only the unique_ptrs move and not the pieces they own.
  const ArtPiece* raw = p.get();
  content_.pieces.push_back(std::move(p));
  content_.pieceByFile.emplace(file, raw);
  return raw;
}

// Reads one track and, by recursion, its parts. False means the track cannot be used and the
// caller drops it; lesser faults are recorded while the track keeps its earlier values and the
// result is true. With `defining` set, the track is a part of that rig, and its name and swap
// names are added to the rig along the way.
bool ArtLoader::track(const json& o, const std::string& where, int32_t frames, ArtTrack& t, const Rig* inRig,
                      Rig* defining) {
  if (!o.is_object()) {
    problem(where, "a track must be an object");
    return false;
  }
  checkKeys(o, where,
            {"piece", "parts", "rig", "from", "to", "size", "pivot", "x", "y", "scale", "rot", "alpha", "flip", "keys",
             "loop", "step", "name", "swaps", "pose", "face"},
            problems_);
  t.where = where;
  // The bools add up as 0 or 1. A piece may carry parts and still counts once (1 + 0 + 0), parts
  // alone make a group (0 + 0 + 1), and a rig with parts gives 2 and is refused.
  const int kinds = o.contains("piece") + o.contains("rig") + (o.contains("parts") && !o.contains("piece"));
  if (kinds != 1) {
    problem(where, "a track is one of \"piece\", \"parts\" or \"rig\"");
    return false;
  }
  // Frames of the clip it is shown on.
  auto frameOf = [&](const char* key, int32_t fallback) -> std::optional<int32_t> {
    if (!o.contains(key)) return fallback;
    const json& v = o[key];
    if (v.is_string() && v.get<std::string>() == "end") return frames;
    if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > frames) {
      problem(where + "." + key, "must be a frame from 1 to " + std::to_string(frames) + " or \"end\"");
      return std::nullopt;
    }
    return static_cast<int32_t>(v.get<int64_t>());
  };
  // A rig is defined apart from any clip, so its parts have no frames to span and both ends are
  // set to 1.
  if (!defining) {
    auto f = frameOf("from", 1);
    auto e = frameOf("to", frames);
    if (!f || !e) return false;
    if (*f > *e) {
      problem(where, "from is after to");
      return false;
    }
    t.from = Frame{*f};
    t.to = Frame{*e};
  } else {
    t.from = Frame{1};
    t.to = Frame{1};
  }
  if (o.contains("piece")) {
    t.kind = ArtTrack::Kind::Piece;
    // A null piece has its problem recorded by piece(), so nothing is added here.
    t.piece = piece(o["piece"], where);
    if (!t.piece) return false;
    // The drawing's own size is the default; a "size" field read further down replaces it.
    t.w = t.piece->width;
    t.h = t.piece->height;
  } else if (o.contains("rig")) {
    t.kind = ArtTrack::Kind::Rig;
    // `defining` is handed down to nested parts, so a rig is also refused deep inside a group of
    // another rig.
    if (defining || inRig) {
      problem(where + ".rig", "a rig cannot be placed inside a rig");
      return false;
    }
    const std::string name = o["rig"].is_string() ? o["rig"].get<std::string>() : "";
    // The rig must be in content_.rigs by now, because the name is resolved at once and not later.
    // A value that is not a string is looked up as the empty name.
    auto it = content_.rigs.find(name);
    if (it == content_.rigs.end()) {
      problems_.push_back({where + ".rig", "no rig named \"" + name + "\"", name});
      return false;
    }
    t.rig = it->second.get();
  } else {
    t.kind = ArtTrack::Kind::Group;
  }
  // Both entries must be numbers before either is stored. One that is out of range leaves its
  // default in place while the other is still taken.
  auto pair = [&](const char* key, float& a, float& b) {
    if (!o.contains(key)) return;
    const json& v = o[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      problem(where + "." + key, std::string(key) + " must be [a, b]");
      return;
    }
    if (auto x = number(v[0], where, ".", key)) a = *x;
    if (auto y = number(v[1], where, ".", key)) b = *y;
  };
  pair("size", t.w, t.h);
  if (t.kind == ArtTrack::Kind::Piece && (t.w <= 0 || t.h <= 0)) problem(where + ".size", "a piece needs a positive size");
  pair("pivot", t.px, t.py);

  // The values a key or the track itself gives, over `into`.
  auto values = [&](const json& k, const std::string& w, ArtPose& into) {
    if (k.contains("x")) if (auto v = number(k["x"], w, ".x")) into.x = *v;
    if (k.contains("y")) if (auto v = number(k["y"], w, ".y")) into.y = *v;
    if (k.contains("rot")) if (auto v = number(k["rot"], w, ".rot")) into.rot = *v;
    if (k.contains("alpha")) {
      if (auto v = number(k["alpha"], w, ".alpha")) {
        if (*v < 0 || *v > 1) problem(w + ".alpha", "alpha is from 0 to 1");
        into.alpha = std::clamp(*v, 0.f, 1.f);
      }
    }
    if (k.contains("scale")) {
      const json& s = k["scale"];
      if (s.is_number()) {
        // One number scales both axes alike; the pair form sets each on its own.
        if (auto v = number(s, w, ".scale")) into.sx = into.sy = *v;
      } else if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number()) {
        if (auto v = number(s[0], w, ".scale")) into.sx = *v;
        if (auto v = number(s[1], w, ".scale")) into.sy = *v;
      } else {
        problem(w + ".scale", "scale is a number or [sx, sy]");
      }
    }
    if (k.contains("flip")) {
      if (!k["flip"].is_boolean()) problem(w + ".flip", "flip is true or false");
      else into.flip = k["flip"].get<bool>();
    }
  };
  // These values become the starting point of the first key, so they must be read before the keys.
  values(o, where, t.base);

  // Must be settled before the keys are read: a loop above 0 switches them from clip frames to
  // ticks.
  if (o.contains("loop")) {
    if (!o["loop"].is_number_integer() || o["loop"].get<int64_t>() < 1 || o["loop"].get<int64_t>() > 100000)
      problem(where + ".loop", "loop is a number of ticks from 1 to 100000");
    else t.loop = static_cast<int32_t>(o["loop"].get<int64_t>());
  }
  if (o.contains("step")) {
    if (!o["step"].is_number_integer() || o["step"].get<int64_t>() < 1 || o["step"].get<int64_t>() > 100)
      problem(where + ".step", "step is a whole number from 1 to 100");
    else t.step = static_cast<int32_t>(o["step"].get<int64_t>());
  }
  if (o.contains("name")) {
    if (!o["name"].is_string()) problem(where + ".name", "a name is a string");
    else t.name = o["name"].get<std::string>();
  }
  // The part is registered before its nested parts are read, so a group comes ahead of its members
  // in partNames. Every return of false lies above this point, so a refused part takes no index.
  if (defining) {
    if (t.name.empty()) problem(where, "a rig's part needs a name");
    for (const auto& n : defining->partNames)
      if (n == t.name && !t.name.empty()) problem(where + ".name", "part \"" + t.name + "\" is named twice");
    // Poses and faces keep one entry per name in this order, so the index links a part to its
    // entry in each of them.
    t.partIndex = static_cast<int16_t>(defining->partNames.size());
    defining->partNames.push_back(t.name);
    if (o.contains("swaps")) {
      if (!o["swaps"].is_object()) problem(where + ".swaps", "swaps is an object of names to pieces");
      else
        for (const auto& [sn, sv] : o["swaps"].items()) {
          // Swap names are numbered once for the whole rig, and each part's `swaps` is indexed by
          // that number. If one part brings "open" (0) and "shut" (1), a later part with only
          // "shut" gets two slots, the first of them null.
          auto at = std::find(defining->swapNames.begin(), defining->swapNames.end(), sn);
          // Computed before the push_back, which may invalidate `at`. For a new name, `at` is the
          // end, so the result is the old size, which is just the index the name is about to get.
          const size_t idx = static_cast<size_t>(at - defining->swapNames.begin());
          if (at == defining->swapNames.end()) defining->swapNames.push_back(sn);
          if (t.swaps.size() <= idx) t.swaps.resize(idx + 1, nullptr);
          t.swaps[idx] = piece(sv, where + ".swaps." + sn);
        }
    }
    if (o.contains("keys") && t.loop == 0) problem(where + ".keys", "a rig's part moves on its own only in a loop");
  } else if (o.contains("swaps")) {
    problem(where + ".swaps", "only a rig's parts have swaps");
  }

  // Keys.
  const Rig* rig = t.rig;
  // -1 means none was given. Both variables live outside the key loop, so a pose or face set on
  // the track or on one key holds for the keys after it until another is named.
  int16_t pose = -1, face = -1;
  auto poseField = [&](const json& k, const std::string& w, int16_t& into) {
    if (!k.contains("pose")) return;
    if (!rig) { problem(w + ".pose", "only a rig has poses"); return; }
    // A value that is not a string takes the same path as an unknown name, so both get one message
    // showing the value as written.
    const int16_t i = k["pose"].is_string() ? rig->pose(k["pose"].get<std::string>()) : int16_t(-1);
    if (i < 0) problem(w + ".pose", "rig " + rig->name + " has no pose " + k["pose"].dump());
    else into = i;
  };
  auto faceField = [&](const json& k, const std::string& w, int16_t& into) {
    if (!k.contains("face")) return;
    if (!rig) { problem(w + ".face", "only a rig has faces"); return; }
    const int16_t i = k["face"].is_string() ? rig->face(k["face"].get<std::string>()) : int16_t(-1);
    if (i < 0) problem(w + ".face", "rig " + rig->name + " has no face " + k["face"].dump());
    else into = i;
  };
  poseField(o, where, pose);
  faceField(o, where, face);
  if (o.contains("keys")) {
    const json& ks = o["keys"];
    if (!ks.is_array()) {
      problem(where + ".keys", "keys must be an array");
    } else {
      // Keys build on each other: each begins with the values of the last accepted one. From a
      // base of x 0 and alpha 1, a key {x: 50} followed by {alpha: 0.5} ends at x 50 and alpha
      // 0.5.
      ArtPose prev = t.base;
      for (size_t i = 0; i < ks.size(); ++i) {
        const std::string w = where + ".keys[" + std::to_string(i) + "]";
        const json& k = ks[i];
        if (!k.is_object()) {
          problem(w, "a key must be an object");
          continue;
        }
        checkKeys(k, w, {"frame", "tick", "x", "y", "scale", "rot", "alpha", "flip", "ease", "pose", "face", "swap"},
                  problems_);
        ArtKey key;
        const char* clock = t.loop > 0 ? "tick" : "frame";
        // Ticks count from 0 and the last is loop - 1, since tick `loop` would be the start of the
        // next turn: a loop of 60 takes 0 to 59. Frames run from 1 to the clip's length.
        const int64_t lo = t.loop > 0 ? 0 : 1, hi = t.loop > 0 ? t.loop - 1 : frames;
        if (!k.contains(clock) || !k[clock].is_number_integer() || k[clock].get<int64_t>() < lo ||
            k[clock].get<int64_t>() > hi) {
          problem(w, std::string("a key needs \"") + clock + "\" from " + std::to_string(lo) + " to " + std::to_string(hi));
          continue;
        }
        key.at = static_cast<int32_t>(k[clock].get<int64_t>());
        // Times must strictly rise, compared with the last key that was accepted. A refused key is
        // skipped before its values, pose or face are read, so it changes nothing for the keys
        // after it.
        if (!t.keys.empty() && key.at <= t.keys.back().at) {
          problem(w, std::string("keys must be in order of ") + clock + ", each at its own");
          continue;
        }
        key.v = prev;
        values(k, w, key.v);
        // Unlike the values, the ease is not carried over: a key without one keeps the default of
        // a fresh ArtKey.
        if (k.contains("ease")) {
          auto e = k["ease"].is_string() ? easeNamed(k["ease"].get<std::string>()) : std::nullopt;
          if (!e) problem(w + ".ease", "ease is linear, in, out, inout or hold");
          else key.ease = *e;
        }
        poseField(k, w, pose);
        faceField(k, w, face);
        key.pose = pose;
        key.face = face;
        // A rig's part has no faces, so its key uses the `face` field for the index of a swap
        // instead. It is set afresh on each key: one without "swap" gets -1 and does not take over
        // the last key's swap.
        if (k.contains("swap")) {
          if (!defining) {
            problem(w + ".swap", "only a rig's parts swap their picture");
          } else {
            const std::string sn = k["swap"].is_string() ? k["swap"].get<std::string>() : "";
            auto at = std::find(defining->swapNames.begin(), defining->swapNames.end(), sn);
            const size_t idx = static_cast<size_t>(at - defining->swapNames.begin());
            // Another part may have brought the name into the rig, so being listed is not enough:
            // this part must have its own piece at that index. The bound is tested before the slot
            // is read, and a piece that failed to load counts as missing.
            if (at == defining->swapNames.end() || idx >= t.swaps.size() || !t.swaps[idx])
              problem(w + ".swap", "part " + t.name + " has no swap \"" + sn + "\"");
            else key.face = static_cast<int16_t>(idx);
          }
        } else if (defining) {
          key.face = -1;
        }
        prev = key.v;
        t.keys.push_back(key);
      }
    }
  } else if (rig && (pose >= 0 || face >= 0)) {
    // A rig placed in one pose: one key carries it.
    ArtKey key;
    // Set at the first moment of the track's clock: tick 0 in a loop, otherwise its first frame.
    key.at = t.loop > 0 ? 0 : t.from.value;
    key.v = t.base;
    key.pose = pose;
    key.face = face;
    t.keys.push_back(key);
  }

  if (o.contains("parts") && t.kind != ArtTrack::Kind::Rig) {
    const json& ps = o["parts"];
    if (!ps.is_array()) {
      problem(where + ".parts", "parts must be an array of tracks");
    } else {
      for (size_t i = 0; i < ps.size(); ++i) {
        ArtTrack p;
        // A part that cannot be used is left out, and the group is kept with the others.
        if (track(ps[i], where + ".parts[" + std::to_string(i) + "]", frames, p, inRig, defining)) {
          // Parts live on their group's frames.
          if (!defining && (p.from < t.from || t.to < p.to)) {
            p.from = std::max(p.from, t.from);
            p.to = std::min(p.to, t.to);
          }
          t.parts.push_back(std::move(p));
        }
      }
    }
  }
  return true;
}

// The order matters: parts fill partNames and swapNames, and poses and faces are then resolved
// against those lists. If a name is used twice, the first definition stands.
void ArtLoader::rig(const std::string& name, const json& body, const std::string& where) {
  if (content_.rigs.count(name)) {
    problem(where, "rig \"" + name + "\" is defined twice");
    return;
  }
  checkKeys(body, where, {"parts", "poses", "faces"}, problems_);
  auto r = std::make_unique<Rig>();
  r->name = name;
  r->where = where;
  if (!body.contains("parts") || !body["parts"].is_array()) {
    problem(where + ".parts", "a rig needs parts");
  } else {
    for (size_t i = 0; i < body["parts"].size(); ++i) {
      ArtTrack p;
      // The frame count is 1 because the parts have no clip; `r` is passed as the rig being
      // defined so that they register themselves in it.
      if (track(body["parts"][i], where + ".parts[" + std::to_string(i) + "]", 1, p, nullptr, r.get()))
        r->parts.push_back(std::move(p));
    }
  }
  auto partIndex = [&](const std::string& n) -> int {
    auto it = std::find(r->partNames.begin(), r->partNames.end(), n);
    return it == r->partNames.end() ? -1 : static_cast<int>(it - r->partNames.begin());
  };
  if (body.contains("poses")) {
    if (!body["poses"].is_object()) problem(where + ".poses", "poses is an object of names to part rotations");
    else
      for (const auto& [pn, pv] : body["poses"].items()) {
        const std::string w = where + ".poses." + pn;
        RigPose pose;
        pose.name = pn;
        // One entry per part, in partNames order, so a part the pose does not mention keeps the
        // default offset.
        pose.parts.resize(r->partNames.size());
        if (!pv.is_object()) {
          problem(w, "a pose is an object of parts to degrees");
        } else {
          for (const auto& [part, v] : pv.items()) {
            const int i = partIndex(part);
            if (i < 0) { problem(w + "." + part, "rig " + name + " has no part \"" + part + "\""); continue; }
            auto& off = pose.parts[static_cast<size_t>(i)];
            // A bare number is short for {rot: number}; the object form can also shift the part by
            // dx and dy.
            if (v.is_number()) {
              if (auto d = number(v, w, ".", part)) off.rot = *d;
            } else if (v.is_object()) {
              checkKeys(v, w + "." + part, {"rot", "dx", "dy"}, problems_);
              if (v.contains("rot")) if (auto d = number(v["rot"], w, ".", part, ".rot")) off.rot = *d;
              if (v.contains("dx")) if (auto d = number(v["dx"], w, ".", part, ".dx")) off.dx = *d;
              if (v.contains("dy")) if (auto d = number(v["dy"], w, ".", part, ".dy")) off.dy = *d;
            } else {
              problem(w + "." + part, "a part's pose is degrees or {rot, dx, dy}");
            }
          }
        }
        // Stored even when some entries were faulty, so tracks that name the pose still find it
        // and do not add reports of their own.
        r->poses.push_back(std::move(pose));
      }
  }
  if (body.contains("faces")) {
    if (!body["faces"].is_object()) problem(where + ".faces", "faces is an object of names to part swaps");
    else
      for (const auto& [fn, fv] : body["faces"].items()) {
        const std::string w = where + ".faces." + fn;
        RigFace face;
        face.name = fn;
        // -1 marks a part this face leaves without a swap; the other values are indexes into the
        // rig's swapNames.
        face.swaps.assign(r->partNames.size(), -1);
        if (!fv.is_object()) {
          problem(w, "a face is an object of parts to swap names");
        } else {
          for (const auto& [part, v] : fv.items()) {
            const int i = partIndex(part);
            const std::string sn = v.is_string() ? v.get<std::string>() : "";
            auto at = std::find(r->swapNames.begin(), r->swapNames.end(), sn);
            if (i < 0) problem(w + "." + part, "rig " + name + " has no part \"" + part + "\"");
            else if (at == r->swapNames.end()) problem(w + "." + part, "no swap \"" + sn + "\" in rig " + name);
            else face.swaps[static_cast<size_t>(i)] = static_cast<int16_t>(at - r->swapNames.begin());
          }
        }
        r->faces.push_back(std::move(face));
      }
  }
  // Stored under its name even with faults inside, so tracks that place this rig do not each
  // report it as unknown.
  content_.rigs.emplace(name, std::move(r));
}

// Adds to `out` and never clears it. A track that cannot be used is dropped, and those after it
// are still read.
void ArtLoader::tracks(const json& arr, const std::string& where, int32_t frames, std::vector<ArtTrack>& out) {
  if (!arr.is_array()) {
    problem(where, "art must be an array of tracks");
    return;
  }
  for (size_t i = 0; i < arr.size(); ++i) {
    ArtTrack t;
    if (track(arr[i], where + "[" + std::to_string(i) + "]", frames, t, nullptr, nullptr)) out.push_back(std::move(t));
  }
}

namespace {

// Things shown together (one top, one height, frames that meet) form a row; each row is listed
// as its members, in the order of the list. `member` leaves out what takes no part.
template <class T, class Member>
std::vector<std::vector<size_t>> rowsOf(const std::vector<T>& xs, Member member) {
  const size_t n = xs.size();
  std::vector<size_t> row(n);
  for (size_t i = 0; i < n; ++i) row[i] = i;
  // A std::function because the lambda calls itself. Each lookup also points the item straight at
  // its root, which keeps later lookups short.
  std::function<size_t(size_t)> find = [&](size_t i) { return row[i] == i ? i : row[i] = find(row[i]); };
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const auto& a = xs[i];
      const auto& b = xs[j];
      // Top and height are compared exactly, so a difference of a fraction of a pixel makes two
      // rows. Frame ranges include both ends: sharing a single frame is enough.
      if (member(a) && member(b) && a.rect.y == b.rect.y && a.rect.h == b.rect.h && a.from <= b.to && b.from <= a.to)
        row[find(j)] = find(i);
    }
  std::vector<std::vector<size_t>> rows;
  for (size_t i = 0; i < n; ++i) {
    // An item that `member` leaves out was never joined to another, so it is its own root and is
    // dropped here. The root need not be the first of its row, which is why the inner loop starts
    // again from 0.
    if (find(i) != i || !member(xs[i])) continue;
    auto& members = rows.emplace_back();
    for (size_t j = 0; j < n; ++j)
      if (find(j) == i) members.push_back(j);
  }
  return rows;
}

// Every text a card may show inside itself: its caption and its timed ones.
template <class F>
void eachCardText(const ClipClass& cls, F f) {
  if (!cls.caption.empty()) f(cls.caption);
  for (const auto& c : cls.captions)
    if (!c.text.empty()) f(c.text);
}

// True for a placement whose class writes inside itself and has at least one text that is not
// empty. fitCardRow relies on this when it uses `cls` without a test.
bool isCard(const Placement& p) {
  if (!p.cls || p.cls->band != Band::Inside) return false;
  bool any = false;
  eachCardText(*p.cls, [&](const std::string&) { any = true; });
  return any;
}

// A button's label beside or below its picture, inside a margin.
void placeLabelAndPicture(ButtonDef& b) {
  const float m = 8;
  if (!b.picture) {
    b.labelBox = Rect{m, m, b.rect.w - 2 * m, b.rect.h - 2 * m};
  } else if (b.pictureLeft) {
    // The picture is a square as high as the button allows. For a button of 200 × 100 the side is
    // 84, and the label starts at x 100 and is 92 wide, leaving the margin of 8 at the right. Both
    // boxes are measured from the button's own corner.
    const float side = b.rect.h - 2 * m;
    b.pictureBox = Rect{m, m, side, side};
    b.labelBox = Rect{2 * m + side, m, b.rect.w - 3 * m - side, b.rect.h - 2 * m};
  } else {
    // The picture takes 55% of the inner height, rounded down, and the label gets the rest
    // directly below. At a height of 100 that is 46 for the picture and 38 for the label.
    const float ph = std::floor((b.rect.h - 2 * m) * 0.55f);
    b.pictureBox = Rect{m, m, b.rect.w - 2 * m, ph};
    b.labelBox = Rect{m, m + ph, b.rect.w - 2 * m, b.rect.h - 2 * m - ph};
  }
}

// The lines of a label that fit its box at px, at most two.
uint32_t labelLines(const ButtonDef& b, float px) {
  // The cast rounds down, so a line that would fit only in part is not counted, and a box lower
  // than one line gives 0.
  return std::min<uint32_t>(2, static_cast<uint32_t>(b.labelBox.h / (px * kLineHeight)));
}

}  // namespace

// The order of steps matters: the boxes must be placed before a row of buttons is measured, and
// the card rows of every class must be fitted before checkCaptions reads their sizes. A problem
// does not stop the layout.
void ArtLoader::layout() {
  for (auto& cp : content_.classes) {
    ClipClass& c = *cp;
    for (auto& b : c.buttons) {
      if (b.rect.w < kMinButton || b.rect.h < kMinButton)
        problem(b.where + ".rect", "the button is " + std::to_string(static_cast<int>(b.rect.w)) + " × " +
                                       std::to_string(static_cast<int>(b.rect.h)) +
                                       "; a button is at least 76 × 76");
      placeLabelAndPicture(b);
    }
    for (const auto& members : rowsOf(c.buttons, [](const ButtonDef&) { return true; })) layoutRow(c, members);
    for (const auto& members : rowsOf(c.children, isCard)) fitCardRow(c, members);
    for (const auto& t : c.texts)
      if (t.size < kMinTextPx) problem(t.where + ".size", "text is at least 21 px");
  }
  checkCaptions();
}

// A row shares one size and one font size: the largest at which every label of the row fits,
// up to the least that any of them asks for.
void ArtLoader::layoutRow(ClipClass& c, const std::vector<size_t>& members) {
  // Widths are compared with the first button of the row only; heights need no test, as rowsOf
  // groups by equal height.
  const auto& first = c.buttons[members.front()];
  for (size_t j : members)
    if (c.buttons[j].rect.w != first.rect.w)
      problem(c.buttons[j].where + ".rect", "buttons of one row are one size: " + c.buttons[j].name + " is " +
                                                std::to_string(static_cast<int>(c.buttons[j].rect.w)) + " wide, " +
                                                first.name + " " + std::to_string(static_cast<int>(first.rect.w)));
  float chosen = 0;
  float most = kMaxLabelPx;
  for (size_t j : members) most = std::min(most, c.buttons[j].maxPx);
  // Goes down one pixel at a time from the row's limit, so the first size that suits every label
  // is the largest of those tried. The line limit is worked out anew at each size, since smaller
  // type may leave room for a second line.
  for (float px = most; px >= kMinTextPx; px -= 1) {
    const bool all = std::all_of(members.begin(), members.end(), [&](size_t j) {
      const auto& b = c.buttons[j];
      const uint32_t maxLines = labelLines(b, px);
      return maxLines >= 1 && fits(b.text, px, b.labelBox.w, maxLines);
    });
    if (all) {
      chosen = px;
      break;
    }
  }
  // 0 means no size was accepted. That also happens when the row's limit lies below kMinTextPx and
  // the loop never ran, so each label is tested again at the minimum and only those that do not
  // fit are named.
  if (chosen == 0) {
    for (size_t j : members) {
      const auto& b = c.buttons[j];
      if (!fits(b.text, kMinTextPx, b.labelBox.w, labelLines(b, kMinTextPx)))
        problem(b.where + ".text", "\"" + b.text + "\" does not fit its button at 21 px in two lines");
    }
    chosen = kMinTextPx;
  }
  for (size_t j : members) {
    auto& b = c.buttons[j];
    b.fontPx = chosen;
    b.lines.clear();
    // Lines are wrapped even for a label that did not fit, at the minimum size, so each button
    // leaves here with a font size and lines to match.
    wrapText(b.text, chosen, b.labelBox.w, b.lines);
  }
}

// Cards side by side read as one set only in one size: each caption inside a card of the row
// (whichever it shows, earned or not, now or later) takes the smallest size any of them needs.
void ArtLoader::fitCardRow(ClipClass& c, const std::vector<size_t>& members) {
  // A card alone in its row has none to match, so its fitPx is left alone and checkCaptions falls
  // back to kMaxButtonPx if it is not positive.
  if (members.size() < 2) return;
  float px = kMaxButtonPx;
  for (size_t j : members) {
    const Placement& p = c.children[j];
    eachCardText(*p.cls, [&](const std::string& text) {
      // The text is measured in the placed rectangle less the padding on both sides, the same box
      // that checkCaptions and wordsClear use.
      const float f = fitInBox(text, p.rect.w - 2 * kCardPadX, p.rect.h - 2 * kCardPadY);
      px = std::min(px, f > 0 ? f : kMinTextPx);  // one that fits at none is the caption check's to report
    });
  }
  for (size_t j : members) c.children[j].fitPx = px;
}

// Captions fit where their clip is placed: the root on the stage, the others in their placements.
void ArtLoader::checkCaptions() {
  struct Placed {  // a size a class is drawn at, and the largest font size its row lets it take
    float w, h, maxPx;
    bool operator<(const Placed& o) const { return std::tie(w, h, maxPx) < std::tie(o.w, o.h, o.maxPx); }
  };
  // A set, so ten placements of one class at the same size and font limit are tested, and
  // reported, once.
  std::map<const ClipClass*, std::set<Placed>> sizes;
  if (const ClipClass* root = content_.find(content_.rootName))
    sizes[root].insert({content_.width, content_.height, kMaxButtonPx});
  for (const auto& cp : content_.classes)
    for (const auto& p : cp->children)
      if (p.cls) sizes[p.cls].insert({p.rect.w, p.rect.h, p.fitPx > 0 ? p.fitPx : kMaxButtonPx});
  for (const auto& entry : sizes) {
    // Taken out by hand because the lambda below captures them, which a structured binding would
    // not allow on every compiler used (see checkKeys).
    const ClipClass* cls = entry.first;
    const auto& set = entry.second;
    const std::string where = cls->file + ": clips." + cls->name;
    auto check = [&](const std::string& text, const std::string& w) {
      if (text.empty()) return;
      for (const auto& [bw, bh, maxPx] : set) {
        // Inside a card the type may shrink down to the minimum, and 0 means no size fits. A band
        // has one fixed size, so there only the width and the number of lines count.
        if (cls->band == Band::Inside) {
          if (fitInBox(text, bw - 2 * kCardPadX, bh - 2 * kCardPadY, maxPx) == 0)
            problem(w, "the caption \"" + text + "\" does not fit inside the clip's " + std::to_string(int(bw)) + " × " +
                           std::to_string(int(bh)) + " at 21 px");
        } else if (!fits(text, kCaptionPx, bw - 2 * kBandMargin, kBandLines)) {
          problem(w, "the caption \"" + text + "\" does not fit its band: at most three lines across " +
                         std::to_string(int(bw)));
        }
      }
    };
    check(cls->caption, where + ".caption");
    for (size_t i = 0; i < cls->captions.size(); ++i)
      check(cls->captions[i].text, where + ".captions[" + std::to_string(i) + "]");
    if (cls->band == Band::Inside)
      for (const auto& [bw, bh, maxPx] : set) wordsClear(*cls, bw, bh, maxPx);
  }
}

// A card's own caption is drawn straight over its art (no band under it): a piece that meets
// the words makes them unreadable, so it is refused with its place, as the display's check
// refuses a cover over a button. What fills the card is its backdrop, and a piece drawn faint
// (a gleam) lets the words show through: neither is a cover.
void ArtLoader::wordsClear(const ClipClass& cls, float bw, float bh, float maxPx) {
  constexpr float kLightAlpha = 0.6f;
  // Measured from the card's own corner, like the art drawn below with an empty transform, so the
  // two can be compared directly. The size is held at 0 if the padding is larger than the card.
  const Rect box{kCardPadX, kCardPadY, std::max(0.f, bw - 2 * kCardPadX), std::max(0.f, bh - 2 * kCardPadY)};
  // The box of each line as the painter sets them: the block centred in the box, each line
  // centred across it.
  auto words = [&](const std::string& text) {
    // If nothing fits, the minimum size is used, so the words still have a place to test;
    // checkCaptions reports the misfit itself.
    const float fit = fitInBox(text, box.w, box.h, maxPx);
    const float px = fit > 0 ? fit : kMinTextPx;
    std::vector<TextLine> lines;
    wrapText(text, px, box.w, lines);
    const float lh = px * kLineHeight;
    // Half the height left over goes above the first line: two lines of 25 in a box of 100 start
    // 25 below its top.
    float y = box.y + (box.h - static_cast<float>(lines.size()) * lh) / 2;
    std::vector<Rect> out;
    for (const auto& l : lines) {
      // An empty line gives no box to cover, but it still moves the next line down.
      if (l.width > 0) out.push_back(Rect{box.x + (box.w - l.width) / 2, y, l.width, lh});
      y += lh;
    }
    return out;
  };
  struct Shown {
    const std::string* text;
    int32_t from, to;
  };
  std::vector<Shown> shown;
  // Indexed by frame number, which starts at 1, hence the extra slot. The max keeps the size valid
  // for a clip without frames.
  std::vector<bool> told(static_cast<size_t>(std::max(cls.frames, 1)) + 1, false);
  for (const auto& c : cls.captions) {
    if (!c.text.empty()) shown.push_back({&c.text, c.from.value, c.to.value});
    // Marked even when the timed text is empty, so an empty timed caption hides the clip's own
    // caption on its frames. The range is cut to the clip to stay inside `told`.
    for (int32_t f = std::max(c.from.value, 1); f <= std::min(c.to.value, cls.frames); ++f) told[static_cast<size_t>(f)] = true;
  }
  if (!cls.caption.empty())  // the clip's caption shows on every frame no timed one covers
    for (int32_t f = 1; f <= cls.frames; ++f)
      if (!told[static_cast<size_t>(f)]) shown.push_back({&cls.caption, f, f});
  std::vector<ArtDraw> drawn;
  std::set<std::string> refused;
  for (const auto& t : cls.art) {
    // Each track is evaluated alone, so a hit can be reported at that track's place and the
    // backdrop is judged track by track.
    const std::vector<ArtTrack> one{t};
    // A track that at some frame fills the card is its backdrop, even while it pops in.
    bool backdrop = false;
    for (int32_t f = std::max(t.from.value, 1); f <= std::min(t.to.value, cls.frames) && !backdrop; ++f) {
      drawn.clear();
      evaluateArt(one, Frame{f}, 0, Affine{}, drawn);
      for (const auto& d : drawn) {
        const Rect r = artBounds(d);
        // One drawn piece must reach 90% of the card in both directions, 180 × 90 on a card of 200
        // × 100; several small ones do not add up to a backdrop.
        backdrop = backdrop || (r.w >= 0.9f * bw && r.h >= 0.9f * bh);
      }
    }
    if (backdrop) continue;
    for (const auto& sh : shown) {
      const std::vector<Rect> lines = words(*sh.text);
      // Every frame the words show, and a loop's turns through (one tick apart is enough
      // for the slow swing of a card's ornaments; a quarter of its turn at most).
      const uint32_t turn = t.loop > 0 ? static_cast<uint32_t>(t.loop) : 1;
      // A loop of 60 gives steps of 7, so it is looked at on ticks 0, 7, 14 and so on to 56. Loops
      // shorter than 16 are taken tick by tick, and a track without a loop only at 0.
      const uint32_t every = std::max<uint32_t>(1, turn / 8);
      // Once a track is refused, both loops end, and the later texts skip it too, so it is
      // reported once per call.
      for (int32_t f = std::max(sh.from, 1); f <= std::min(sh.to, cls.frames) && !refused.count(t.where); ++f)
        for (uint32_t held = 0; held < turn && !refused.count(t.where); held += every) {
          drawn.clear();
          evaluateArt(one, Frame{f}, held, Affine{}, drawn);
          for (const auto& d : drawn) {
            const Rect r = artBounds(d);
            if (d.alpha <= kLightAlpha) continue;  // a gleam or a glow, not a cover
            // The two must overlap by more than one pixel in both directions. A piece whose right
            // edge is at 101 does not count as covering words that start at 100.
            constexpr float kSlack = 1;
            const bool over = std::any_of(lines.begin(), lines.end(), [&](const Rect& w) {
              return r.x + kSlack < w.x + w.w && w.x + kSlack < r.x + r.w && r.y + kSlack < w.y + w.h && w.y + kSlack < r.y + r.h;
            });
            if (over) {
              refused.insert(t.where);
              problem(t.where, "the piece lies over the words of \"" + *sh.text + "\" on frame " + std::to_string(f) +
                                   " (the card's caption is drawn on its art; keep pieces out of its lines)");
              break;
            }
          }
        }
    }
  }
}

// Only meaningful after the rigs and tracks have been read, since it lists the files that piece()
// never looked up. A file that was named but refused has a null entry in pieceByFile and so is not
// listed. Without files_ the list is empty.
std::vector<Problem> ArtLoader::unused() const {
  std::vector<Problem> out;
  if (!files_) return out;
  for (const auto& f : files_->all)
    if (!content_.pieceByFile.count(f)) out.push_back({"content/art/" + f, "no clip or rig names this piece"});
  return out;
}

}  // namespace corv

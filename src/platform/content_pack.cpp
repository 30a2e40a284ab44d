#include "platform/content_pack.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "platform/content_limits.h"

namespace corv {

uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

namespace {

constexpr char kMagicPlay[8] = {'C', 'O', 'R', 'V', 'P', 'L', 'A', 'Y'};
constexpr char kMagicArt[8] = {'C', 'O', 'R', 'V', 'A', 'R', 'T', 'S'};
// A pack is read only by the build that wrote it; the version keeps a stale one from being
// misread. The build makes it from this file and the model's (CMakeLists.txt), so any change to
// the model or its order of fields changes it.
#ifndef CORVANTILE_PACK_LAYOUT
#error "CORVANTILE_PACK_LAYOUT is the digest of the packed layout's files; CMakeLists.txt defines it"
#endif
constexpr uint32_t kVersion = CORVANTILE_PACK_LAYOUT;
constexpr int kMaxTrackDepth = 64;  // groups inside groups; far above any content's

// One walk of the model for both directions: `io(s, value)` writes the value when `s` is an Out
// and reads it when `s` is an In, so the two can never disagree on an order of fields.
struct Out {
  static constexpr bool reading = false;
  std::string b;
  const Content* content = nullptr;
  std::unordered_map<std::string, uint64_t> seen;  // strings written, by their number
  std::vector<uint32_t> pieceAt;                   // a piece's place in the pack, by its index
  std::unordered_map<uint32_t, uint64_t> floats;    // numbers written, by their bits
  std::unordered_map<uint64_t, uint64_t> doubles;
  template <class T>
  auto& numbers() {
    if constexpr (sizeof(T) == 4) return floats;
    else return doubles;
  }
  void uint(uint64_t v) {
    do {
      uint8_t byte = v & 0x7f;
      v >>= 7;
      if (v) byte |= 0x80;
      b.push_back(static_cast<char>(byte));
    } while (v);
  }
  void raw(const void* p, size_t n) { b.append(static_cast<const char*>(p), n); }
  void fail(const char*) {}  // what it writes came from a checked model
};

struct In {
  static constexpr bool reading = true;
  std::string_view b;
  size_t at = 0;
  bool bad = false;
  std::string why;
  Content* content = nullptr;
  std::vector<std::string_view> seen;
  std::vector<float> floats;
  std::vector<double> doubles;
  template <class T>
  auto& numbers() {
    if constexpr (sizeof(T) == 4) return floats;
    else return doubles;
  }
  void fail(const char* what) {
    if (!bad) why = what;
    bad = true;
  }
  uint64_t uint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= b.size()) {
        fail("it ends in the middle of a value");
        return 0;
      }
      const uint8_t byte = static_cast<uint8_t>(b[at++]);
      v |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return v;
    }
    fail("a number is too long");
    return 0;
  }
  void raw(void* p, size_t n) {
    if (b.size() - at < n) {
      fail("it ends in the middle of a value");
      std::memset(p, 0, n);
      return;
    }
    std::memcpy(p, b.data() + at, n);
    at += n;
  }
  // A count of things still to read: each takes at least one byte, so a count past what is left
  // is damage, not a reason to allocate.
  size_t count() {
    const uint64_t n = uint();
    if (n > b.size() - at) {
      fail("a count runs past its end");
      return 0;
    }
    return static_cast<size_t>(n);
  }
};

template <class S>
void io(S& s, bool& v) {
  if constexpr (S::reading) v = s.uint() != 0;
  else s.uint(v ? 1 : 0);
}
template <class S, class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
void io(S& s, T& v) {
  if constexpr (S::reading) {
    const uint64_t z = s.uint();
    if constexpr (std::is_signed_v<T>) {
      // Zigzag, so that small negative numbers stay short.
      const int64_t w = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
      if (w < std::numeric_limits<T>::min() || w > std::numeric_limits<T>::max()) s.fail("a number is out of range");
      v = static_cast<T>(w);
    } else {
      if (z > std::numeric_limits<T>::max()) s.fail("a number is out of range");
      v = static_cast<T>(z);
    }
  } else if constexpr (std::is_signed_v<T>) {
    const int64_t w = v;
    s.uint((static_cast<uint64_t>(w) << 1) ^ static_cast<uint64_t>(w >> 63));
  } else {
    s.uint(v);
  }
}
// Most of the content's numbers are whole (rects, sizes, frames): those are written as a short
// whole number. The rest recur (a note's pitch, a key's scale): each is written as its four or
// eight bytes once and named by its number after that. Every value reads back exactly.
template <class S, class T>
  requires std::is_floating_point_v<T>
void io(S& s, T& v) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  auto& seen = s.template numbers<T>();
  if constexpr (S::reading) {
    const uint64_t tag = s.uint();
    if (tag & 1) {
      const uint64_t zz = tag >> 2;
      v = static_cast<T>(static_cast<int64_t>(zz >> 1) ^ -static_cast<int64_t>(zz & 1));
    } else if (tag >> 1) {
      if ((tag >> 1) > seen.size()) return s.fail("a number is named before it is written");
      v = seen[(tag >> 1) - 1];
    } else {
      s.raw(&v, sizeof v);
      if (!std::isfinite(v)) s.fail("a number is not finite");
      seen.push_back(v);
    }
  } else {
    const bool whole = v >= -(1 << 24) && v <= (1 << 24) && v == std::trunc(v) && !(v == 0 && std::signbit(v));
    if (whole) {
      const int64_t w = static_cast<int64_t>(v);
      s.uint((((static_cast<uint64_t>(w) << 1) ^ static_cast<uint64_t>(w >> 63)) << 2) | 1);
      return;
    }
    Bits bits;
    std::memcpy(&bits, &v, sizeof v);
    auto [it, added] = seen.emplace(bits, seen.size() + 1);
    if (!added) return s.uint(it->second << 1);
    s.uint(0);
    s.raw(&v, sizeof v);
  }
}
template <class S, class E>
  requires std::is_enum_v<E>
void io(S& s, E& v) {
  auto u = static_cast<std::underlying_type_t<E>>(v);
  io(s, u);
  v = static_cast<E>(u);
}
// A string is written once: later uses name it by its number (names of classes, sounds, labels,
// pieces and rig parts recur all through the content).
template <class S>
void io(S& s, std::string& v) {
  if constexpr (S::reading) {
    const uint64_t ref = s.uint();
    if (ref > 0) {
      if (ref > s.seen.size()) return s.fail("a string is named before it is written");
      v.assign(s.seen[ref - 1]);
      return;
    }
    const size_t n = s.count();
    if (s.bad) return v.clear();
    s.seen.push_back(s.b.substr(s.at, n));
    v.assign(s.seen.back());
    s.at += n;
  } else {
    auto [it, added] = s.seen.emplace(v, s.seen.size() + 1);
    if (!added) return s.uint(it->second);
    s.uint(0);
    s.uint(v.size());
    s.raw(v.data(), v.size());
  }
}
template <class S>
void io(S& s, Frame& v) {
  io(s, v.value);
}
template <class S>
void io(S& s, Rect& r) {
  io(s, r.x), io(s, r.y), io(s, r.w), io(s, r.h);
}
template <class S, class T>
void io(S& s, std::optional<T>& v) {
  bool has = v.has_value();
  io(s, has);
  if constexpr (S::reading) {
    if (has) io(s, v.emplace());
    else v.reset();
  } else if (has) {
    io(s, *v);
  }
}
template <class S, class T>
void io(S& s, std::vector<T>& v) {
  if constexpr (S::reading) {
    const size_t n = s.count();
    v.clear();
    v.reserve(n);
    for (size_t i = 0; i < n && !s.bad; ++i) io(s, v.emplace_back());
  } else {
    s.uint(v.size());
    for (auto& e : v) io(s, e);
  }
}
template <class S, class V>
void io(S& s, std::map<std::string, V, std::less<>>& m) {
  if constexpr (S::reading) {
    const size_t n = s.count();
    m.clear();
    for (size_t i = 0; i < n && !s.bad; ++i) {
      std::string k;
      io(s, k);
      V v{};
      io(s, v);
      // Written in the map's order, so each goes at the end.
      if (!m.empty() && !(m.rbegin()->first < k)) return s.fail("names are out of order");
      m.emplace_hint(m.end(), std::move(k), std::move(v));
    }
  } else {
    s.uint(m.size());
    for (auto& [k, v] : m) {
      std::string key = k;
      io(s, key);
      io(s, v);
    }
  }
}

// A piece by its index in Content::pieces, 0 for none.
template <class S>
void io(S& s, const ArtPiece*& p) {
  if constexpr (S::reading) {
    const uint64_t i = s.uint();
    p = nullptr;
    if (i == 0) return;
    if (i > s.content->pieces.size()) return s.fail("a piece index is out of range");
    p = s.content->pieces[i - 1].get();
  } else {
    s.uint(p ? s.pieceAt[p->index] + 1 : 0);
  }
}

template <class S>
void io(S& s, TextLine& l) {
  io(s, l.offset), io(s, l.length), io(s, l.width);
}
template <class S>
void io(S& s, CaptionDef& c) {
  io(s, c.from), io(s, c.to), io(s, c.text), io(s, c.color);
}
template <class S>
void io(S& s, Placement& p) {
  io(s, p.className), io(s, p.name), io(s, p.from), io(s, p.to), io(s, p.rect), io(s, p.top), io(s, p.fitPx);
}
template <class S>
void io(S& s, ButtonDef& b) {
  io(s, b.name), io(s, b.from), io(s, b.to), io(s, b.text), io(s, b.rect), io(s, b.picture), io(s, b.pictureLeft);
  io(s, b.maxPx), io(s, b.fontPx), io(s, b.lines), io(s, b.labelBox), io(s, b.pictureBox);
  if constexpr (S::reading)
    for (const auto& l : b.lines)
      if (l.offset > b.text.size() || l.length > b.text.size() - l.offset) return s.fail("a button's line runs past its text");
}
template <class S>
void io(S& s, TextDef& t) {
  io(s, t.name), io(s, t.from), io(s, t.to), io(s, t.text), io(s, t.rect), io(s, t.size);
}
template <class S>
void io(S& s, SoundCue& c) {
  io(s, c.frame), io(s, c.sound);
}
template <class S>
void io(S& s, Action& a) {
  io(s, a.frame), io(s, a.kind), io(s, a.label), io(s, a.target);
  if (a.kind > Action::Kind::GotoAndStop) s.fail("an action of no known kind");
}
template <class S>
void io(S& s, Patch& p) {
  io(s, p.wave);
  if (p.wave > Patch::Wave::Noise) s.fail("a sound of no known wave");
  for (float* f : {&p.attack, &p.decay, &p.sustain, &p.release, &p.glide, &p.vibratoRate, &p.vibratoDepth, &p.detune,
                   &p.cutoff, &p.cutoffEnd, &p.echoTime, &p.echoFeedback, &p.gain})
    io(s, *f);
}
template <class S>
void io(S& s, SoundNote& n) {
  io(s, n.start), io(s, n.length), io(s, n.pitch);
}
template <class S>
void io(S& s, SoundTrack& t) {
  io(s, t.patch), io(s, t.notes);
}
template <class S>
void io(S& s, SoundDef& d) {
  io(s, d.name), io(s, d.frames), io(s, d.loop), io(s, d.pitch), io(s, d.voice);  // its notes come last
}
template <class S>
void io(S& s, ScoreEntry& e) {
  io(s, e.clip), io(s, e.from), io(s, e.to), io(s, e.sound);
}

template <class S>
void io(S& s, ArtPose& p) {
  io(s, p.x), io(s, p.y), io(s, p.sx), io(s, p.sy), io(s, p.rot), io(s, p.alpha), io(s, p.flip);
}
template <class S>
void io(S& s, ArtKey& k) {
  io(s, k.at), io(s, k.v), io(s, k.ease), io(s, k.pose), io(s, k.face);
  if (k.ease > Ease::Hold) s.fail("a key of no known ease");
}
template <class S>
void track(S& s, ArtTrack& t, int depth);
template <class S>
void tracks(S& s, std::vector<ArtTrack>& v, int depth) {
  if (depth > kMaxTrackDepth) return s.fail("tracks are nested too deep");
  if constexpr (S::reading) {
    const size_t n = s.count();
    v.clear();
    v.reserve(n);
    for (size_t i = 0; i < n && !s.bad; ++i) track(s, v.emplace_back(), depth);
  } else {
    s.uint(v.size());
    for (auto& t : v) track(s, t, depth);
  }
}
template <class S>
void track(S& s, ArtTrack& t, int depth) {
  io(s, t.kind);
  if (t.kind > ArtTrack::Kind::Rig) return s.fail("a track of no known kind");
  io(s, t.piece);
  tracks(s, t.parts, depth + 1);
  std::string rig = t.rig ? t.rig->name : std::string();
  io(s, rig);
  if constexpr (S::reading) {
    t.rig = nullptr;
    if (!rig.empty()) {
      auto it = s.content->rigs.find(rig);
      if (it == s.content->rigs.end()) return s.fail("a track names a rig there is not");
      t.rig = it->second.get();
    }
  }
  io(s, t.name), io(s, t.partIndex), io(s, t.swaps);
  io(s, t.w), io(s, t.h), io(s, t.px), io(s, t.py), io(s, t.from), io(s, t.to), io(s, t.loop), io(s, t.step);
  io(s, t.base), io(s, t.keys);
}
template <class S>
void io(S& s, RigPose::Offset& o) {
  io(s, o.rot), io(s, o.dx), io(s, o.dy);
}
template <class S>
void io(S& s, RigPose& p) {
  io(s, p.name), io(s, p.parts);
}
template <class S>
void io(S& s, RigFace& f) {
  io(s, f.name), io(s, f.swaps);
}
template <class S>
void io(S& s, Rig& r) {
  io(s, r.name);
  tracks(s, r.parts, 0);
  io(s, r.partNames), io(s, r.swapNames), io(s, r.poses), io(s, r.faces);
}

// What a class holds for play; its tracks are in the art part.
template <class S>
void io(S& s, ClipClass& c) {
  io(s, c.name), io(s, c.file), io(s, c.frames), io(s, c.kind), io(s, c.caption), io(s, c.color), io(s, c.labels);
  io(s, c.captions), io(s, c.children), io(s, c.buttons), io(s, c.texts), io(s, c.sounds), io(s, c.actions);
  io(s, c.band), io(s, c.data);
  if (c.band > Band::Inside) s.fail("a caption band of no known kind");
}

void header(Out& s, const char (&magic)[8]) {
  s.raw(magic, 8);
  s.uint(kVersion);
}
bool header(In& s, const char (&magic)[8]) {
  char m[8] = {};
  if (s.b.size() >= 8) s.raw(m, 8);
  if (std::memcmp(m, magic, 8) != 0) {
    s.fail("it is not a packed content part");
    return false;
  }
  if (s.uint() != kVersion) s.fail("it was packed by another version of the game");
  return !s.bad;
}

// Everything unpacking derives rather than reads: lookups by name, pointers between classes,
// sounds and score, and the per-frame indexes.
bool link(Content& c, std::string& problem) {
  c.byName.clear();
  for (auto& cls : c.classes) c.byName.emplace(cls->name, cls.get());
  c.pieceByFile.clear();
  for (auto& p : c.pieces)
    if (!c.pieceByFile.emplace(p->file, p.get()).second) return (problem = "a piece is there twice"), false;
  for (auto& cls : c.classes) {
    for (auto& p : cls->children)
      if (!(p.cls = c.find(p.className))) return (problem = "a child names a class there is not"), false;
    buildFrameIndexes(*cls);
  }
  for (auto& e : c.score) {
    e.cls = c.find(e.clip);
    auto it = c.sounds.find(e.sound);
    e.def = it == c.sounds.end() ? nullptr : &it->second;
    if (!e.cls || !e.def) return (problem = "the score names a clip or a sound there is not"), false;
  }
  if (!c.find(c.rootName)) return (problem = "there is no root class"), false;
  return true;
}

// The pieces as the two parts hold them: those that buttons show in the play part, every other
// in the art part, each in file order. A player that draws nothing then makes no piece it does
// not need. `s` learns where each piece goes; returns the play part's count.
size_t orderPieces(Out& s, const Content& c, std::vector<ArtPiece*>& order) {
  std::vector<bool> shown(c.pieces.size(), false);
  for (auto& cls : c.classes)
    for (auto& b : cls->buttons)
      if (b.picture) shown[b.picture->index] = true;
  order.clear();
  for (auto& p : c.pieces) order.push_back(p.get());
  auto byFile = [](const ArtPiece* a, const ArtPiece* b) { return a->file < b->file; };
  const auto split = std::stable_partition(order.begin(), order.end(), [&](const ArtPiece* p) { return shown[p->index]; });
  std::sort(order.begin(), split, byFile);
  std::sort(split, order.end(), byFile);
  s.pieceAt.assign(c.pieces.size(), 0);
  for (uint32_t i = 0; i < order.size(); ++i) s.pieceAt[order[i]->index] = i;
  return static_cast<size_t>(split - order.begin());
}

template <class S>
void pieceList(S& s, Content& c, size_t count) {
  for (size_t i = 0; i < count && !s.bad; ++i) {
    auto p = std::make_unique<ArtPiece>();
    io(s, p->file), io(s, p->width), io(s, p->height);
    p->index = static_cast<uint32_t>(c.pieces.size());
    c.pieces.push_back(std::move(p));
  }
}

// What evaluating art relies on and the JSON loader makes sure of: every index in range, keys in
// order, frames far from overflowing. A part fetched over the network is held to it.
constexpr int32_t kFarFrame = 1 << 24;
bool sound(const ArtTrack& t, const Rig* inRig) {
  if (t.from.value < -kFarFrame || t.from.value > kFarFrame || t.to.value < -kFarFrame || t.to.value > kFarFrame ||
      t.loop < 0 || t.loop > kFarFrame)
    return false;
  for (size_t i = 1; i < t.keys.size(); ++i)
    if (t.keys[i].at < t.keys[i - 1].at) return false;
  for (const auto& k : t.keys)
    if (k.at < -kFarFrame || k.at > kFarFrame) return false;
  if (t.kind == ArtTrack::Kind::Rig) {
    if (!t.rig) return false;
    for (const auto& k : t.keys)
      if (k.pose < -1 || k.pose >= static_cast<int>(t.rig->poses.size()) || k.face < -1 ||
          k.face >= static_cast<int>(t.rig->faces.size()))
        return false;
  }
  if (inRig && t.partIndex >= static_cast<int>(inRig->partNames.size())) return false;
  for (const auto& p : t.parts)
    if (!sound(p, inRig)) return false;
  return true;
}
bool sound(const Rig& r) {
  for (const auto& p : r.poses)
    if (p.parts.size() != r.partNames.size()) return false;
  for (const auto& f : r.faces) {
    if (f.swaps.size() != r.partNames.size()) return false;
    for (int16_t w : f.swaps)
      if (w < -1 || w >= static_cast<int>(r.swapNames.size())) return false;
  }
  for (const auto& p : r.parts)
    if (!sound(p, &r)) return false;
  return true;
}

}  // namespace

std::string packPlay(const Content& content) {
  Out s;
  s.content = &content;
  Content& c = const_cast<Content&>(content);  // Out only reads through its references
  header(s, kMagicPlay);
  io(s, c.frameRate), io(s, c.width), io(s, c.height), io(s, c.rootName), io(s, c.topFile);
  std::vector<ArtPiece*> order;
  const size_t shown = orderPieces(s, c, order);
  s.uint(shown);
  for (size_t i = 0; i < shown; ++i) io(s, order[i]->file), io(s, order[i]->width), io(s, order[i]->height);
  io(s, c.sounds);
  s.uint(c.classes.size());
  for (auto& cls : c.classes) io(s, *cls);
  io(s, c.score);
  // How each sound is made, last and with its length before it, so that a player that plays no
  // sound (the headless player) passes over it without reading a note.
  Out notes;
  for (auto& [name, d] : c.sounds) io(notes, d.tracks);
  s.uint(notes.b.size());
  s.raw(notes.b.data(), notes.b.size());
  return std::move(s.b);
}

std::string packArt(const Content& content) {
  Out body;
  body.content = &content;
  Content& c = const_cast<Content&>(content);
  std::vector<ArtPiece*> order;
  const size_t shown = orderPieces(body, c, order);
  body.uint(order.size() - shown);
  for (size_t i = shown; i < order.size(); ++i) io(body, order[i]->file), io(body, order[i]->width), io(body, order[i]->height);
  body.uint(c.rigs.size());
  for (auto& [name, rig] : c.rigs) io(body, *rig);
  uint32_t withArt = 0;
  for (auto& cls : c.classes) withArt += !cls->art.empty();
  body.uint(withArt);
  for (auto& cls : c.classes) {
    if (cls->art.empty()) continue;
    body.uint(cls->index);
    tracks(body, cls->art, 0);
  }
  // The part travels on its own (the web page fetches it): it names the play part it belongs to
  // and carries its own digest, so a part of another build or a damaged one is refused.
  Out s;
  header(s, kMagicArt);
  uint64_t play = fnv1a64(packPlay(content)), own = fnv1a64(body.b);
  io(s, play), io(s, own);
  return std::move(s.b) + body.b;
}

Unpacked unpackPlay(std::string_view play, ArtTracks heard) {
  auto c = std::make_unique<Content>();
  In s;
  s.b = play;
  s.content = c.get();
  if (header(s, kMagicPlay)) {
    io(s, c->frameRate), io(s, c->width), io(s, c->height), io(s, c->rootName), io(s, c->topFile);
    pieceList(s, *c, s.count());
    io(s, c->sounds);
    const size_t classes = s.count();
    for (size_t i = 0; i < classes && !s.bad; ++i) {
      auto cls = std::make_unique<ClipClass>();
      io(s, *cls);
      cls->index = i;
      c->classes.push_back(std::move(cls));
    }
    io(s, c->score);
    const size_t notes = s.count();
    if (!s.bad && heard == ArtTracks::Read) {
      In n;
      n.b = play.substr(s.at, notes);
      for (auto& [name, d] : c->sounds) io(n, d.tracks);
      if (n.bad || n.at != n.b.size()) s.fail(n.bad ? n.why.c_str() : "bytes follow the sounds' notes");
    }
    s.at += s.bad ? 0 : notes;
    if (!s.bad && s.at != play.size()) s.fail("bytes follow its end");
  }
  std::string problem = s.why;
  if (!s.bad && !link(*c, problem)) s.bad = true;
  if (s.bad) return {nullptr, "the packed content is refused: " + problem};
  return {std::move(c), {}};
}

bool unpackArt(Content& c, std::string_view play, std::string_view art, std::string& problem) {
  In s;
  s.b = art;
  s.content = &c;
  std::vector<std::pair<size_t, std::vector<ArtTrack>>> found;
  const size_t playPieces = c.pieces.size();
  if (header(s, kMagicArt)) {
    uint64_t digest = 0, own = 0;
    io(s, digest), io(s, own);
    if (!s.bad && digest != fnv1a64(play)) s.fail("it is the art of another build of the game");
    if (!s.bad && own != fnv1a64(art.substr(s.at))) s.fail("it is damaged (its digest differs)");
    // The pieces only art shows, then the rigs (tracks name both). They are read into the
    // content as they come, and taken back out if anything after them is refused.
    pieceList(s, c, s.bad ? 0 : s.count());
    for (size_t i = playPieces; i < c.pieces.size() && !s.bad; ++i)
      if (!c.pieceByFile.emplace(c.pieces[i]->file, c.pieces[i].get()).second) s.fail("a piece is there twice");
    const size_t n = s.bad ? 0 : s.count();
    for (size_t i = 0; i < n && !s.bad; ++i) {
      auto r = std::make_unique<Rig>();
      io(s, *r);
      const std::string name = r->name;
      if (!c.rigs.emplace(name, std::move(r)).second) s.fail("a rig is there twice");
    }
    const size_t classes = s.bad ? 0 : s.count();
    for (size_t i = 0; i < classes && !s.bad; ++i) {
      const uint64_t index = s.uint();
      if (index >= c.classes.size()) {
        s.fail("art for a class there is not");
        break;
      }
      std::vector<ArtTrack> t;
      tracks(s, t, 0);
      found.emplace_back(static_cast<size_t>(index), std::move(t));
    }
    if (!s.bad && s.at != art.size()) s.fail("bytes follow its end");
    for (const auto& [name, rig] : c.rigs)
      if (!s.bad && !sound(*rig)) s.fail("a rig's parts, poses and faces do not agree");
    for (const auto& [index, t] : found)
      for (const auto& track : t)
        if (!s.bad && !sound(track, nullptr)) s.fail("a track's keys or indexes are out of range");
  }
  if (s.bad) {
    c.rigs.clear();
    c.pieces.resize(playPieces);
    c.pieceByFile.clear();
    for (auto& p : c.pieces) c.pieceByFile.emplace(p->file, p.get());
    problem = "the art is refused: " + s.why;
    return false;
  }
  for (auto& [index, t] : found) {
    ClipClass& cls = *c.classes[index];
    cls.art = std::move(t);
    cls.artSpans = indexArt(cls.art, cls.frames);
  }
  return true;
}

LoadResult unpackContent(std::string_view play, std::optional<std::string_view> art, ArtTracks heard,
                         const std::string& where) {
  LoadResult r;
  Unpacked u = unpackPlay(play, heard);
  std::string problem = u.problem;
  if (u.content && art && !unpackArt(*u.content, play, *art, problem)) u.content.reset();
  if (!u.content) r.problems.push_back({where, problem});
  r.content = std::move(u.content);
  return r;
}

void fillPieces(Content& content, const ArtFiles& files) {
  if (files.headersOnly || !files.read) return;
  for (auto& p : content.pieces)
    if (auto bytes = files.read(p->file, SIZE_MAX)) p->svg = std::move(*bytes);
}

uint32_t packVersion() { return kVersion; }

}  // namespace corv

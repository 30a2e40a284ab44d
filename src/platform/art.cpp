// Evaluates art tracks into pieces with their transforms, for one frame of one clip.
#include "platform/art.h"

#include <algorithm>
#include <cmath>

namespace corv {

// Returns the index of the first pose with this name, or -1, which the evaluator reads in a key as
// no pose.
int16_t Rig::pose(std::string_view n) const {
  for (size_t i = 0; i < poses.size(); ++i)
    if (poses[i].name == n) return static_cast<int16_t>(i);
  return -1;
}

int16_t Rig::face(std::string_view n) const {
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i].name == n) return static_cast<int16_t>(i);
  return -1;
}

namespace {

// Maps the linear share u between two keys to the eased share. InOut turns 0.25 into 0.125, and
// its halves meet at 0.5. Hold stays at 0, so the earlier key's values last until the next key is
// reached.
float eased(Ease e, float u) {
  switch (e) {
    case Ease::Linear: return u;
    case Ease::In: return u * u;
    case Ease::Out: return 1 - (1 - u) * (1 - u);
    case Ease::InOut: return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    case Ease::Hold: return 0;
  }
  return u;
}

float lerp(float a, float b, float u) { return a + (b - a) * u; }

// Where a track stands at clock value t: the key before it, the key after it and how far between.
struct Between {
  const ArtKey* k0 = nullptr;
  const ArtKey* k1 = nullptr;
  float u = 0;  // already eased
};

// Keys must be sorted by `at`, since the search is binary. With linear keys at 10 and 20, t = 15
// gives u = 0.5. Before the first key or after the last, both pointers name that one key and u
// stays 0; with no keys they stay null and valuesAt falls back to the track's base.
Between between(const std::vector<ArtKey>& keys, int32_t t) {
  Between b;
  if (keys.empty()) return b;
  // The last key at or before t.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](int32_t v, const ArtKey& k) { return v < k.at; });
  if (it == keys.begin()) {
    b.k0 = b.k1 = &keys.front();
    return b;
  }
  b.k0 = &*(it - 1);
  if (it == keys.end()) {
    b.k1 = b.k0;
    return b;
  }
  b.k1 = &*it;
  const float span = static_cast<float>(b.k1->at - b.k0->at);
  b.u = eased(b.k0->ease, span > 0 ? static_cast<float>(t - b.k0->at) / span : 0);
  return b;
}

ArtPose valuesAt(const ArtTrack& tr, const Between& b) {
  if (!b.k0) return tr.base;
  const ArtPose& p = b.k0->v;
  const ArtPose& q = b.k1->v;
  const float u = b.u;
  ArtPose v;
  v.x = lerp(p.x, q.x, u);
  v.y = lerp(p.y, q.y, u);
  v.sx = lerp(p.sx, q.sx, u);
  v.sy = lerp(p.sy, q.sy, u);
  v.rot = lerp(p.rot, q.rot, u);
  v.alpha = lerp(p.alpha, q.alpha, u);
  // A mirror has no halfway state, so it changes only when the next key is reached.
  v.flip = p.flip;
  return v;
}

// Rotates, scales and mirrors about the pivot (px, py), which lands on (x + dx, y + dy). With x =
// 100, px = 10, scale 2 and no rotation, m.e is 80, so the pivot maps to 2 * 10 + 80 = 100.
Affine local(const ArtPose& v, float px, float py, float drot, float dx, float dy) {
  constexpr float kRad = 3.14159265358979f / 180.f;
  const float r = (v.rot + drot) * kRad;
  const float cs = std::cos(r), sn = std::sin(r);
  const float sx = v.flip ? -v.sx : v.sx, sy = v.sy;
  // T(x, y) · R · S · T(-pivot)
  Affine m{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0};
  m.e = v.x + dx - (m.a * px + m.c * py);
  m.f = v.y + dy - (m.b * px + m.d * py);
  return m;
}

// The pose and face a rig instance shows now.
struct RigState {
  const Rig* rig = nullptr;
  const RigPose* p0 = nullptr;
  const RigPose* p1 = nullptr;
  float u = 0;
  const RigFace* face = nullptr;
  int32_t clock = 0;  // the instance's continuous clock, for its parts' idles
};

struct Evaluator {
  uint32_t held;
  std::vector<ArtDraw>& out;

  int32_t clockOf(const ArtTrack& tr, Frame frame, int32_t rigClock, bool inRig) const {
    if (tr.loop > 0) {
      // Adding held lets a loop advance while the clip stays on one frame. Inside a rig the rig's
      // clock is used instead, so its parts share one time base. With loop 24 and step 3, a clock
      // of 31 wraps to 7 and snaps down to 6.
      const int64_t c = inRig ? rigClock : static_cast<int64_t>(frame.value - tr.from.value) + held;
      int32_t t = static_cast<int32_t>(c % tr.loop);
      if (tr.step > 1) t -= t % tr.step;
      return t;
    }
    int32_t t = frame.value;
    // Steps count from the track's own start: from 5 with step 4, frame 11 snaps to 9.
    if (tr.step > 1) t -= (t - tr.from.value) % tr.step;
    return t;
  }

  void track(const ArtTrack& tr, Frame frame, const Affine& parent, float alpha, const RigState* rs) {
    // Only tracks outside a rig are tested against their own frame range; a rig's parts show
    // whenever the rig does.
    if (!rs && (frame < tr.from || tr.to < frame)) return;
    const Between b = between(tr.keys, clockOf(tr, frame, rs ? rs->clock : 0, rs != nullptr));
    const ArtPose v = valuesAt(tr, b);
    // Returning here also drops everything nested below the track.
    if (v.alpha <= 0) return;
    float drot = 0, dx = 0, dy = 0;
    const ArtPiece* piece = tr.piece;
    if (rs && tr.partIndex >= 0) {
      const auto i = static_cast<size_t>(tr.partIndex);
      // partIndex must be valid in the pose's parts and the face's swaps, as neither access is
      // checked. Angles blend as plain numbers, so halfway from 350 to 10 is 180, not 0.
      if (rs->p0) {
        const auto& o0 = rs->p0->parts[i];
        const auto& o1 = rs->p1->parts[i];
        drot = lerp(o0.rot, o1.rot, rs->u);
        dx = lerp(o0.dx, o1.dx, rs->u);
        dy = lerp(o0.dy, o1.dy, rs->u);
      }
      if (rs->face) {
        const int16_t s = rs->face->swaps[i];
        if (s >= 0 && static_cast<size_t>(s) < tr.swaps.size() && tr.swaps[s]) piece = tr.swaps[s];
      }
    }
    // A part's own looping keys may swap it too (a blink): the key's face names the swap.
    if (rs && b.k0 && b.k0->face >= 0 && static_cast<size_t>(b.k0->face) < tr.swaps.size() && tr.swaps[b.k0->face])
      piece = tr.swaps[b.k0->face];
    // The parent goes on the left, so a child's position, pivot and pose offsets are in its
    // parent's space.
    const Affine m = parent * local(v, tr.px, tr.py, drot, dx, dy);
    const float a = alpha * std::min(v.alpha, 1.f);
    switch (tr.kind) {
      case ArtTrack::Kind::Piece:
        if (piece) out.push_back({piece, m, a, tr.w, tr.h});
        // Parts are appended after their parent's piece, and are still visited when that piece is
        // null.
        for (const auto& p : tr.parts) track(p, frame, m, a, rs);
        break;
      case ArtTrack::Kind::Group:
        for (const auto& p : tr.parts) track(p, frame, m, a, rs);
        break;
      case ArtTrack::Kind::Rig: {
        // A nested rig gets its own state, so the outer rig's pose and face do not reach its
        // parts.
        RigState s;
        s.rig = tr.rig;
        s.clock = static_cast<int32_t>(static_cast<int64_t>(frame.value - tr.from.value) + held);
        if (b.k0) {
          auto poseOf = [&](const ArtKey* k) { return k->pose >= 0 ? &tr.rig->poses[k->pose] : nullptr; };
          s.p0 = poseOf(b.k0);
          s.p1 = poseOf(b.k1);
          // When only one key names a pose, it serves both ends, so there is nothing to blend with
          // null. When neither does, both stay null and the parts keep their own values.
          if (!s.p1) s.p1 = s.p0;
          if (!s.p0) s.p0 = s.p1;
          s.u = b.u;
          if (b.k0->face >= 0) s.face = &tr.rig->faces[b.k0->face];
        }
        for (const auto& p : tr.rig->parts) track(p, frame, m, a, &s);
        break;
      }
    }
  }
};

}  // namespace

void evaluateArt(const std::vector<ArtTrack>& tracks, Frame frame, uint32_t held, const Affine& parent,
                 std::vector<ArtDraw>& out) {
  Evaluator e{held, out};
  for (const auto& t : tracks) e.track(t, frame, parent, 1, nullptr);
}

// Sorts track indices into blocks of frames by counting, so that drawing one frame visits only the
// tracks near it.
ArtSpans indexArt(const std::vector<ArtTrack>& tracks, int32_t frames) {
  ArtSpans s;
  if (tracks.empty()) return s;
  const int32_t n = std::max(frames, 1);
  // No more blocks than tracks, so a long clip with little on it stays small.
  const auto most = static_cast<int32_t>(std::min<size_t>(tracks.size(), 1u << 20));
  // 1000 frames with 10 tracks give 10 blocks of 100; 100 frames with 50 tracks hit the minimum of
  // 32 and give 4 blocks.
  s.block = std::max(32, (n + most - 1) / most);
  const auto blocks = static_cast<size_t>((n + s.block - 1) / s.block);
  auto blockOf = [&](int32_t f) { return static_cast<size_t>((f - 1) / s.block); };
  auto range = [&](const ArtTrack& t) {
    // Clamping puts each track in at least one block, even if its range is reversed or outside the
    // clip. Extra entries do no harm because track() tests the exact range again.
    const int32_t a = std::clamp(t.from.value, 1, n), b = std::clamp(t.to.value, 1, n);
    return std::make_pair(blockOf(a), blockOf(std::max(a, b)));
  };
  std::vector<uint32_t> count(blocks, 0);
  size_t total = 0;
  for (const auto& t : tracks) {
    const auto [b0, b1] = range(t);
    for (size_t b = b0; b <= b1; ++b) ++count[b];
    total += b1 - b0 + 1;
  }
  // Tracks that each span most of a clip gain nothing from an index that would be large.
  if (total > 16 * tracks.size() + 4096) return ArtSpans{};
  s.first.assign(blocks + 1, 0);
  // Running sums: counts 2, 0, 3 become first = 0, 2, 2, 5, so block b owns ids from first[b] up
  // to first[b + 1].
  for (size_t b = 0; b < blocks; ++b) s.first[b + 1] = s.first[b] + count[b];
  s.ids.resize(s.first[blocks]);
  std::vector<uint32_t> at(s.first.begin(), s.first.end() - 1);
  // Going through tracks in ascending order keeps that order within each block, so indexed drawing
  // matches the full scan.
  for (uint32_t i = 0; i < tracks.size(); ++i) {
    const auto [b0, b1] = range(tracks[i]);
    for (size_t b = b0; b <= b1; ++b) s.ids[at[b]++] = i;
  }
  return s;
}

void evaluateArt(const std::vector<ArtTrack>& tracks, const ArtSpans& spans, Frame frame, uint32_t held,
                 const Affine& parent, std::vector<ArtDraw>& out) {
  // The spans must come from these same tracks. With blocks of 32, frame 33 falls in block 1.
  const int64_t b = (static_cast<int64_t>(frame.value) - 1) / std::max(spans.block, 1);
  if (frame.value < 1 || spans.first.size() < 2 || b >= static_cast<int64_t>(spans.first.size()) - 1) {
    evaluateArt(tracks, frame, held, parent, out);  // no index for this frame: look at every track
    return;
  }
  Evaluator e{held, out};
  const auto u = static_cast<size_t>(b);
  for (uint32_t k = spans.first[u]; k < spans.first[u + 1]; ++k) e.track(tracks[spans.ids[k]], frame, parent, 1, nullptr);
}

// Takes the extremes of all four transformed corners, since rotation or mirroring can make any of
// them the outermost. A 10 by 20 piece turned 90 degrees gives a box 20 wide and 10 high.
Rect artBounds(const ArtDraw& d) {
  float xs[4], ys[4];
  d.m.apply(0, 0, xs[0], ys[0]);
  d.m.apply(d.w, 0, xs[1], ys[1]);
  d.m.apply(0, d.h, xs[2], ys[2]);
  d.m.apply(d.w, d.h, xs[3], ys[3]);
  const float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  const float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace corv

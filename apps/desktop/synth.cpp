// The voices are written as functions of time since the sound started, so a loop restarts
// cleanly and a sound heard after a silence (the window out of focus) is where it would be.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corv::desktop {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double semitones(double n) { return std::pow(2.0, n / 12.0); }

// 0 to 1 over `width`, smooth at both ends.
double ease(double x, double width) {
  if (width <= 0 || x >= width) return 1;
  if (x <= 0) return 0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * x / width);
}

// Pad: a slow progression of triads (root offsets in semitones; minor where marked).
struct Chord {
  int root;
  bool minor;
};
constexpr Chord kProgression[] = {{0, false}, {5, false}, {7, false}, {9, true}};

double triad(double base, Chord c, double s) {
  const double third = c.minor ? 3 : 4;
  double v = 0;
  for (double n : {0.0, third, 7.0}) {
    const double f = base * semitones(c.root + n);
    v += std::sin(kTwoPi * f * s) + 0.35 * std::sin(kTwoPi * f * 1.003 * s);
  }
  return v / 4;
}

// Jingle: a rising arpeggio of bell-like notes that ring on.
constexpr int kArpeggio[] = {0, 4, 7, 12};

}  // namespace

Synth::Synth(int sampleRate, int frameRate)
    : rate_(sampleRate), frameRate_(frameRate > 0 ? frameRate : 24), ramp_(std::max(1, sampleRate / 250)) {}

void Synth::sync(const std::vector<PlayingSound>& sounds, double volume) {
  target_ = volume > 0 ? 1.0f : 0.0f;
  for (auto& v : voices_) {
    const bool listed = std::any_of(sounds.begin(), sounds.end(),
                                    [&](const PlayingSound& s) { return s.id == v.id && s.def == v.def; });
    if (!listed) v.released = true;
  }
  for (const auto& s : sounds) {
    const bool known = std::any_of(voices_.begin(), voices_.end(),
                                   [&](const Voice& v) { return v.id == s.id && v.def == s.def; });
    if (known || !s.def) continue;
    Voice v{};
    v.id = s.id;
    v.def = s.def;
    const std::string& name = s.def->voice;
    v.kind = name == "pad" ? Kind::Pad : name == "jingle" ? Kind::Jingle : name == "noise" ? Kind::Noise : Kind::Beep;
    v.pitch = s.def->pitch > 0 ? s.def->pitch : 440;
    v.loop = s.def->loop;
    v.length = std::max<int64_t>(1, static_cast<int64_t>(s.def->frames) * rate_ / frameRate_);
    v.noise = 0x9e3779b9u ^ static_cast<uint32_t>(s.id * 2654435761u);
    voices_.push_back(v);
  }
}

float Synth::sample(Voice& v) {
  const int64_t pos = v.loop ? v.t % v.length : v.t;
  const double s = static_cast<double>(pos) / rate_;
  const double len = static_cast<double>(v.length) / rate_;
  const double tail = len - s;  // seconds left in this pass
  const double p = v.pitch;
  double out = 0;
  switch (v.kind) {
    case Kind::Beep: {
      // Long beeps sag in pitch, which makes the fail sting sound like one.
      const double glide = len > 0.3 ? 0.25 : 0;
      const double phase = kTwoPi * p * (s - glide * s * s / (2 * len));
      const double decay = std::pow(std::max(0.0, 1 - s / len), 2);
      out = ease(s, 0.005) * decay * (std::sin(phase) + 0.3 * std::sin(2 * phase)) * 0.7;
      break;
    }
    case Kind::Pad: {
      const int segments = std::max(1, static_cast<int>(std::lround(len / 2.0)));
      const double seg = len / segments;
      const int idx = std::min(segments - 1, static_cast<int>(s / seg));
      const double local = s - idx * seg;
      const double cross = std::min(0.3, seg / 3);
      const Chord cur = kProgression[idx % 4];
      double v1 = triad(p, cur, s);
      if (local < cross && (idx > 0 || (v.loop && v.t >= v.length))) {
        const Chord prev = kProgression[(idx > 0 ? idx - 1 : segments - 1) % 4];
        const double k = ease(local, cross);
        v1 = v1 * k + triad(p, prev, s) * (1 - k);
      }
      // A one-shot pad swells in and fades out; a loop plays on without a seam.
      const double env = v.loop ? ease(static_cast<double>(v.t) / rate_, 0.3) : ease(s, 0.3) * ease(tail, 0.6);
      out = v1 * env * 0.6;
      break;
    }
    case Kind::Jingle: {
      const double step = std::min(0.12, len / 5);
      for (int k = 0; k < 4; ++k) {
        const double age = s - k * step;
        if (age < 0) break;
        const double f = p * semitones(kArpeggio[k]);
        out += ease(age, 0.003) * std::exp(-age / 0.22) *
               (std::sin(kTwoPi * f * age) + 0.25 * std::sin(kTwoPi * 2 * f * age));
      }
      out *= 0.45 * ease(tail, 0.05);
      break;
    }
    case Kind::Noise: {
      v.noise ^= v.noise << 13;
      v.noise ^= v.noise >> 17;
      v.noise ^= v.noise << 5;
      const double white = static_cast<double>(v.noise) / 2147483648.0 - 1.0;
      const double a = 1 - std::exp(-kTwoPi * p / rate_);
      v.lowpass += static_cast<float>(a * (white - v.lowpass));
      out = v.lowpass * 1.4 * ease(s, 0.004) * std::exp(-3 * s / len) * ease(tail, 0.01);
      break;
    }
  }
  return static_cast<float>(out);
}

void Synth::render(float* out, int count) {
  const float step = 1.0f / static_cast<float>(ramp_);
  for (int i = 0; i < count; ++i) {
    gain_ += std::clamp(target_ - gain_, -step, step);
    double sum = 0;
    for (auto& v : voices_) {
      if (v.released) v.release = std::max(0.0f, v.release - step);
      if (!v.loop && v.t >= v.length) continue;
      sum += sample(v) * v.release;
      ++v.t;
    }
    out[i] = static_cast<float>(std::tanh(sum * 0.35) * gain_);
  }
  // A one-shot that has run out stays, silent, until the stage lets it go; forgetting it sooner
  // would start it again at the next sync.
  std::erase_if(voices_, [](const Voice& v) { return v.released && v.release <= 0; });
}

}  // namespace corv::desktop

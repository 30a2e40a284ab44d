/*
 * Turns sound definitions into mono samples, computed one at a time. Callers change the voice list
 * or set flags and targets, and the rendering loop then carries out each fade, so a release or
 * gain change takes effect only as samples are drawn. For each sample the loop asks every voice
 * for its mix: the voice opens the notes that are due, sums their oscillators, envelopes and
 * filters, and adds each track's echo. Voice time counts samples since the voice began and runs on
 * across loop passes.
 */
#include "host/synth.h"

#include <algorithm>
#include <cmath>

namespace corv {

namespace synthmath {

double sin2pi(double x) {
  x -= std::floor(x);  // [0, 1)
  // sin(2 pi x) = sin(z) with z in [-pi, pi), folded to [-pi/2, pi/2].
  constexpr double kPi = 3.141592653589793;
  // The upper half of the cycle maps to negative angles: x = 0.75 becomes -pi/2, giving -1.
  double z = (x < 0.5 ? x : x - 1.0) * 2 * kPi;
  if (z > kPi / 2) z = kPi - z;
  else if (z < -kPi / 2) z = -kPi - z;
  const double z2 = z * z;
  // The Taylor series up to z^11. Folding keeps |z| within pi/2, where the first dropped term is
  // below 1e-7.
  return z * (1 + z2 * (-1.0 / 6 + z2 * (1.0 / 120 + z2 * (-1.0 / 5040 + z2 * (1.0 / 362880 + z2 * (-1.0 / 39916800))))));
}

// Splits x into a whole part, applied exactly by ldexp, and a fraction in [0, 1) summed as a
// series. For x = 1.5 the sum is about 1.41421, doubled to 2.82843. Flooring keeps the fraction
// positive for negative x too.
double exp2(double x) {
  if (x < -60) return 0;
  if (x > 60) x = 60;
  const double n = std::floor(x);
  const double f = (x - n) * 0.6931471805599453;  // 2^frac = e^(frac ln 2)
  double term = 1, sum = 1;
  for (int k = 1; k <= 10; ++k) {
    term = term * f / k;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(n));
}

double softClip(double x) {
  // Linear up to the knee, then a rational curve that stays below 1.
  constexpr double kKnee = 0.6;
  const double a = x < 0 ? -x : x;
  if (a <= kKnee) return x;
  const double over = (a - kKnee) / (1 - kKnee);
  // The slope is 1 at the knee, so the two pieces join without a corner; an input of 1 gives over
  // = 1 and y = 0.8.
  const double y = kKnee + (1 - kKnee) * over / (1 + over);
  return x < 0 ? -y : y;
}

}  // namespace synthmath

using namespace synthmath;

// At 44100 Hz the ramp is 176 samples (about 4 ms) and the end fade 441 (10 ms). The minimum of 1
// keeps later divisions valid.
Synth::Synth(int frameRate, int sampleRate)
    : rate_(sampleRate),
      frameRate_(std::max(1, frameRate)),
      ramp_(std::max(1, sampleRate / 250)),
      endFade_(std::max(1, sampleRate / 100)) {}

int64_t Synth::lengthOf(const SoundDef& def) const {
  // Widened before multiplying so long sounds don't overflow: 30 frames at 24 a second give 55125
  // samples. At least 1, because looping takes a remainder by this length.
  return std::max<int64_t>(1, static_cast<int64_t>(def.frames) * rate_ / frameRate_);
}

Synth::Voice Synth::make(uint64_t key, const SoundDef* def) const {
  Voice v;
  v.key = key;
  v.def = def;
  v.length = lengthOf(*def);
  v.tracks.resize(def->tracks.size());
  for (size_t i = 0; i < def->tracks.size(); ++i) {
    const Patch& p = def->tracks[i].patch;
    if (p.echoTime > 0) v.tracks[i].echo.assign(static_cast<size_t>(std::max(1.0, std::floor(static_cast<double>(p.echoTime) * rate_))), 0.0f);
  }
  return v;
}

void Synth::sync(const std::vector<Want>& want) {
  for (auto& v : voices_) {
    if (v.oneShot) continue;
    const bool wanted = std::any_of(want.begin(), want.end(), [&](const Want& w) { return w.key == v.key && w.def == v.def; });
    if (!wanted) v.released = true;
  }
  // Voices added here count as known for the rest of the list, so a duplicate entry starts only
  // one voice.
  for (const auto& w : want) {
    if (!w.def) continue;
    const bool known = std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
      return !v.oneShot && v.key == w.key && v.def == w.def;
    });
    if (!known) voices_.push_back(make(w.key, w.def));
  }
}

// Sync passes over one-shots, so being absent from the wanted list doesn't release them, and
// several may share a key.
void Synth::start(uint64_t key, const SoundDef* def) {
  if (!def) return;
  Voice v = make(key, def);
  v.oneShot = true;
  voices_.push_back(std::move(v));
}

std::vector<uint64_t> Synth::keys() const {
  std::vector<uint64_t> k;
  for (const auto& v : voices_)
    if (!v.released) k.push_back(v.key);
  return k;
}

void Synth::setGain(double gain) { target_ = std::clamp(gain, 0.0, 1.0); }

void Synth::stopAll() {
  for (auto& v : voices_) v.released = true;
}

// Times are in samples. A zero attack or decay skips its branch, so nothing divides by zero.
// Halfway through the decay to a sustain of 0.5, the level is 0.5 + 0.5 * 0.25 = 0.625.
double Synth::envelope(const Patch& p, const Note& n, double at) const {
  if (at < n.attack) return at / n.attack;
  const double x = at - n.attack;
  if (x < n.decay) {
    const double k = 1 - x / n.decay;
    return p.sustain + (1 - p.sustain) * k * k;
  }
  return p.sustain;
}

double Synth::noteSample(const Patch& p, Note& n, int64_t age) {
  const double r = rate_;
  const double len = static_cast<double>(n.length);
  double e;
  if (age < n.length) e = envelope(p, n, static_cast<double>(age));
  else e = n.release > 0 ? n.endLevel * (1 - (static_cast<double>(age) - len) / n.release) : 0;
  if (e <= 0) return 0;

  // Reaches 1 at the note's end and stays there, so glide and cutoff hold their final values
  // through the release.
  const double through = std::min(1.0, static_cast<double>(age) / std::max(1.0, len));
  double f = n.note->pitch;
  // Glide and vibrato depth are in semitones: a glide of 12 ends at twice the pitch.
  if (p.glide != 0) f *= exp2(p.glide * through / 12);
  if (p.vibratoDepth > 0) f *= exp2(p.vibratoDepth * sin2pi(p.vibratoRate * static_cast<double>(age) / r) / 12);
  auto wave = [&](double& phase, double freq) {
    phase += freq / r;
    phase -= std::floor(phase);
    switch (p.wave) {
      case Patch::Wave::Sine: return sin2pi(phase);
      case Patch::Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
      case Patch::Wave::Square: return phase < 0.5 ? 0.7 : -0.7;
      case Patch::Wave::Saw: return 2 * phase - 1;
      case Patch::Wave::Noise: {
        n.noise ^= n.noise << 13;
        n.noise ^= n.noise >> 17;
        n.noise ^= n.noise << 5;
        return static_cast<double>(n.noise) / 2147483648.0 - 1.0;
      }
    }
    return 0.0;
  };
  double x = wave(n.phase, f);
  // Noise is left out because it ignores the phase; a second call would only step the same
  // generator again.
  if (p.detune != 0 && p.wave != Patch::Wave::Noise) x = 0.5 * (x + wave(n.phase2, f * n.detune));
  if (p.cutoff > 0) {
    double k = n.k;
    if (k < 0) {
      const double fc = p.cutoff + (p.cutoffEnd - p.cutoff) * through;
      const double w = 2 * 3.141592653589793 * fc / r;
      // This form keeps k below 1, so the two smoothing stages in series can't overshoot.
      k = w / (1 + w);
    }
    n.lp1 += k * (x - n.lp1);
    n.lp2 += k * (n.lp1 - n.lp2);
    x = n.lp2;
  }
  return x * e * p.gain;
}

double Synth::sample(Voice& v) {
  int64_t pos = v.t;
  // The sound's own level at this sample: a pass that ends while notes still sound fades over
  // its last few milliseconds rather than stepping to silence.
  double edge = 1;
  if (v.def->loop) {
    pos = v.t % v.length;
    // The next pass starts its notes afresh, while the notes of the pass that ends carry their
    // release (and the echo its tail) across the seam, as a player's would.
    if (pos == 0 && v.t > 0)
      for (auto& tr : v.tracks) tr.next = 0;
  } else if (pos >= v.length) {
    return 0;
  } else if (v.length - pos < endFade_) {
    edge = static_cast<double>(v.length - pos) / endFade_;
  }
  const int64_t passStart = v.t - pos;
  double out = 0;
  for (size_t i = 0; i < v.tracks.size(); ++i) {
    const SoundTrack& def = v.def->tracks[i];
    Track& tr = v.tracks[i];
    while (tr.next < def.notes.size()) {
      const SoundNote& sn = def.notes[tr.next];
      const int64_t start = static_cast<int64_t>(std::floor(sn.start * rate_ + 0.5));
      // Relies on notes being listed by start time: the first one not yet due ends the search.
      if (start > pos) break;
      Note n{};
      n.note = &sn;
      // With a length of 1000 and t = 2100, the pass starts at 2000, so a note at 100 gets start
      // 2100.
      n.start = passStart + start;  // in the voice's own time, so an age outlives the seam
      n.length = std::max<int64_t>(1, static_cast<int64_t>(std::floor(sn.length * rate_ + 0.5)));
      n.end = n.length + static_cast<int64_t>(std::floor(def.patch.release * rate_ + 0.5));
      n.detune = exp2(def.patch.detune / 1200.0);
      // Seeded from the note's index, so each pass repeats the same noise.
      n.noise = 0x9e3779b9u ^ static_cast<uint32_t>((tr.next + 1) * 2654435761u);
      const Patch& p = def.patch;
      n.attack = p.attack * static_cast<double>(rate_);
      n.decay = p.decay * static_cast<double>(rate_);
      n.release = p.release * static_cast<double>(rate_);
      // The release falls from the level actually reached, even when the note ends during its
      // attack or decay.
      n.endLevel = envelope(p, n, static_cast<double>(n.length));
      if (p.cutoff > 0 && p.cutoffEnd == p.cutoff) {
        const double w = 2 * 3.141592653589793 * p.cutoff / rate_;
        n.k = w / (1 + w);
      }
      tr.active.push_back(n);
      ++tr.next;
    }
    double dry = 0;
    for (auto& n : tr.active) dry += noteSample(def.patch, n, v.t - n.start);
    std::erase_if(tr.active, [&](const Note& n) { return v.t - n.start >= n.end; });
    if (!tr.echo.empty()) {
      // The slot holds what was written one echo time ago. Storing dry plus wet makes repeats
      // decay: feedback 0.5 gives 0.5, 0.25, 0.125.
      float& slot = tr.echo[tr.echoAt];
      const double wet = slot * def.patch.echoFeedback;
      slot = static_cast<float>(dry + wet);
      tr.echoAt = (tr.echoAt + 1) % tr.echo.size();
      dry += wet;
    }
    out += dry;
  }
  return out * edge;
}

void Synth::render(float* out, int count) {
  const double step = 1.0 / ramp_;
  for (int i = 0; i < count; ++i) {
    // A pause ramps down like the mute, and only once it is silent do the voices stop moving.
    if (paused_ && pauseGain_ <= 0) {
      std::fill(out + i, out + count, 0.0f);
      break;
    }
    pauseGain_ = std::clamp(pauseGain_ + (paused_ ? -step : step), 0.0, 1.0);
    gain_ += std::clamp(target_ - gain_, -step, step);
    double sum = 0;
    for (auto& v : voices_) {
      if (v.released) v.release = static_cast<float>(std::max(0.0, v.release - step));
      sum += sample(v) * v.release;
      ++v.t;
    }
    out[i] = static_cast<float>(softClip(sum) * gain_ * pauseGain_);
  }
  // A one-shot that has run out stays, silent, until the stage lets it go; forgetting it sooner
  // would start it again at the next sync. The host's own one-shots go when they are over.
  std::erase_if(voices_, [](const Voice& v) {
    return (v.released && v.release <= 0) || (v.oneShot && !v.def->loop && v.t >= v.length);
  });
}

// Plays the sound as the sole wanted voice for exactly one pass, in blocks of up to 4096 samples.
// Gain already starts at full, so the opening isn't faded.
std::vector<int16_t> renderSound(const SoundDef& def, int frameRate, int sampleRate) {
  Synth s(frameRate, sampleRate);
  s.sync({{1, &def}});
  std::vector<int16_t> out(static_cast<size_t>(s.lengthOf(def)));
  std::vector<float> buf(4096);
  for (size_t at = 0; at < out.size(); at += buf.size()) {
    const size_t n = std::min(buf.size(), out.size() - at);
    s.render(buf.data(), static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      out[at + i] =
          static_cast<int16_t>(std::clamp(std::floor(static_cast<double>(buf[i]) * 32767 + 0.5), -32768.0, 32767.0));
  }
  return out;
}

}  // namespace corv

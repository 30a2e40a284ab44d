// The one synth of every front end: the desktop feeds SDL audio with it, the web build (the same
// code in wasm) feeds Web Audio, and corvantile-run --render-sounds writes its samples to WAV
// files. It plays the content's designed sounds (tracks of notes on patches) and uses no library
// maths beyond + - * / and rounding, so every build makes the same samples for the same cue.
// Not thread-safe by itself: the caller holds the audio device's lock around every call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/content.h"

namespace corv {

class Synth {
 public:
  static constexpr int kSampleRate = 44100;

  explicit Synth(int frameRate, int sampleRate = kSampleRate);

  struct Want {
    uint64_t key;  // a voice is known by its key: the stage's sound id, or the host's own
    const SoundDef* def;
    bool operator==(const Want&) const = default;
  };
  // Brings the voices in line with what should sound: keys new to the list start from their
  // beginning, keys gone from it fade out within a few milliseconds.
  void sync(const std::vector<Want>& want);
  // A one-shot the host plays by itself (a click); it goes when it is over.
  void start(uint64_t key, const SoundDef* def);
  // The master gain (volume times mute), reached within a few milliseconds.
  void setGain(double gain);
  // Every voice stops at once (a few milliseconds of fade, so no click is heard).
  void stopAll();
  // A pause fades out as the mute does; once silent no voice moves on, and resuming fades in
  // where it was.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // Mono samples in (-1, 1).
  void render(float* out, int count);

  int sampleRate() const { return rate_; }
  size_t voices() const { return voices_.size(); }
  // The keys of the voices sounding or fading now, and the master gain as it is heard now.
  std::vector<uint64_t> keys() const;
  double gain() const { return gain_; }
  // Samples that a stop or a change of gain takes to be heard in full.
  int rampSamples() const { return ramp_; }
  // Samples of one pass of a sound.
  int64_t lengthOf(const SoundDef& def) const;

 private:
  struct Note {
    const SoundNote* note;
    int64_t start, length, end;  // samples: start, sounding length, end of the release
    double phase = 0, phase2 = 0, detune = 1;
    double lp1 = 0, lp2 = 0;
    uint32_t noise;
    // Worked out once per note: the envelope's stretches in samples, its level where the note
    // ends, and the filter's coefficient when the cutoff does not move (-1 when it does).
    double attack = 0, decay = 0, release = 0, endLevel = 0, k = -1;
  };
  struct Track {
    size_t next = 0;
    std::vector<Note> active;
    std::vector<float> echo;
    size_t echoAt = 0;
  };
  struct Voice {
    uint64_t key;
    const SoundDef* def;
    int64_t length;
    int64_t t = 0;
    float release = 1;  // 1 while wanted; falls to 0 once let go
    bool released = false;
    bool oneShot = false;
    std::vector<Track> tracks;
  };
  Voice make(uint64_t key, const SoundDef* def) const;
  double sample(Voice& v);
  double noteSample(const Patch& p, Note& n, int64_t age);
  double envelope(const Patch& p, const Note& n, double at) const;

  int rate_, frameRate_, ramp_, endFade_;
  double gain_ = 1, target_ = 1, pauseGain_ = 1;
  bool paused_ = false;
  std::vector<Voice> voices_;
};

// One pass of a sound from its start, as 16-bit samples at the synth's rate: what an author
// hears of it alone.
std::vector<int16_t> renderSound(const SoundDef& def, int frameRate, int sampleRate = Synth::kSampleRate);

// Our own elementary functions, the same to the last bit in every build.
namespace synthmath {
double sin2pi(double x);  // sin(2 pi x)
double exp2(double x);
double softClip(double x);  // odd, smooth, linear near 0, below 1 in magnitude
}  // namespace synthmath

}  // namespace corv

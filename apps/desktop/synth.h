// The desktop player's sound: every sound the stage plays becomes a simple synthesized voice of
// our own (beep, pad, jingle, noise), so no recorded audio is needed. The front end syncs the
// synth with the stage after every frame and every notification; the audio callback renders.
// Not thread-safe by itself: the caller holds the audio device's lock around sync().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace corv::desktop {

class Synth {
 public:
  Synth(int sampleRate, int frameRate);

  // Brings the voices in line with the stage: sounds new to the list start from their
  // beginning, sounds gone from it (ended or stopped) fade out within a few milliseconds, and
  // the volume goes to its new value just as fast, for sounds playing now and sounds to come.
  void sync(const std::vector<PlayingSound>& sounds, double volume);
  // Mono samples in [-1, 1].
  void render(float* out, int count);

  int sampleRate() const { return rate_; }
  size_t voices() const { return voices_.size(); }
  // Samples that a stop or a change of volume takes to be heard in full.
  int rampSamples() const { return ramp_; }

 private:
  enum class Kind { Beep, Pad, Jingle, Noise };
  struct Voice {
    uint64_t id;
    const SoundDef* def;
    Kind kind;
    float pitch;
    bool loop;
    int64_t length;  // samples of one pass
    int64_t t = 0;   // samples rendered
    float release = 1;  // 1 while listed; falls to 0 once the stage has let it go
    bool released = false;
    uint32_t noise = 0x9e3779b9u;
    float lowpass = 0;
  };
  float sample(Voice& v);

  int rate_;
  int frameRate_;
  int ramp_;
  float gain_ = 1, target_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace corv::desktop

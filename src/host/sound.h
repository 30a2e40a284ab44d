// What every front end hears: the stage's sounds, the content's score (music chosen by what is
// on the stage) and the host's click on a tap that reaches a handler, through the one synth, at
// the game's volume times the player's mute. Front ends call update() after every frame, tap and
// notification, and render() from their audio output; both under the audio lock where there is
// one.
#pragma once

#include <cstdint>
#include <vector>

#include "host/synth.h"

namespace corv {

class Session;

class SoundHost {
 public:
  explicit SoundHost(const Content& content, int sampleRate = Synth::kSampleRate);

  void update(Session& session);
  // The soft click of a tap that reached a button with a handler (the content's "uiClick").
  void click();
  void setMuted(bool muted);
  bool muted() const { return muted_; }
  // No sound plays while the game is paused; resuming goes on where it was.
  void setPaused(bool paused) { synth_.setPaused(paused); }
  void render(float* out, int count) { synth_.render(out, count); }
  Synth& synth() { return synth_; }
  // What should sound now, for tests.
  const std::vector<Synth::Want>& wanted() const { return want_; }

 private:
  struct Cue {
    const ScoreEntry* entry;
    bool active = false;   // its clip stands on its stretch
    bool stopped = false;  // silenced by a stop of all sounds until it is left and entered anew
    uint64_t times = 0;    // times entered, so each entry starts the music afresh
  };
  [[maybe_unused]] const Content& content_;
  Synth synth_;
  const SoundDef* click_ = nullptr;
  uint64_t clicks_ = 0;
  std::vector<Cue> score_;
  std::vector<std::vector<size_t>> byClass_;  // class index → score entries
  std::vector<Synth::Want> want_;
  uint64_t stops_ = 0;
  double volume_ = 1;
  bool muted_ = false;
};

}  // namespace corv

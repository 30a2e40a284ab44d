// The window's synthesized sound: what the stage plays is heard, and stop-all and the volume
// are heard at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/harness.h"
#include "synth.h"

namespace corv {
namespace {

using desktop::Synth;

constexpr int kRate = 48000;

// The loudest sample of the next `seconds` of output.
float peak(Synth& s, double seconds) {
  std::vector<float> buf(static_cast<size_t>(seconds * s.sampleRate()));
  s.render(buf.data(), static_cast<int>(buf.size()));
  float p = 0;
  for (float v : buf) p = std::max(p, std::fabs(v));
  return p;
}

// Lets a stop or a change of volume take effect.
void settle(Synth& s) {
  std::vector<float> buf(static_cast<size_t>(s.rampSamples()) + 1);
  s.render(buf.data(), static_cast<int>(buf.size()));
}

TEST(Synth, EveryVoiceSoundsAndFallsSilentAtOnceWhenStoppedOrMuted) {
  for (const char* voice : {"beep", "pad", "jingle", "noise"}) {
    SCOPED_TRACE(voice);
    const SoundDef def{"s", 48, true, 330, voice};
    const std::vector<PlayingSound> playing{{1, &def, 48}};

    Synth stopped(kRate, 24);
    stopped.sync(playing, 1);
    EXPECT_GT(peak(stopped, 0.3), 0.02f);
    stopped.sync({}, 1);  // stop-all: the sound leaves the list
    settle(stopped);
    EXPECT_EQ(peak(stopped, 0.2), 0.0f);
    EXPECT_EQ(stopped.voices(), 0u);

    Synth muted(kRate, 24);
    muted.sync(playing, 1);
    EXPECT_GT(peak(muted, 0.3), 0.02f);
    muted.sync(playing, 0);
    settle(muted);
    EXPECT_EQ(peak(muted, 0.2), 0.0f);
    muted.sync(playing, 1);
    EXPECT_GT(peak(muted, 0.3), 0.02f);
  }
}

TEST(Synth, ASoundThatStartsWhileMutedIsSilentUntilTheVolumeReturns) {
  const SoundDef a{"a", 240, true, 220, "pad"}, b{"b", 240, false, 660, "jingle"};
  Synth s(kRate, 24);
  s.sync({{1, &a, 240}}, 0);
  settle(s);
  s.sync({{1, &a, 240}, {2, &b, 240}}, 0);
  EXPECT_EQ(peak(s, 0.3), 0.0f);
  s.sync({{2, &b, 240}}, 1);
  EXPECT_GT(peak(s, 0.3), 0.02f);
}

TEST(Synth, AOneShotEndsAfterItsFramesAndIsNotRestartedWhileStillListedButALoopGoesOn) {
  const SoundDef once{"once", 6, false, 880, "beep"}, loop{"loop", 6, true, 880, "beep"};
  Synth s(kRate, 24);
  // Six frames at 24 a second is a quarter of a second.
  s.sync({{1, &once, 6}}, 1);
  EXPECT_GT(peak(s, 0.1), 0.02f);
  peak(s, 0.16);
  s.sync({{1, &once, 1}}, 1);  // the stage still lists it for a frame
  EXPECT_EQ(peak(s, 0.3), 0.0f);

  Synth l(kRate, 24);
  l.sync({{1, &loop, 6}}, 1);
  peak(l, 0.3);
  EXPECT_GT(peak(l, 0.25), 0.02f);
}

// The real game: the intro's music plays, focus loss silences it, focus regained brings it
// back, and the skip stops it.
TEST(Synth, TheIntroMusicFollowsFocusAndStopsAtTheSkip) {
  test::Run run;
  run.toTitle();
  run.tap("playbutton");
  run.untilTappable("skipbutton");
  ASSERT_FALSE(run.stage().sounds().empty());
  Synth s(kRate, run.stage().content().frameRate);
  auto sync = [&] { s.sync(run.stage().sounds(), run.stage().volume()); };
  sync();
  EXPECT_GT(peak(s, 0.5), 0.02f);

  run.session->focus(false);
  sync();
  settle(s);
  EXPECT_EQ(peak(s, 0.3), 0.0f);
  run.session->focus(true);
  sync();
  EXPECT_GT(peak(s, 0.5), 0.02f);

  // The skip stops the music; the page flips of the first choice start and are over in a
  // quarter of a second, so from then on only the music could be heard.
  run.tap("skipbutton");
  sync();
  peak(s, 0.4);
  EXPECT_EQ(peak(s, 0.3), 0.0f);
}

}  // namespace
}  // namespace corv

// The one synth and the host's sound: what the stage plays is heard, stop-all, the volume, the
// mute and the pause are heard at once, the score follows the stage, and --render-sounds writes
// every sound of the real content whole, audible and unclipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/sound.h"
#include "host/synth.h"
#include "platform/content_sound.h"
#include "support/harness.h"

namespace corv {
namespace {

// The loudest sample of the next `seconds` of output.
float peak(Synth& s, double seconds) {
  std::vector<float> buf(static_cast<size_t>(seconds * s.sampleRate()));
  s.render(buf.data(), static_cast<int>(buf.size()));
  float p = 0;
  for (float v : buf) p = std::max(p, std::fabs(v));
  return p;
}
float peak(SoundHost& h, double seconds) { return peak(h.synth(), seconds); }

// Lets a stop or a change of volume take effect.
void settle(Synth& s) {
  std::vector<float> buf(static_cast<size_t>(s.rampSamples()) + 1);
  s.render(buf.data(), static_cast<int>(buf.size()));
}

SoundDef plain(const char* name, int frames, bool loop, float pitch, const char* voice) {
  SoundDef d;
  d.name = name;
  d.frames = frames;
  d.loop = loop;
  d.pitch = pitch;
  d.voice = voice;
  designPlainVoice(d, 24);
  return d;
}

TEST(Synth, EveryVoiceSoundsAndFallsSilentAtOnceWhenStoppedOrMuted) {
  for (const char* voice : {"beep", "pad", "jingle", "noise"}) {
    SCOPED_TRACE(voice);
    const SoundDef def = plain("s", 48, true, 330, voice);
    const std::vector<Synth::Want> playing{{1, &def}};

    Synth stopped(24);
    stopped.sync(playing);
    EXPECT_GT(peak(stopped, 0.3), 0.02f);
    stopped.sync({});  // stop-all: the sound leaves the list
    settle(stopped);
    EXPECT_EQ(peak(stopped, 0.2), 0.0f);
    EXPECT_EQ(stopped.voices(), 0u);

    Synth muted(24);
    muted.sync(playing);
    EXPECT_GT(peak(muted, 0.3), 0.02f);
    muted.setGain(0);
    settle(muted);
    EXPECT_EQ(peak(muted, 0.2), 0.0f);
    muted.setGain(1);
    EXPECT_GT(peak(muted, 0.3), 0.02f);
  }
}

TEST(Synth, ASoundThatStartsWhileMutedIsSilentUntilTheVolumeReturns) {
  const SoundDef a = plain("a", 240, true, 220, "pad"), b = plain("b", 240, false, 660, "jingle");
  Synth s(24);
  s.setGain(0);
  s.sync({{1, &a}});
  settle(s);
  s.sync({{1, &a}, {2, &b}});
  EXPECT_EQ(peak(s, 0.3), 0.0f);
  s.sync({{2, &b}});
  s.setGain(1);
  EXPECT_GT(peak(s, 0.3), 0.02f);
}

TEST(Synth, AOneShotEndsAfterItsFramesAndIsNotRestartedWhileStillListedButALoopGoesOn) {
  const SoundDef once = plain("once", 6, false, 880, "beep"), loop = plain("loop", 6, true, 880, "beep");
  Synth s(24);
  // Six frames at 24 a second is a quarter of a second.
  s.sync({{1, &once}});
  EXPECT_GT(peak(s, 0.1), 0.02f);
  peak(s, 0.16);
  s.sync({{1, &once}});  // the stage still lists it for a frame
  EXPECT_EQ(peak(s, 0.3), 0.0f);

  Synth l(24);
  l.sync({{1, &loop}});
  peak(l, 0.3);
  EXPECT_GT(peak(l, 0.25), 0.02f);
}

TEST(Synth, StopAllStopsEveryVoiceAtOnceAndPauseHoldsThemWhereTheyAre) {
  const SoundDef& theme = test::builtIn().sounds.at("titleTheme");
  const SoundDef& chime = test::builtIn().sounds.at("medalChime");
  Synth s(24);
  s.sync({{1, &theme}, {2, &chime}});
  s.start(99, &chime);
  EXPECT_GT(peak(s, 0.2), 0.02f);
  s.stopAll();
  settle(s);
  EXPECT_EQ(peak(s, 0.2), 0.0f);
  EXPECT_EQ(s.voices(), 0u);

  // Paused: a ramp down as short as the mute's, then silence with every voice held where it
  // was; resumed, a ramp up into the very samples a synth that never paused makes next.
  Synth a(24), b(24);
  a.sync({{1, &theme}});
  b.sync({{1, &theme}});
  peak(a, 0.5);
  peak(b, 0.5);
  a.setPaused(true);
  const int ramp = a.rampSamples();
  std::vector<float> down(static_cast<size_t>(ramp)), ref(static_cast<size_t>(ramp));
  a.render(down.data(), ramp);
  b.render(ref.data(), ramp);
  for (int i = 1; i < ramp; ++i) EXPECT_LE(std::fabs(down[i]), std::fabs(ref[i]) + 1e-6f) << i;
  EXPECT_LT(std::fabs(down[ramp - 1]), 0.01f) << "silent at the ramp's end";
  EXPECT_EQ(peak(a, 1.0), 0.0f);
  a.setPaused(false);
  std::vector<float> x(4410), y(4410);
  a.render(x.data(), 4410);
  b.render(y.data(), 4410);
  EXPECT_LT(std::fabs(x[0]), 0.01f) << "no step at the resume";
  EXPECT_EQ(std::vector<float>(x.begin() + ramp, x.end()), std::vector<float>(y.begin() + ramp, y.end()));
  EXPECT_GT(*std::max_element(x.begin(), x.end()), 0.02f);
}

// No click where a loop starts again or where a sound ends: the step between two samples there
// is no bigger than the sound's ordinary steps (its 99th percentile), for every sound of the game.
TEST(Synth, NoSoundClicksAtItsLoopsSeamOrAtItsEnd) {
  for (const auto& [name, def] : test::builtIn().sounds) {
    SCOPED_TRACE(name);
    Synth s(24);
    s.sync({{1, &def}});
    const auto pass = static_cast<size_t>(s.lengthOf(def));
    std::vector<float> out(pass * 2 + 64);
    s.render(out.data(), static_cast<int>(out.size()));
    std::vector<float> steps;
    for (size_t i = 1; i < pass; ++i) steps.push_back(std::fabs(out[i] - out[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float ordinary = std::max(steps[steps.size() * 99 / 100], 1e-3f);
    const float seam = std::fabs(out[pass] - out[pass - 1]);
    if (def.loop) EXPECT_LE(seam, 1.5f * ordinary) << "at the seam";
    else EXPECT_LE(std::fabs(out[pass - 1]), ordinary) << "the last sample steps to silence";
  }
}

// The real game: the intro's music plays, focus loss silences it, focus regained brings it
// back, and the skip stops it; the mute silences all of it, and the host's click, on top of focus.
TEST(SoundHost, TheIntroMusicFollowsFocusAndTheMuteAndStopsAtTheSkip) {
  test::Run run;
  run.toTitle();
  run.tap("playbutton");
  run.untilTappable("skipbutton");
  ASSERT_FALSE(run.stage().sounds().empty());
  SoundHost h(run.stage().content());
  h.update(*run.session);
  EXPECT_GT(peak(h, 0.5), 0.02f);

  run.session->focus(false);
  h.update(*run.session);
  settle(h.synth());
  EXPECT_EQ(peak(h, 0.3), 0.0f);
  h.click();
  EXPECT_EQ(peak(h, 0.1), 0.0f) << "the click is muted with the rest";
  run.session->focus(true);
  h.update(*run.session);
  EXPECT_GT(peak(h, 0.5), 0.02f);

  h.setMuted(true);
  settle(h.synth());
  EXPECT_EQ(peak(h, 0.3), 0.0f);
  run.session->focus(true);
  h.update(*run.session);
  EXPECT_EQ(peak(h, 0.3), 0.0f) << "focus does not undo the mute";
  h.setMuted(false);
  EXPECT_GT(peak(h, 0.3), 0.02f);

  // The skip stops the music: nothing of the intro's is wanted or heard after it.
  const SoundDef* intro = &run.stage().content().sounds.at("introMusic");
  run.tap("skipbutton");
  h.update(*run.session);
  for (const auto& w : h.wanted()) EXPECT_NE(w.def, intro);
  settle(h.synth());
  EXPECT_EQ(h.synth().voices(), h.wanted().size()) << "the intro's voice is gone, not fading on";
}

// Music of the score by what is on the stage: the title's theme, a place's bed, a fail's sting.
TEST(SoundHost, TheScoreFollowsTheStageAndStopsWithEverySound) {
  const Content& c = test::builtIn();
  auto wants = [&](SoundHost& h, const char* name) {
    const SoundDef* d = &c.sounds.at(name);
    return std::any_of(h.wanted().begin(), h.wanted().end(), [&](const Synth::Want& w) { return w.def == d; });
  };
  test::Run run;
  SoundHost h(c);
  run.toTitle();
  h.update(*run.session);
  EXPECT_TRUE(wants(h, "titleTheme"));
  EXPECT_GT(peak(h, 0.5), 0.02f);

  run.stage().stopAllSounds();
  h.update(*run.session);
  EXPECT_FALSE(wants(h, "titleTheme")) << "a stop of all sounds stops the score too";
  settle(h.synth());
  EXPECT_EQ(peak(h, 0.3), 0.0f);

  run.tap("playbutton");
  run.untilTappable("skipbutton");
  h.update(*run.session);
  EXPECT_FALSE(wants(h, "titleTheme"));
  run.tap("skipbutton");
  run.untilTappable("stickyhand");
  h.update(*run.session);
  EXPECT_TRUE(wants(h, "bedCourtyard"));
  run.tap("stickyhand");
  run.untilTappable("zpenergy");
  run.tap("zpenergy");
  run.untilTappable("retry");
  h.update(*run.session);
  EXPECT_TRUE(wants(h, "stingSplat"));
  EXPECT_TRUE(wants(h, "failSting"));
}

// A cue rendered twice is the same to the sample, and one pass long; the web build's samples are
// compared with these in tests/web.
TEST(Synth, RenderingASoundIsTheSameEveryTime) {
  for (const char* name : {"uiClick", "failSting", "stingZap", "medalChime"}) {
    SCOPED_TRACE(name);
    const SoundDef& d = test::builtIn().sounds.at(name);
    const auto a = renderSound(d, 24), b = renderSound(d, 24);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), static_cast<size_t>(d.frames) * 44100 / 24);
  }
}

TEST(Synth, OurOwnMathsIsCloseToTheLibrarys) {
  for (double x = -3; x <= 3; x += 0.001) {
    ASSERT_NEAR(synthmath::sin2pi(x), std::sin(2 * 3.141592653589793 * x), 1e-7) << x;
    ASSERT_NEAR(synthmath::exp2(x), std::exp2(x), 1e-9 * std::exp2(x)) << x;
    ASSERT_LT(std::fabs(synthmath::softClip(x * 10)), 1.0) << x;
  }
  EXPECT_EQ(synthmath::softClip(0.5), 0.5);
}

uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(RenderSounds, EverySoundOfTheContentIsWholeAudibleAndUnclipped) {
  const std::string dir = ::testing::TempDir() + "render-sounds";
  const std::string cmd = std::string(CORVANTILE_RUN) + " --render-sounds " + dir + " > " + dir + ".jsonl";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
  const Content& c = test::builtIn();
  ASSERT_GT(c.sounds.size(), 20u);
  for (const auto& [name, def] : c.sounds) {
    SCOPED_TRACE(name);
    std::ifstream in(dir + "/" + name + ".wav", std::ios::binary);
    ASSERT_TRUE(in) << "no file";
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 24), 44100u) << "the rate";
    EXPECT_EQ(static_cast<uint8_t>(wav[34]), 16) << "16 bits";
    const uint32_t bytes = le32(wav, 40);
    ASSERT_EQ(wav.size(), 44u + bytes);
    // Its frames at the frame rate: one pass of a loop.
    EXPECT_EQ(bytes / 2, static_cast<uint32_t>(static_cast<int64_t>(def.frames) * 44100 / c.frameRate));
    int top = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
      const int v = static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | (static_cast<uint8_t>(wav[i + 1]) << 8));
      top = std::max(top, std::abs(v));
    }
    EXPECT_GT(top, 1000) << "silent";
    EXPECT_LT(top, 32767) << "clipped";
  }
}

// Authors hear of a mistake in a design with its place, and a good design loads.
TEST(SoundDesign, TheLoaderReportsFaultsInPatchesMusicAndScoreWithTheirPlace) {
  const std::string top = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "R",
    "clips": {"R": {"frames": 10, "labels": {"here": 3}}}, "sounds": )";
  struct Case {
    const char* sounds;
    const char* score;
    const char* problem;  // empty when it loads
  };
  const Case cases[] = {
      {R"({"a": {"frames": 4, "patch": {"wave": "sine", "attack": 0.01, "gain": 0.3}}})", "[]", ""},
      {R"({"a": {"frames": 4, "patch": {"wave": "kazoo"}}})", "[]", "sounds.a.patch.wave: wave must be"},
      {R"({"a": {"frames": 4, "patch": {"gain": 2}}})", "[]", "sounds.a.patch.gain: gain must be a number from 0 to 1"},
      {R"({"a": {"frames": 4, "patch": {"echo": [3, 0.5]}}})", "[]", "sounds.a.patch.echo"},
      {R"({"a": {"frames": 4, "patch": {"volume": 1}}})", "[]", "sounds.a.patch: unknown field \"volume\""},
      {R"({"a": {"frames": 4, "patch": {}, "music": {}}})", "[]", "a patch or music, not both"},
      {R"({"a": {"frames": 20000, "patch": {}}})", "[]", "sounds.a.frames: a sound lasts at most 600 seconds"},
      {R"({"a": {"frames": 8, "music": {"bpm": 120, "tracks": [{"patterns": {"p": "C4 - H4 ."}, "play": "p"}]}}})", "[]",
       "sounds.a.music.tracks[0].patterns.p: \"H4\" is not a note"},
      {R"({"a": {"frames": 8, "music": {"tracks": [{"patterns": {"p": "C4"}, "play": "p q"}]}}})", "[]",
       "sounds.a.music.tracks[0].play: no pattern named \"q\""},
      {R"({"a": {"frames": 8}})", R"([{"clip": "R", "from": "here", "to": "end", "sound": "a"}])", ""},
      {R"({"a": {"frames": 8}})", R"([{"clip": "Q", "sound": "a"}])", "score[0].clip: no clip class \"Q\""},
      {R"({"a": {"frames": 8}})", R"([{"clip": "R", "sound": "b"}])", "score[0].sound: no sound named \"b\""},
      {R"({"a": {"frames": 8}})", R"([{"clip": "R", "from": "nowhere", "sound": "a"}])", "score[0].from: from must be a label of R"},
      {R"({"a": {"frames": 8}})", R"([{"clip": "R", "from": 9, "to": 4, "sound": "a"}])", "score[0]: from is after to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sounds + std::string(" ") + c.score);
    const auto r = loadContentTexts({{"fixture/game.json", top + c.sounds + ", \"score\": " + c.score + "}"}}, "fixture");
    std::string all;
    for (const auto& p : r.problems) all += p.text() + "\n";
    if (!*c.problem) {
      EXPECT_TRUE(r.problems.empty()) << all;
      continue;
    }
    EXPECT_NE(all.find(c.problem), std::string::npos) << all;
  }
}

TEST(SoundDesign, NotesAreTheirPitchesAndStepsTheirTimes) {
  EXPECT_EQ(notePitch("A4"), 440.0);
  EXPECT_EQ(notePitch("A5"), 880.0);
  EXPECT_EQ(notePitch("A2"), 110.0);
  EXPECT_NEAR(notePitch("C4"), 261.6256, 1e-3);
  EXPECT_NEAR(notePitch("C#4"), notePitch("Db4"), 1e-12);
  EXPECT_NEAR(notePitch("Bb3"), 233.0819, 1e-3);
  for (const char* bad : {"H4", "C", "C#", "c4", "C9", "C44", ""}) EXPECT_EQ(notePitch(bad), 0) << bad;

  auto r = loadContentTexts({{"fixture/game.json", R"({"frameRate": 24, "stage": {"width": 960, "height": 540},
    "root": "R", "clips": {"R": {"frames": 10}}, "sounds": {"m": {"frames": 24, "pitch": 100,
    "music": {"bpm": 120, "steps": 2, "tracks": [{"patterns": {"p": "C4 - . x+E4"}, "play": "p"}]}}}})"}}, "fixture");
  ASSERT_TRUE(r.content) << (r.problems.empty() ? "" : r.problems[0].text());
  const auto& notes = r.content->sounds.at("m").tracks.at(0).notes;
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].start, 0);
  EXPECT_EQ(notes[0].length, 0.5) << "a step is a quarter of a second, and - holds the note a step more";
  EXPECT_EQ(notes[1].start, 0.75);
  EXPECT_EQ(notes[1].pitch, 100) << "x is the track's pitch";
  EXPECT_EQ(notes[2].start, 0.75);
  EXPECT_NEAR(notes[2].pitch, notePitch("E4"), 1e-12);
}

}  // namespace
}  // namespace corv

#include "platform/content_sound.h"

#include <algorithm>
#include <cmath>

namespace corv {

using nlohmann::json;

namespace {

constexpr int kMaxSoundSeconds = 600;

// 2^(k/12), written out so every build computes the same pitches to the last bit.
constexpr double kSemitone[12] = {1.0,
                                  1.0594630943592953,
                                  1.122462048309373,
                                  1.189207115002721,
                                  1.2599210498948732,
                                  1.3348398541700344,
                                  1.4142135623730951,
                                  1.4983070768766815,
                                  1.5874010519681994,
                                  1.681792830507429,
                                  1.7817974362806785,
                                  1.887748625363387};

// Equal-tempered pitch in Hz of a MIDI note number, counted from A4 = 69 = 440 Hz. C4 is 60, so k
// is -9, oct is -1 and the table index is 3: 440 * 1.1892 / 2, about 261.6 Hz.
double pitchOfMidi(int m) {
  const int k = m - 69;
  // Rounds down, where plain division would round toward zero, so that k - oct * 12 stays within 0
  // to 11 for notes below A4. For k = -12 it gives -1 and index 0; for k = -13, -2 and index 11.
  const int oct = k >= 0 ? k / 12 : -((-k + 11) / 12);
  return std::ldexp(440.0 * kSemitone[k - oct * 12], oct);
}

// Words separated by white space, or by one character.
std::vector<std::string> split(const std::string& text, char sep = 0) {
  std::vector<std::string> out;
  std::string word;
  auto end = [&] {
    // With a separator, empty words are kept: "C4++E4" yields an empty name in the middle, which
    // notePitch then refuses, so a stray plus is reported rather than skipped.
    if (!word.empty() || sep) out.push_back(word);
    word.clear();
  };
  for (char ch : text) {
    if (sep ? ch == sep : (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r')) end();
    else word += ch;
  }
  end();
  if (!sep) std::erase(out, std::string());
  return out;
}

// Reads patches and tracks, adding what is wrong to the caller's list. It holds that list by
// reference, so the list must outlive the reader.
class Reader {
 public:
  Reader(std::vector<Problem>& p) : problems(p) {}
  std::vector<Problem>& problems;
  void problem(const std::string& w, const std::string& m) { problems.push_back({w, m}); }

  // An unknown field is only reported; the fields that are known are still read afterwards.
  void keys(const json& o, const std::string& w, std::initializer_list<const char*> allowed) {
    for (const auto& item : o.items())
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return item.key() == a; }))
        problem(w, "unknown field \"" + item.key() + "\"");
  }
  // A number field in [lo, hi], or the default when absent.
  float number(const json& o, const char* key, const std::string& w, float def, float lo, float hi) {
    if (!o.contains(key)) return def;
    const json& v = o[key];
    // The range is checked on the double, before narrowing to float, so a huge value is refused
    // here instead of overflowing in the conversion.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
      problem(w + "." + key, std::string(key) + " must be a number from " + trim(lo) + " to " + trim(hi));
      return def;
    }
    return v.get<float>();
  }
  // Shortens a limit for a message: "20000.000000" loses its zeros down to the point, then the
  // point, giving "20000". The point stops the stripping, so zeros of the whole part stay.
  static std::string trim(float x) {
    std::string s = std::to_string(x);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  // Starts from Patch's own defaults, and each field that is absent or refused keeps its default,
  // so the result is usable even when problems were reported.
  Patch patch(const json& o, const std::string& w) {
    Patch p;
    if (!o.is_object()) {
      problem(w, "a patch must be an object");
      return p;
    }
    keys(o, w, {"wave", "attack", "decay", "sustain", "release", "glide", "vibrato", "detune", "cutoff", "sweep",
                "echo", "gain"});
    if (o.contains("wave")) {
      static const std::pair<const char*, Patch::Wave> waves[] = {{"sine", Patch::Wave::Sine},
                                                                   {"triangle", Patch::Wave::Triangle},
                                                                   {"square", Patch::Wave::Square},
                                                                   {"saw", Patch::Wave::Saw},
                                                                   {"noise", Patch::Wave::Noise}};
      const auto it = std::find_if(std::begin(waves), std::end(waves),
                                   [&](const auto& x) { return o["wave"].is_string() && o["wave"] == x.first; });
      if (it == std::end(waves)) problem(w + ".wave", "wave must be sine, triangle, square, saw or noise");
      else p.wave = it->second;
    }
    p.attack = number(o, "attack", w, p.attack, 0, 10);
    p.decay = number(o, "decay", w, p.decay, 0, 30);
    p.sustain = number(o, "sustain", w, p.sustain, 0, 1);
    p.release = number(o, "release", w, p.release, 0, 10);
    p.glide = number(o, "glide", w, p.glide, -48, 48);
    p.detune = number(o, "detune", w, p.detune, -100, 100);
    p.cutoff = number(o, "cutoff", w, p.cutoff, 0, 20000);
    // Must follow the cutoff: its default is the cutoff just read, so a patch with cutoff 800 and
    // no sweep ends at 800 too and the filter stays still.
    p.cutoffEnd = number(o, "sweep", w, p.cutoff, 0, 20000);
    p.gain = number(o, "gain", w, p.gain, 0, 1);
    // Both numbers are taken or neither: if one is out of range, a and b keep their defaults.
    auto pair = [&](const char* key, float& a, float& b, float amax, float bmax) {
      if (!o.contains(key)) return;
      const json& v = o[key];
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() || v[0].get<double>() < 0 ||
          v[0].get<double>() > amax || v[1].get<double>() < 0 || v[1].get<double>() > bmax) {
        problem(w + "." + key, std::string(key) + " must be [a, b] with a from 0 to " + trim(amax) +
                                   " and b from 0 to " + trim(bmax));
        return;
      }
      a = v[0].get<float>();
      b = v[1].get<float>();
    };
    pair("vibrato", p.vibratoRate, p.vibratoDepth, 40, 2);
    pair("echo", p.echoTime, p.echoFeedback, 1, 0.9f);
    return p;
  }

  // A track of music: patterns of steps played in the order of "play".
  void track(const json& o, const std::string& w, double step, double basePitch, double seconds, SoundTrack& t) {
    if (!o.is_object()) {
      problem(w, "a track must be an object");
      return;
    }
    keys(o, w, {"patch", "pitch", "patterns", "play"});
    if (o.contains("patch")) t.patch = patch(o["patch"], w + ".patch");
    // What the step "x" plays. A track without a pitch of its own uses the sound's.
    const double pitch = number(o, "pitch", w, static_cast<float>(basePitch), 1, 20000);
    if (!o.contains("patterns") || !o["patterns"].is_object()) {
      problem(w + ".patterns", "a track needs patterns: an object of name to steps");
      return;
    }
    if (!o.contains("play") || !o["play"].is_string()) {
      problem(w + ".play", "a track needs play: the names of its patterns in order");
      return;
    }
    double at = 0;
    // Indexes rather than pointers, since adding notes may move the vector's storage. The list
    // outlives each pattern, so a "-" that opens a pattern lengthens the notes that ended the one
    // before.
    std::vector<size_t> held;  // notes the last step started, which "-" lengthens
    for (const std::string& name : split(o["play"].get<std::string>())) {
      if (!o["patterns"].contains(name) || !o["patterns"][name].is_string()) {
        problem(w + ".play", "no pattern named \"" + name + "\"");
        continue;
      }
      for (const std::string& tok : split(o["patterns"][name].get<std::string>())) {
        // Leaves only this pattern. The outer loop goes on, so later names in play are still
        // checked, though their steps are not.
        if (at >= seconds) break;  // past the sound's end nothing is heard
        const double start = at;
        // Time moves on before the step is looked at, so holds, rests and refused notes take up a
        // step as well. With steps of 0.125 s, "C4 - . E4" gives C4 at 0 for 0.25 s and E4 at
        // 0.375 for 0.125 s.
        at += step;
        if (tok == "-") {
          for (size_t i : held) t.notes[i].length += step;
          continue;
        }
        // Any step but "-" ends the hold, a rest included, so a "-" after "." lengthens nothing.
        held.clear();
        if (tok == ".") continue;
        // A step such as "C4+E4+G4" is a chord: its notes share one start, and a following "-"
        // lengthens them all. A refused name drops only itself.
        for (const std::string& n : split(tok, '+')) {
          const double f = n == "x" ? pitch : notePitch(n);
          if (f <= 0) {
            problem(w + ".patterns." + name, "\"" + n + "\" is not a note (C4, F#3, Bb2), x, - or .");
            continue;
          }
          held.push_back(t.notes.size());
          t.notes.push_back({start, step, f});
        }
      }
    }
    std::stable_sort(t.notes.begin(), t.notes.end(), [](const SoundNote& a, const SoundNote& b) { return a.start < b.start; });
  }
};

// The plain voices, for sounds that name one and carry no design of their own.
void presetTracks(SoundDef& s, double seconds) {
  // The patches below are filled by position, so a change to the order of Patch's fields changes
  // these voices without touching this code.
  SoundTrack t;
  auto note = [&](double start, double length, double pitch) { t.notes.push_back({start, length, pitch}); };
  if (s.voice == "pad") {
    t.patch = Patch{Patch::Wave::Saw, 0.3f, 1, 0.8f, 0.6f, 0, 0, 0, 7, 900, 900, 0, 0, 0.12f};
    // A major chord held for the whole sound: the root, 4 semitones up and 7 semitones up.
    for (double k : {1.0, kSemitone[4], kSemitone[7]}) note(0, seconds, s.pitch * k);
  } else if (s.voice == "jingle") {
    t.patch = Patch{Patch::Wave::Triangle, 0.003f, 0.25f, 0, 0.2f, 0, 0, 0, 0, 0, 0, 0, 0, 0.3f};
    // At most a fifth of the sound, so that all four notes start within it even when it is short:
    // 0.3 s gives steps of 0.06 s, the last starting at 0.18. Each note rings to the sound's end.
    const double step = std::min(0.12, seconds / 5);
    const double steps[] = {1, kSemitone[4], kSemitone[7], 2};
    for (int k = 0; k < 4; ++k) note(k * step, std::max(step, seconds - k * step), s.pitch * steps[k]);
  } else if (s.voice == "noise") {
    t.patch = Patch{Patch::Wave::Noise, 0.004f, static_cast<float>(seconds), 0, 0.01f, 0, 0, 0, 0, s.pitch, s.pitch, 0, 0, 0.4f};
    // Any other voice name, an unknown one included, ends up in the branch below and gets the
    // square wave; no problem is reported.
    note(0, seconds, s.pitch);
  } else {
    t.patch = Patch{Patch::Wave::Square, 0.005f, static_cast<float>(seconds), 0, 0.02f, seconds > 0.3 ? -3.0f : 0.0f,
                    0, 0, 0, 3000, 3000, 0, 0, 0.2f};
    note(0, seconds, s.pitch);
  }
  s.tracks.push_back(std::move(t));
}

}  // namespace

// Replaces whatever tracks the sound had with its plain voice, using the frames, pitch and voice
// already set in s.
void designPlainVoice(SoundDef& s, int frameRate) {
  s.tracks.clear();
  presetTracks(s, static_cast<double>(s.frames) / std::max(1, frameRate));
}

// Pitch in Hz of a name made of a capital letter, an optional # or b, and one octave digit from 0
// to 8; 0 means it is not a note, which callers must test for. Bb2 is 12 * 3 + 11 - 1 = 46.
// Accidentals may cross the octave: Cb4 is 59, the same as B3.
double notePitch(const std::string& n) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (n.size() < 2 || n[0] < 'A' || n[0] > 'G') return 0;
  int semis = base[n[0] - 'A'];
  size_t i = 1;
  if (n[i] == '#') ++semis, ++i;
  else if (n[i] == 'b') --semis, ++i;
  // The digit must be the last character. This length test comes first, so "C#" is refused before
  // n[i] is read as a digit.
  if (i + 1 != n.size() || n[i] < '0' || n[i] > '8') return 0;
  return pitchOfMidi(12 * (n[i] - '0' + 1) + semis);
}

// s.frames must be set before the call: "frames" is accepted as a field here but not read. Tracks
// are appended to s, not replaced. When both patch and music are given, that is reported and the
// patch is used.
void readSound(const json& body, const std::string& w, int frameRate, SoundDef& s, std::vector<Problem>& problems) {
  Reader r(problems);
  r.keys(body, w, {"frames", "loop", "pitch", "voice", "patch", "music"});
  if (body.contains("patch") && body.contains("music")) r.problem(w, "a sound has a patch or music, not both");
  // Read ahead of the tracks, which take it as their note or as their default pitch.
  s.pitch = r.number(body, "pitch", w, s.pitch, 1, 20000);
  if (body.contains("voice") && body["voice"].is_string()) s.voice = body["voice"].get<std::string>();
  const double seconds = static_cast<double>(s.frames) / std::max(1, frameRate);
  // Authors render every sound whole; a sound longer than this is a slip of a digit.
  if (seconds > kMaxSoundSeconds) {
    r.problem(w + ".frames", "a sound lasts at most " + std::to_string(kMaxSoundSeconds) + " seconds");
    // Cut to one frame and left without tracks, so nothing later has to handle the huge length.
    s.frames = 1;
    return;
  }
  if (body.contains("patch")) {
    SoundTrack t;
    t.patch = r.patch(body["patch"], w + ".patch");
    t.notes.push_back({0, seconds, s.pitch});
    s.tracks.push_back(std::move(t));
  } else if (body.contains("music")) {
    const json& m = body["music"];
    const std::string mw = w + ".music";
    if (!m.is_object()) {
      r.problem(mw, "music must be an object");
      return;
    }
    r.keys(m, mw, {"bpm", "steps", "tracks"});
    const double bpm = r.number(m, "bpm", mw, 120, 20, 400);
    // Steps per beat, rounded down to a whole number; the lower limits of 1 and 20 keep the
    // division below away from zero. At 120 bpm and 4 steps, a step lasts 60 / 120 / 4 = 0.125 s.
    const double steps = std::floor(r.number(m, "steps", mw, 4, 1, 16));
    if (!m.contains("tracks") || !m["tracks"].is_array() || m["tracks"].empty()) {
      r.problem(mw + ".tracks", "music needs tracks: an array of at least one track");
      return;
    }
    for (size_t i = 0; i < m["tracks"].size(); ++i) {
      SoundTrack t;
      r.track(m["tracks"][i], mw + ".tracks[" + std::to_string(i) + "]", 60.0 / bpm / steps, s.pitch, seconds, t);
      s.tracks.push_back(std::move(t));
    }
  } else {
    presetTracks(s, seconds);
  }
}

// Adds to out and bounds together, so bounds[i] belongs to out[i]; resolveScore pairs them by
// index. A refused entry goes into neither.
void readScore(const json& list, const std::string& w, std::vector<ScoreEntry>& out, std::vector<json>& bounds,
               std::vector<Problem>& problems) {
  Reader r(problems);
  if (!list.is_array()) {
    r.problem(w, "score must be an array of {clip, from?, to?, sound}");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    ScoreEntry s;
    s.where = w + "[" + std::to_string(i) + "]";
    // The object test must come first, as value() throws on anything else. An absent name becomes
    // null and fails the same test as a wrong type.
    if (!e.is_object() || !e.value("clip", json()).is_string() || !e.value("sound", json()).is_string()) {
      r.problem(s.where, "a score entry needs clip and sound, each a name");
      continue;
    }
    r.keys(e, s.where, {"clip", "from", "to", "sound"});
    s.clip = e["clip"].get<std::string>();
    s.sound = e["sound"].get<std::string>();
    out.push_back(std::move(s));
    // Kept as raw JSON because a label can't be turned into a frame until the clip is known. By
    // default an entry covers the whole clip, from 1 to "end".
    bounds.push_back(json{{"from", e.value("from", json(1))}, {"to", e.value("to", json("end"))}});
  }
}

void resolveScore(Content& content, const std::vector<json>& bounds, std::vector<Problem>& problems) {
  for (size_t i = 0; i < content.score.size(); ++i) {
    ScoreEntry& s = content.score[i];
    s.cls = content.find(s.clip);
    auto snd = content.sounds.find(s.sound);
    if (snd == content.sounds.end()) problems.push_back({s.where + ".sound", "no sound named \"" + s.sound + "\"", s.sound});
    else s.def = &snd->second;
    if (!s.cls) {
      problems.push_back({s.where + ".clip", "no clip class \"" + s.clip + "\"", s.clip});
      continue;
    }
    auto frameOf = [&](const json& v, const char* key) -> Frame {
      if (v.is_string() && v == "end") return Frame{s.cls->frames};
      if (v.is_string())
        if (auto f = s.cls->label(v.get<std::string>())) return *f;
      if (v.is_number_integer() && v.get<int64_t>() >= 1 && v.get<int64_t>() <= s.cls->frames)
        return Frame{static_cast<int32_t>(v.get<int64_t>())};
      problems.push_back({s.where + "." + key, std::string(key) + " must be a label of " + s.clip +
                                                   ", a frame from 1 to " + std::to_string(s.cls->frames) + " or \"end\""});
      return Frame{1};
    };
    s.from = frameOf(bounds[i]["from"], "from");
    s.to = frameOf(bounds[i]["to"], "to");
    if (s.from > s.to) problems.push_back({s.where, "from is after to"});
  }
}

}  // namespace corv

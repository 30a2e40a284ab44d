// The content model: clip classes with frames, labels, placements, buttons, text fields, sound
// cues, content actions and placeholder captions, as loaded from content/*.json.
// Loaded once and immutable during play; the loader reports every problem at once with its place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art.h"
#include "platform/frame.h"
#include "platform/text_layout.h"

namespace corv {

struct ClipClass;

// One content mistake, with its place in the files ("content/fails.json: clips.X.buttons[2]").
struct Problem {
  std::string where;
  std::string message;
  // The name a look-up did not find, when that is the problem: a file that could not be read may
  // have defined it, and then the problem is only a follow-on of that file's.
  std::string missing = {};
  std::string text() const { return where.empty() ? message : where + ": " + message; }
};

struct Placement {  // a child clip on frames [from, to] of its parent
  std::string className;
  const ClipClass* cls = nullptr;
  std::string name;  // instance name; empty for a clip placed without one
  Frame from, to;
  Rect rect;
  bool top = false;  // drawn above everything (the medal banner)
  // Laid out by the loader: the largest font size a caption inside this child may take, the
  // one size its whole row of cards shares (0 when it stands alone and fits by itself).
  float fitPx = 0;
  std::string where;
  bool covers(Frame f) const { return from <= f && f <= to; }
};

struct ButtonDef {
  std::string name;
  Frame from, to;
  std::string text;
  Rect rect;
  std::string where;
  const ArtPiece* picture = nullptr;
  bool pictureLeft = false;  // beside its label instead of above it
  float maxPx = kMaxButtonPx;  // the largest size its label may take (content's labelSize)
  // Laid out by the loader, in the button's own coordinates: one font size for its whole row.
  float fontPx = kCaptionPx;
  std::vector<TextLine> lines;
  Rect labelBox, pictureBox;
  bool covers(Frame f) const { return from <= f && f <= to; }
};

struct TextDef {
  std::string name;
  Frame from, to;
  std::string text;
  Rect rect;
  float size = kCaptionPx;  // font size
  std::string where;
  bool covers(Frame f) const { return from <= f && f <= to; }
};

struct CaptionDef {
  Frame from, to;
  std::string text;
  std::optional<uint32_t> color;
};

struct SoundCue {
  Frame frame;
  std::string sound;
};

// A plain timeline action authored in content, for frames that carry no code script.
struct Action {
  enum class Kind { Stop, Play, GotoAndPlay, GotoAndStop };
  Frame frame;
  Kind kind = Kind::Stop;
  std::optional<std::string> label;  // the target as authored, when it was a label
  Frame target;
  std::string where;
};

// How a sound is made (content/FORMAT.md, "Sound design"): an instrument that plays notes.
struct Patch {
  enum class Wave : uint8_t { Sine, Triangle, Square, Saw, Noise };
  Wave wave = Wave::Sine;
  float attack = 0.005f, decay = 0.2f, sustain = 0.6f, release = 0.08f;  // seconds; sustain a level
  float glide = 0;                          // semitones the pitch moves over a note
  float vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  float detune = 0;                         // cents of a second oscillator; 0 for one
  float cutoff = 0, cutoffEnd = 0;          // low-pass in Hz, swept over a note; 0 leaves it open
  float echoTime = 0, echoFeedback = 0;     // seconds, 0 to 0.9
  float gain = 0.5f;
};

struct SoundNote {
  double start = 0, length = 0;  // seconds from the sound's start
  double pitch = 440;            // Hz
};

struct SoundTrack {
  Patch patch;
  std::vector<SoundNote> notes;  // by start
};

struct SoundDef {
  std::string name;
  int32_t frames = 24;
  bool loop = false;
  float pitch = 440;
  std::string voice = "beep";
  // What the synth plays: the designed patch or music, or the voice's own plain patch.
  std::vector<SoundTrack> tracks;
};

// Music the host plays while a clip of a class stands on a stretch of its frames (a title theme,
// a bed per place, a sting per kind of fail). Like art, it is never runtime state.
struct ScoreEntry {
  std::string clip;
  const ClipClass* cls = nullptr;
  Frame from{1}, to{1};
  std::string sound;
  const SoundDef* def = nullptr;
  std::string where;
};

// Where a clip's caption is laid out: a band across its bottom or top, or centred inside its
// rect (props, icons and panels).
enum class Band : uint8_t { Bottom, Top, Inside };

struct ClipClass {
  std::string name;
  std::string file;  // where it is defined, for messages
  size_t index = 0;  // position in Content::classes order, used to look up bound behaviour
  int32_t frames = 1;
  std::string kind;
  std::string caption;
  std::optional<uint32_t> color;
  std::map<std::string, Frame, std::less<>> labels;
  std::vector<CaptionDef> captions;
  std::vector<Placement> children;
  std::vector<ButtonDef> buttons;
  std::vector<TextDef> texts;
  std::vector<SoundCue> sounds;
  std::vector<Action> actions;
  Band band = Band::Bottom;
  std::vector<ArtTrack> art;
  ArtSpans artSpans;  // built with the frame indexes
  // Named values the game's code reads from content (the keypad's door code).
  std::map<std::string, std::string, std::less<>> data;

  std::optional<Frame> label(std::string_view name) const;
  // The last label at or before the frame, or nullptr.
  const std::string* labelAtOrBefore(Frame f) const;
  const CaptionDef* captionAt(Frame f) const;
  bool hasActionsAt(Frame f) const;
  bool hasButton(std::string_view name) const;
  bool hasButtonOn(std::string_view name, Frame f) const;
  bool hasTextOn(std::string_view name, Frame f) const;
  const Placement* namedChild(std::string_view name) const;

  // Per-frame lookups built by the loader (content_limits.cpp) so entering a frame touches only
  // what changes there. Sized by what the clip holds, not by its frames, so a long clip costs
  // no more memory than a short one with the same actions.
  std::vector<const Action*> actionsByFrame;   // sorted by frame, authored order within one
  std::vector<const SoundCue*> soundsByFrame;  // likewise
  // Sorted by frame; the names are the keys of `labels`, which never move once loaded.
  std::vector<std::pair<int32_t, const std::string*>> labelByFrame;
  // The index in labelByFrame of the last label at or before the frame, or -1 (binary search).
  int32_t labelIndexAt(Frame f) const;
  // Runs of frames over which no child, button or text field comes or goes, each with the
  // indexes (ascending) of what covers it: entering a frame of the span a clip already stands
  // in changes none of them. In frame order; each runs from `from` to the next one's `from`.
  struct Span {
    int32_t from = 1;
    std::vector<uint32_t> children, buttons, texts;
  };
  std::vector<Span> spans;
  // The actions and sound cues of one frame, in authored order.
  std::pair<const Action* const*, const Action* const*> actionsAt(Frame f) const;
  std::pair<const SoundCue* const*, const SoundCue* const*> soundsAt(Frame f) const;
  // The span that holds the frame; `hint` (the span the clip stood in) is tried first.
  uint32_t spanAt(Frame f, uint32_t hint = UINT32_MAX) const;
};

struct Content {
  int frameRate = 24;
  float width = 960, height = 540;
  std::string rootName;
  std::string topFile;
  std::vector<std::unique_ptr<ClipClass>> classes;  // in file order
  std::map<std::string, const ClipClass*, std::less<>> byName;
  std::map<std::string, SoundDef, std::less<>> sounds;
  std::vector<std::unique_ptr<ArtPiece>> pieces;  // every piece the content names, once
  std::map<std::string, const ArtPiece*, std::less<>> pieceByFile;
  std::map<std::string, std::unique_ptr<Rig>, std::less<>> rigs;
  std::vector<ScoreEntry> score;

  const ClipClass* find(std::string_view name) const;
  const ClipClass& root() const { return *find(rootName); }
};

struct LoadResult {
  std::unique_ptr<Content> content;  // null when there are problems
  std::vector<Problem> problems;
  std::vector<Problem> warnings;  // reported, not refused (art nothing names)
};

// Where the loader reads the art pieces the content names, by their path below content/art/.
struct ArtFiles {
  // The file's bytes, or nullopt when it cannot be read; at most `limit` bytes are read.
  std::function<std::optional<std::string>(const std::string& file, size_t limit)> read;
  std::vector<std::string> all;  // every .svg below content/art/, for the unused-piece warning
  // Only each file's opening <svg> tag is at hand (the web player fetches the pieces itself).
  bool headersOnly = false;
};

// Whether the art tracks and rigs are read. A player that draws nothing (the headless player
// running a script) leaves them: what is drawn never changes play, and the built-in content was
// checked in full when it was built. Pieces that buttons show are read either way. The built-in
// content, read from its packed form, leaves the sounds' notes with them (nothing drawn, nothing
// heard).
enum class ArtTracks : uint8_t { Read, Left };

// A named source text, as read from disk or compiled in.
struct SourceFile {
  std::string name;  // as it appears in messages, such as "content/game.json"
  std::string text;
  // The built-in content's art part of this file, kept apart when it was built (embedded.h);
  // put back into the file's clips, templates and rigs when it is read. Empty for a whole file.
  std::string art = {};
};

// Loads from a top file on disk; the files it includes are read from the same directory.
LoadResult loadContentFile(const std::filesystem::path& topFile);
// Loads from texts already in memory; `files` holds the top file first. Names are relative. Art
// pieces are read from `art`, or from the art compiled into the binary when it is null.
// With ArtTracks::Left the files' art parts are not read, and nothing is said of pieces no track
// names (no track was read to name them).
LoadResult loadContentTexts(const std::vector<SourceFile>& files, const std::string& prefix,
                            const ArtFiles* art = nullptr, ArtTracks tracks = ArtTracks::Read);
// The art compiled into the binary.
const ArtFiles& builtInArtFiles();
// The art files of a content directory on disk (its art/ folder).
ArtFiles artFilesIn(const std::filesystem::path& contentDir);
// The content compiled into the binary, from its packed form (content_pack.h): checked in full
// when the program was built, so it is read without a check or a JSON parser.
LoadResult loadBuiltInContent(ArtTracks art = ArtTracks::Read);
// The same from the JSON files compiled in, read and checked as any content is: for checking it
// (every problem and warning with its place in the files) and for tests that edit it.
LoadResult loadBuiltInSources(ArtTracks art = ArtTracks::Read);

}  // namespace corv

// The art model: SVG pieces read once from content/art/, and the tracks that place and move them
// on a clip's frames (single pieces, groups, and rigs of named parts with poses and faces).
// Evaluating a clip's art is a pure function of (class, frame, ticks held): art is never state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame.h"

namespace corv {

// A 2×3 affine transform, x' = a·x + c·y + e, y' = b·x + d·y + f (the canvas convention).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  // this · m: m applies first.
  Affine operator*(const Affine& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d, a * m.e + c * m.f + e,
            b * m.e + d * m.f + f};
  }
  void apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
};

// One SVG file, read and checked once by the loader.
struct ArtPiece {
  std::string file;  // below content/art/: "dave/head.svg"
  std::string svg;   // the file's bytes; empty where the front end fetches the file itself (web)
  float width = 0, height = 0;  // its viewBox size
  uint32_t index = 0;           // position in Content::pieces
};

enum class Ease : uint8_t { Linear, In, Out, InOut, Hold };

// The values of a track at a key (or at the track itself, for a track without keys).
struct ArtPose {
  float x = 0, y = 0, sx = 1, sy = 1, rot = 0, alpha = 1;
  bool flip = false;
};

struct ArtKey {
  int32_t at = 1;  // a frame of the clip, or a tick of the loop
  ArtPose v;
  Ease ease = Ease::Linear;
  int16_t pose = -1;  // rigs: index into Rig::poses, -1 for none
  int16_t face = -1;  // rigs: index into Rig::faces
};

struct Rig;

struct ArtTrack {
  enum class Kind : uint8_t { Piece, Group, Rig };
  Kind kind = Kind::Piece;
  const ArtPiece* piece = nullptr;     // Piece (and a rig part's default picture)
  std::vector<ArtTrack> parts;         // Group, and a rig part's own parts
  const Rig* rig = nullptr;            // Rig
  std::string name;                    // a rig part's name
  int16_t partIndex = -1;              // a rig part's index in Rig::partNames
  std::vector<const ArtPiece*> swaps;  // a rig part's alternates, by Rig::swapNames index (null: none)
  float w = 0, h = 0;                  // drawn size (Piece)
  float px = 0, py = 0;                // pivot
  Frame from{1}, to{1};
  int32_t loop = 0;  // ticks per loop; 0 runs on the clip's frames
  int32_t step = 1;
  ArtPose base;                // the values before (or without) keys
  std::vector<ArtKey> keys;    // sorted by `at`
  std::string where;
};

struct RigPose {
  std::string name;
  struct Offset {
    float rot = 0, dx = 0, dy = 0;
  };
  std::vector<Offset> parts;  // by part index
};

struct RigFace {
  std::string name;
  std::vector<int16_t> swaps;  // by part index: an index into Rig::swapNames, or -1 for the part's own
};

struct Rig {
  std::string name;
  std::vector<ArtTrack> parts;
  std::vector<std::string> partNames;
  std::vector<std::string> swapNames;
  std::vector<RigPose> poses;
  std::vector<RigFace> faces;
  std::string where;
  int16_t pose(std::string_view n) const;
  int16_t face(std::string_view n) const;
};

// A piece as it is to be drawn: its box [0, w] × [0, h] mapped to stage coordinates by `m`.
struct ArtDraw {
  const ArtPiece* piece;
  Affine m;
  float alpha;
  float w, h;
};

// Appends what a clip's tracks draw at (frame, held ticks), under `parent` (the clip's placement
// on the stage). `out` keeps its capacity between frames.
void evaluateArt(const std::vector<ArtTrack>& tracks, Frame frame, uint32_t held, const Affine& parent,
                 std::vector<ArtDraw>& out);

// Which of a clip's tracks may show on a frame, by blocks of frames: a long clip (the story's
// timeline holds thousands of tracks) then looks only at the tracks placed near the frame, so a
// frame costs what is visible, not what the clip holds. Its size follows the tracks, never the
// frame count alone; a clip whose tracks would make it large has none and is walked whole.
struct ArtSpans {
  int32_t block = 32;           // frames a block; more on a long clip with few tracks
  std::vector<uint32_t> first;  // per block, where its ids start; one more entry than blocks
  std::vector<uint32_t> ids;    // indices of the tracks of each block, in drawing order
};
ArtSpans indexArt(const std::vector<ArtTrack>& tracks, int32_t frames);
// As above, looking only at the tracks `spans` gives for the frame.
void evaluateArt(const std::vector<ArtTrack>& tracks, const ArtSpans& spans, Frame frame, uint32_t held,
                 const Affine& parent, std::vector<ArtDraw>& out);

// The box of a drawn piece on the stage.
Rect artBounds(const ArtDraw& d);

}  // namespace corv

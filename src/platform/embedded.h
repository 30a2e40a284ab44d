// The content files compiled into the binaries (generated from content/ at build time).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corv {

// Views of the program's own constant data: nothing is copied until a loader reads it.
struct EmbeddedFile {
  std::string_view name;  // file name inside content/, such as "game.json" or "art/dave/head.svg"
  std::string_view text;  // a JSON file's play part, compact: everything but its art
  std::string_view art;   // its art part: {"clips": {name: tracks}, "templates": {...}, "rigs": {...}}
};

// Every content/*.json, checked and split when the program was built (cmake/embed_content.py),
// and every content/art/**/*.svg named "art/<path>".
const std::vector<EmbeddedFile>& embeddedContent();
// Whether the art files hold only their opening <svg> tag (the web player fetches the pieces).
bool embeddedArtHeadersOnly();

// The same content loaded, checked and packed when the program was built (apps/pack): its play
// part, and its art part (empty in the web build, whose page fetches it beside the wasm).
std::string_view packedPlay();
std::string_view packedArt();

}  // namespace corv

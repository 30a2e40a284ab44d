// The content files compiled into the binaries (generated from content/ at build time).
#pragma once

#include <string>
#include <vector>

namespace corv {

struct EmbeddedFile {
  std::string name;  // file name inside content/, such as "game.json" or "art/dave/head.svg"
  std::string text;
};

// Every content/*.json, and every content/art/**/*.svg named "art/<path>".
const std::vector<EmbeddedFile>& embeddedContent();
// Whether the art files hold only their opening <svg> tag (the web player fetches the pieces).
bool embeddedArtHeadersOnly();

}  // namespace corv

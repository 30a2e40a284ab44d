// The content files compiled into the binaries (generated from content/ at build time).
#pragma once

#include <string>
#include <vector>

namespace corv {

struct EmbeddedFile {
  std::string name;  // file name inside content/, such as "game.json"
  std::string text;
};

const std::vector<EmbeddedFile>& embeddedContent();

}  // namespace corv

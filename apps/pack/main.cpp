// Packs the content for the binaries: loads content/ as the game's JSON loader reads it, with
// every check, and writes the model in its packed form (platform/content_pack.h), as a C++ source
// to compile in and, for the web page, the art part as a file of its own. A content with problems
// stops the build here, with each problem and its place.
//
// usage: corvantile-pack --dir CONTENT_DIR --cpp OUT.cpp [--art-file OUT.bin]
//   With --art-file the art part goes to that file and the source holds none of it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/content_limits.h"
#include "platform/content_pack.h"

namespace fs = std::filesystem;
using namespace corv;

namespace {

// Bytes as adjacent string literals, every byte outside plain printable ASCII as a three-digit
// octal escape (which never runs on into the next character, as \x would).
std::string literal(std::string_view bytes) {
  std::string out = "\"\"\n";
  size_t line = 0;
  for (unsigned char c : bytes) {
    if (line == 0) out += "\"";
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
      line += 1;
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
      line += 4;
    }
    if (line >= 200) {
      out += "\"\n";
      line = 0;
    }
  }
  if (line) out += "\"\n";
  return out;
}

// Written only when it changed, so an unchanged content rebuilds nothing after it.
bool writeIfChanged(const fs::path& p, const std::string& bytes) {
  {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream old;
    if (in && (old << in.rdbuf()) && old.str() == bytes) return true;
  }
  fs::create_directories(p.parent_path());
  const fs::path tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << bytes;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  return !ec;
}

int usage() {
  std::fprintf(stderr, "usage: corvantile-pack --dir CONTENT_DIR --cpp OUT.cpp [--art-file OUT.bin]\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir, cpp, artFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--dir") dir = argv[++i];
    else if (a == "--cpp") cpp = argv[++i];
    else if (a == "--art-file") artFile = argv[++i];
    else return usage();
  }
  if (dir.empty() || cpp.empty()) return usage();

  // The files as the binaries name them, the top file first and the rest in name order.
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().filename().string());
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 2;
  }
  std::sort(names.begin(), names.end());
  std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n == "game.json"; });
  std::vector<SourceFile> files;
  for (const auto& n : names) {
    FileRead r = readContentFile(dir / n);
    if (!r.text) {
      std::fprintf(stderr, "content/%s: %s\n", n.c_str(), r.problem.empty() ? "cannot read the file" : r.problem.c_str());
      return 2;
    }
    files.push_back({"content/" + n, std::move(*r.text)});
  }
  const ArtFiles art = artFilesIn(dir);
  const LoadResult loaded = loadContentTexts(files, "content", &art);
  for (const auto& p : loaded.problems) std::fprintf(stderr, "%s\n", p.text().c_str());
  if (!loaded.content) return 2;

  const std::string play = packPlay(*loaded.content), artPart = packArt(*loaded.content);
  // A pack that does not read back as itself would be a fault here, not in a player.
  Unpacked back = unpackPlay(play);
  std::string why = back.problem;
  if (back.content && !unpackArt(*back.content, play, artPart, why)) back.content.reset();
  if (!back.content || packPlay(*back.content) != play || packArt(*back.content) != artPart) {
    std::fprintf(stderr, "corvantile-pack: the packed content does not read back as itself%s%s\n",
                 why.empty() ? "" : ": ", why.c_str());
    return 1;
  }

  std::string src =
      "// Generated from content/ by corvantile-pack at build time; do not edit.\n"
      "#include \"platform/embedded.h\"\n"
      "namespace corv {\nnamespace {\n";
  src += "constexpr char kPlay[] = " + literal(play) + ";\n";
  src += "constexpr char kArt[] = " + (artFile.empty() ? literal(artPart) : std::string("\"\"")) + ";\n";
  src += "}  // namespace\n"
         "std::string_view packedPlay() { return {kPlay, sizeof kPlay - 1}; }\n"
         "std::string_view packedArt() { return {kArt, sizeof kArt - 1}; }\n"
         "}  // namespace corv\n";
  if (!writeIfChanged(cpp, src) || (!artFile.empty() && !writeIfChanged(artFile, artPart))) {
    std::fprintf(stderr, "corvantile-pack: cannot write %s\n", cpp.string().c_str());
    return 1;
  }
  return 0;
}

// The record's keys are named in one table: no source outside it (and the families' tables,
// whose key columns they are) spells a key as a string literal, so a misspelt key cannot hide
// behind a literal that compiles and reads as absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "record/keys.h"
#include "story/labels.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

struct Literal {
  int line;
  std::string text;
};

// The string literals of a C++ source, unescaped only as far as a key needs (keys are plain
// words), outside comments and character literals; raw strings included.
std::vector<Literal> stringLiterals(const std::string& src) {
  std::vector<Literal> out;
  int line = 1;
  for (size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '\n') ++line;
    else if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
      ++line;
    } else if (src.compare(i, 2, "/*") == 0) {
      const size_t end = src.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? src.size() : end + 2;
      for (size_t j = i; j < stop; ++j) line += src[j] == '\n';
      i = stop - 1;
    } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
      const size_t open = src.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const size_t end = src.find(close, open);
      const size_t stop = end == std::string::npos ? src.size() : end;
      out.push_back({line, src.substr(open + 1, stop - open - 1)});
      for (size_t j = i; j < stop; ++j) line += src[j] == '\n';
      i = stop + close.size() - 1;
    } else if (c == '"' || c == '\'') {
      std::string text;
      size_t j = i + 1;
      for (; j < src.size() && src[j] != c && src[j] != '\n'; ++j) {
        if (src[j] == '\\' && j + 1 < src.size()) ++j;
        text += src[j];
      }
      if (c == '"') out.push_back({line, text});
      i = j;
    }
  }
  return out;
}

// Two fail flags share their spelling with the story labels of their fail screens ("meoff",
// "menohelp"); such a literal reads as the label.
bool isKey(std::string_view text) {
  for (const auto& l : story::kStoryLabels)
    if (l.label == text) return false;
  for (const auto& row : kRecordKeys)
    if (row.key == text) return true;
  return false;
}

TEST(RecordKeys, TheLiteralScanFindsKeysInCodeOnly) {
  const std::string src =
      "// r.get(\"totalfails\") in a comment\n"
      "/* \"goronok\"\n   spread over lines */\n"
      "auto a = r.get(\"goronok\");\n"
      "auto b = std::string(\"totalfails is \") + '\"';\n"
      "auto c = R\"x(davefall)x\"; auto d = \"say \\\"hi\\\"\"; r.set(\"laserfail\", 1);\n"
      "goto(\"meoff\");\n";
  std::vector<std::string> found;
  for (const auto& l : stringLiterals(src))
    if (isKey(l.text)) found.push_back(std::to_string(l.line) + ":" + l.text);
  EXPECT_EQ(found, (std::vector<std::string>{"4:goronok", "6:davefall", "6:laserfail"}));
}

// The game's code, its front ends, benchmarks and fuzz targets. The tests spell keys as a saved
// record spells them, which is what keeps a renamed key from passing unnoticed.
TEST(RecordKeys, NoSourceSpellsAKeyOutsideTheKeyTable) {
  const fs::path root = CORVANTILE_SOURCE_DIR;
  const std::vector<fs::path> owners = {root / "src/record/keys.h", root / "src/tables"};
  std::vector<std::string> spelt;
  size_t files = 0;
  for (const char* top : {"src", "apps", "bench", "fuzz"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const fs::path& p = e.path();
      if (!e.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
      if (p == owners[0] || p.parent_path() == owners[1]) continue;
      std::ifstream in(p);
      std::stringstream text;
      text << in.rdbuf();
      ++files;
      for (const auto& l : stringLiterals(text.str()))
        if (isKey(l.text)) spelt.push_back(fs::relative(p, root).string() + ":" + std::to_string(l.line) + ": \"" + l.text + "\"");
    }
  }
  EXPECT_GT(files, 100u) << "the scan found the sources";
  EXPECT_EQ(spelt, std::vector<std::string>{}) << "name these keys by their constants in record/keys.h";
}

}  // namespace
}  // namespace corv

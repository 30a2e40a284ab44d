// The content as the binaries carry it: checked and cut in two when the program is built (each
// JSON file's play part and its art part), and put back together when it is read. Read back it
// must draw every class as the files on disk do; left without its art tracks it must play the
// same; and the build must refuse a file that JSON or the loader would read differently.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display.h"
#include "support/harness.h"
#include "support/play_everything.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

const std::string kSource = CORVANTILE_SOURCE_DIR;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a class draws at a frame, as one line per item: kind, box, piece, matrix and alpha.
std::string picture(const Content& content, const ClipClass& cls, int frame, uint32_t held) {
  DisplayList dl;
  buildClassPicture(content, cls, Frame{frame}, held, dl);
  std::string out;
  char buf[256];
  for (const auto& it : dl.items) {
    std::snprintf(buf, sizeof buf, "%d %g %g %g %g %s %g %g %g %g %g %g %g\n", static_cast<int>(it.kind), it.rect.x,
                  it.rect.y, it.rect.w, it.rect.h, it.piece ? it.piece->file.c_str() : "-", it.m.a, it.m.b, it.m.c,
                  it.m.d, it.m.e, it.m.f, it.alpha);
    out += buf;
  }
  return out;
}

TEST(EmbeddedContent, PutBackTogetherItDrawsEveryClassAsTheFilesOnDiskDo) {
  const auto disk = loadContentFile(kSource + "/content/game.json");
  ASSERT_TRUE(disk.content);
  const Content& built = test::builtIn();
  ASSERT_EQ(built.classes.size(), disk.content->classes.size());
  EXPECT_EQ(built.rigs.size(), disk.content->rigs.size());
  EXPECT_EQ(built.pieces.size(), disk.content->pieces.size());
  size_t tracks = 0;
  for (const auto& c : disk.content->classes) {
    const ClipClass* b = built.find(c->name);
    ASSERT_NE(b, nullptr) << c->name;
    ASSERT_EQ(b->art.size(), c->art.size()) << c->name;
    tracks += c->art.size();
    // First, middle and last frames, fresh and after holding a while (a held screen breathes).
    for (int f : {1, (c->frames + 1) / 2, c->frames})
      for (uint32_t held : {0u, 17u})
        ASSERT_EQ(picture(built, *b, f, held), picture(*disk.content, *c, f, held))
            << c->name << " frame " << f << " held " << held;
  }
  EXPECT_GT(tracks, 500u) << "the art tracks were read";
}

TEST(EmbeddedContent, LeftWithoutItsArtTracksItHasNoneAndWarnsOfNothing) {
  const auto left = loadBuiltInContent(ArtTracks::Left);
  ASSERT_TRUE(left.content);
  EXPECT_TRUE(left.problems.empty());
  EXPECT_TRUE(left.warnings.empty()) << left.warnings.front().text();
  EXPECT_TRUE(left.content->rigs.empty());
  size_t pictures = 0;
  for (const auto& c : left.content->classes) {
    EXPECT_TRUE(c->art.empty()) << c->name;
    for (const auto& b : c->buttons) pictures += b.picture != nullptr;
  }
  EXPECT_GT(pictures, 0u) << "buttons keep their pictures";
  EXPECT_EQ(left.content->classes.size(), test::builtIn().classes.size());
}

// The headless player leaves the art tracks of the built-in content; given the files on disk it
// reads them whole. Every event of the longest walk must be the same either way.
TEST(EmbeddedContent, TheHeadlessPlayerPlaysTheSameWithoutTheArtTracks) {
  const fs::path dir = fs::path(testing::TempDir()) / "embed-walk";
  fs::create_directories(dir);
  const fs::path script = dir / "everything.txt";
  std::ofstream(script) << walks::playEverything();
  auto run = [&](const std::string& extra, const char* out) {
    const std::string cmd = std::string(CORVANTILE_RUN) + " --seed 3 " + extra + script.string() + " > " +
                            (dir / out).string() + " 2>/dev/null";
    return std::system(cmd.c_str());
  };
  EXPECT_EQ(run("", "left.jsonl"), 0);
  EXPECT_EQ(run("--content " + kSource + "/content/game.json ", "whole.jsonl"), 0);
  const std::string left = slurp(dir / "left.jsonl"), whole = slurp(dir / "whole.jsonl");
  EXPECT_GT(left.size(), 10000u);
  EXPECT_TRUE(left == whole) << "the traces differ";
}

// The build reads every content file itself; what JSON or the loader would take another way
// stops it, naming the file.
TEST(EmbeddedContent, TheBuildRefusesAFileJsonCouldReadAnotherWay) {
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"a key twice", R"({"clips": {"A": {"frames": 1}, "A": {"frames": 2}}})", "appears twice"},
      {"not JSON", R"({"clips": {"A": {"frames": 1},}})", "not valid JSON at 1:"},
      {"NaN", R"({"clips": {"A": {"frames": NaN}}})", "NaN is not a JSON number"},
      {"a number past double", R"({"x": 1e400})", "out of range"},
      {"too deep", std::string(101, '[') + std::string(101, ']'), "nested more than 100"},
      {"not UTF-8", "{\"x\": \"\xff\"}", "not UTF-8"},
  };
  for (const auto& c : cases) {
    const fs::path dir = fs::path(testing::TempDir()) / "embed-bad";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "bad.json", std::ios::binary) << c.text;
    const fs::path out = dir / "out.cpp", err = dir / "err.txt";
    const std::string cmd = "python3 " + kSource + "/cmake/embed_content.py --dir " + dir.string() + " --out " +
                            out.string() + " 2> " + err.string();
    EXPECT_NE(std::system(cmd.c_str()), 0) << c.name;
    const std::string said = slurp(err);
    EXPECT_NE(said.find("content/bad.json: "), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
}

}  // namespace
}  // namespace corv

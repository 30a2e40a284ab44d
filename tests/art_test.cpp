// The art layer: pieces the loader refuses (each with its place), how tracks, rigs and loops
// move, the layout rules of buttons and captions, the order and overlaps of the display list,
// and that art changes no trace of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/art.h"
#include "platform/content.h"
#include "platform/display.h"
#include "platform/svg_check.h"
#include "support/harness.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The viewBox makes the piece 100 wide and 50 high. Being sound, it serves as the piece that must
// load beside a faulty one, or where only a name or a track is under test.
const std::string kGood = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50"><rect width="100" height="50" fill="#fff"/></svg>)";

// A one-clip content drawing `art` (the tracks' JSON), with the given files under content/art/.
LoadResult loadWith(const std::string& art, const std::map<std::string, std::string>& pieces,
                    const std::string& extra = "") {
  // `extra` is pasted between "root" and "clips", so it must be empty or whole members with a
  // comma at the end. The clip has 10 frames, which is where the upper bound of 10 in the expected
  // messages comes from.
  const std::string text = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "C",)" + extra +
                           R"("clips": {"C": {"frames": 10, "art": )" + art + "}}}";
  ArtFiles files;
  // A name outside the map gives nullopt, which tells a missing file from an empty one. The text
  // is cut at `limit`, so the loader never gets more than it asked for. The map is captured by
  // copy, so the reader does not depend on the caller's argument.
  files.read = [pieces](const std::string& f, size_t limit) -> std::optional<std::string> {
    auto it = pieces.find(f);
    if (it == pieces.end()) return std::nullopt;
    return it->second.substr(0, limit);
  };
  for (const auto& [name, text] : pieces) files.all.push_back(name);
  return loadContentTexts({{"content/game.json", text}}, "content", &files);
}

std::string svgWith(const std::string& inner, const std::string& rootAttrs = R"(viewBox="0 0 10 10")") {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + rootAttrs + ">" + inner + "</svg>";
}

TEST(ArtPieces, EachBadInputIsALocatedFault) {
  struct Case {
    const char* what;
    std::string file;      // as the track names it
    std::string bytes;     // its contents; empty for a file that is not there
    const char* expected;  // the fault after "art/<file>: "
  };
  const std::vector<Case> cases = {
      {"a missing file", "fx/gone.svg", "", "no such file in content/art/"},
      {"not SVG", "fx/page.svg", "<html><body/></html>", "not SVG: the root element is <html>"},
      {"not XML", "fx/junk.svg", "GIF89a\x01\x02", "not SVG: no svg element"},
      {"no viewBox", "fx/nobox.svg", svgWith("<rect/>", R"(width="10")"), "the svg element has no viewBox"},
      {"text", "fx/t.svg", svgWith("<text>Hi</text>"), "<text> is not drawn: convert the text to paths (Path > Object to Path)"},
      {"a filter", "fx/acid.svg", svgWith("<filter id='f'/>"), "<filter> is not drawn: remove the filter (Filters > Remove Filters) and draw a blur or a shadow as shapes with opacity"},
      {"a mask", "fx/m.svg", svgWith("<mask id='m'/>"), "<mask> is not drawn: release the mask (Object > Mask > Release Mask) and fade with opacity or a gradient's stop-opacity"},
      {"a clip path", "fx/c.svg", svgWith("<clipPath id='c'/>"), "<clipPath> is not drawn: cut the shapes themselves (Object > Clip > Release Clip, then Path > Intersection)"},
      {"a style element", "fx/s.svg", svgWith("<style>rect{fill:red}</style>"), "<style> is not drawn: give each shape its own fill and stroke (a style or presentation attributes)"},
      {"a class", "fx/k.svg", svgWith("<rect class='x'/>"), "a class attribute is not drawn (use presentation attributes)"},
      {"an image", "fx/i.svg", svgWith("<image href='a.png'/>"), "<image> is not drawn: draw the picture as paths"},
      {"a script", "fx/j.svg", svgWith("<script>alert(1)</script>"), "<script> is not drawn"},
      {"an event attribute", "fx/e.svg", svgWith("<rect onload='x()'/>"), "an event attribute (onload) is not allowed"},
      {"an outside paint", "fx/u.svg", svgWith("<rect fill='url(http://x/y#g)'/>"),
       "fill: a reference outside the file is not allowed"},
      {"a javascript: address", "fx/js.svg", svgWith("<g transform='javascript:x'/>"),
       "transform: a javascript: address is not allowed"},
      {"an entity", "fx/ent.svg", "<!DOCTYPE svg [<!ENTITY a 'b'>]>" + svgWith(""),
       "a DOCTYPE, entity or CDATA section is not allowed"},
      {"unclosed", "fx/open.svg", R"(<svg viewBox="0 0 1 1"><g>)", "not well-formed: <g> is not closed"},
      {"a path out of the art folder", "../game.svg", kGood,
       "a piece is a path to an .svg file below content/art/ (letters, digits, - _ . /)"},
      {"too large", "fx/big.svg", svgWith(std::string(300 * 1024, ' ')), "the file is larger than 256 KB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> files;
    if (!c.bytes.empty()) files[c.file] = c.bytes;
    const auto r = loadWith(R"([{"piece": "ok.svg"}, {"piece": ")" + c.file + R"("}])",
                            [&] { auto f = files; f["ok.svg"] = kGood; return f; }());
    EXPECT_EQ(r.content, nullptr);
    bool found = false;
    for (const auto& p : r.problems) found |= p.where == "content/game.json: clips.C.art[1]" &&
                                              p.message == "art/" + c.file + ": " + c.expected;
    EXPECT_TRUE(found) << (r.problems.empty() ? "no problem" : r.problems[0].text());
  }
}

TEST(ArtPieces, AGoodPieceIsReadOnceAndAnUnnamedOneIsAWarning) {
  const auto r = loadWith(R"([{"piece": "a.svg"}, {"piece": "a.svg", "x": 5}])", {{"a.svg", kGood}, {"spare.svg", kGood}});
  ASSERT_NE(r.content, nullptr) << r.problems[0].text();
  // Two tracks name a.svg, yet one piece is loaded and the second track points at that very
  // object. Tracks hold plain pointers into `pieces`, so they are valid only as long as the
  // content lives.
  ASSERT_EQ(r.content->pieces.size(), 1u);
  EXPECT_EQ(r.content->pieces[0]->width, 100);
  EXPECT_EQ(r.content->find("C")->art[1].piece, r.content->pieces[0].get());
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].where, "content/art/spare.svg");
}

// A 50 MB file on disk is refused after reading a little more than the limit, not all of it.
TEST(ArtPieces, AHugeFileOnDiskIsRefusedWithExitTwo) {
  const fs::path dir = fs::temp_directory_path() / ("corv-art-" + std::to_string(::getpid()));
  fs::create_directories(dir / "art");
  {
    std::ofstream(dir / "game.json") << R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "C",
      "clips": {"C": {"frames": 2, "art": [{"piece": "huge.svg"}]}}})";
    // `big` is closed at the end of this block, so all 50 MB are written out before the loader
    // opens the file; the game.json stream is a temporary and closes at its own semicolon.
    std::ofstream big(dir / "art" / "huge.svg", std::ios::binary);
    big << R"(<svg viewBox="0 0 1 1">)";
    const std::string block(1 << 20, ' ');
    for (int i = 0; i < 50; ++i) big << block;
    big << "</svg>";
  }
  const auto r = loadContentFile(dir / "game.json");
  ASSERT_FALSE(r.problems.empty());
  EXPECT_EQ(r.problems[0].text(), (dir / "game.json").string() + ": clips.C.art[0]: art/huge.svg: the file is larger than 256 KB");
  const std::string cmd = std::string(CORVANTILE_RUN) + " --check-content --content " + (dir / "game.json").string() + " >/dev/null";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  fs::remove_all(dir);
}

// The art folder on disk gives its plain files and links that stay inside it, sized to the file;
// a link out of it, a folder or a name reaching out is read as no file at all.
TEST(ArtPieces, OnDiskOnlyFilesInsideTheArtFolderAreRead) {
  const fs::path dir = fs::temp_directory_path() / ("corv-art-links-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "art" / "sub");
  const std::string piece = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"/>)";
  std::ofstream(dir / "art" / "sub" / "a.svg") << piece;
  std::ofstream(dir / "outside.svg") << piece;
  fs::create_symlink(dir / "art" / "sub" / "a.svg", dir / "art" / "inside.svg");
  fs::create_symlink(dir / "outside.svg", dir / "art" / "out.svg");
  fs::create_directories(dir / "art" / "folder.svg");
  const ArtFiles art = artFilesIn(dir);
  struct Case {
    const char* file;
    bool read;
  };
  for (const Case& c : {Case{"sub/a.svg", true}, Case{"inside.svg", true}, Case{"out.svg", false},
                        Case{"folder.svg", false}, Case{"../outside.svg", false}, Case{"none.svg", false}}) {
    SCOPED_TRACE(c.file);
    const auto bytes = art.read(c.file, 1 << 20);
    EXPECT_EQ(bytes.has_value(), c.read);
    if (bytes) {
      EXPECT_EQ(*bytes, piece);
    }
  }
  const auto cut = art.read("sub/a.svg", 10);
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, piece.substr(0, 10));  // never more than the limit
  fs::remove_all(dir);
}

// Where a track is, frame by frame: the x of the first drawn piece.
float xAt(const ClipClass& c, int frame, uint32_t held = 0) {
  // `e` is the sideways shift of the matrix. With no pivot and the identity as parent it is the
  // key's own x, so tests compare it with the JSON directly. Nothing drawn gives -1, an x that no
  // test's keys use.
  std::vector<ArtDraw> out;
  evaluateArt(c.art, Frame{frame}, held, Affine{}, out);
  return out.empty() ? -1 : out[0].m.e;
}

// The keys stand at frames 1 and 5 with x 0 and 100, so frame 3 is half way, t = 0.5. The numbers
// follow squares: "in" gives 0.5 × 0.5 = 0.25, so 25; "out" gives 1 − 0.25, so 75; "inout" at
// frame 2, t = 0.25, gives 2 × 0.0625 = 0.125, so 12.5. Frame 9 shows that the last key's value
// stays.
TEST(ArtTracks, KeysEaseFromOneToTheNext) {
  struct Case {
    const char* ease;
    std::vector<std::pair<int, float>> expected;  // frame, x of the pivot (the piece's pivot is 0, 0)
  };
  const std::vector<Case> cases = {
      {"linear", {{1, 0}, {3, 50}, {5, 100}, {9, 100}}},
      {"in", {{1, 0}, {3, 25}, {5, 100}}},
      {"out", {{1, 0}, {3, 75}, {5, 100}}},
      {"inout", {{1, 0}, {2, 12.5f}, {3, 50}, {4, 87.5f}, {5, 100}}},
      {"hold", {{1, 0}, {4, 0}, {5, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ease);
    // The ease is written on the first key only: a key shapes the way from itself to the next, not
    // the way to it.
    const auto r = loadWith(std::string(R"([{"piece": "a.svg", "keys": [{"frame": 1, "x": 0, "ease": ")") + c.ease +
                                R"("}, {"frame": 5, "x": 100}]}])",
                            {{"a.svg", kGood}});
    ASSERT_NE(r.content, nullptr) << r.problems[0].text();
    for (auto [f, x] : c.expected) EXPECT_NEAR(xAt(*r.content->find("C"), f), x, 0.01) << "frame " << f;
  }
}

TEST(ArtTracks, TrackShowsOnlyOnItsFramesAndLoopsRunOnHeldTicks) {
  // With a loop of 4 shown on twos only ticks 0 and 2 appear, so x is 0 or 20 and the 30 at tick 3
  // must never be seen. `to` is inclusive: frame 8 draws and frame 9 does not.
  const auto r = loadWith(R"([{"piece": "a.svg", "from": 3, "to": 8, "loop": 4, "step": 2,
                                "keys": [{"tick": 0, "x": 0}, {"tick": 2, "x": 20, "ease": "hold"}, {"tick": 3, "x": 30}]}])",
                          {{"a.svg", kGood}});
  ASSERT_NE(r.content, nullptr) << r.problems[0].text();
  const ClipClass& c = *r.content->find("C");
  EXPECT_EQ(xAt(c, 2), -1);  // before its frames
  EXPECT_EQ(xAt(c, 9), -1);  // after them
  // The clock is the frame since `from` plus the ticks held, modulo the loop, on twos.
  EXPECT_NEAR(xAt(c, 3), 0, 0.01);
  EXPECT_NEAR(xAt(c, 4), 0, 0.01);   // on twos: tick 1 shows tick 0
  EXPECT_NEAR(xAt(c, 5), 20, 0.01);
  EXPECT_NEAR(xAt(c, 8, 0), 0, 0.01);   // (8 - 3) % 4 = 1, shown as 0 on twos
  EXPECT_NEAR(xAt(c, 8, 1), 20, 0.01);  // held one tick: 6 % 4 = 2
  EXPECT_NEAR(xAt(c, 8, 3), 0, 0.01);   // 8 % 4 = 0
  // Same inputs, same picture: nothing is kept between calls.
  EXPECT_EQ(xAt(c, 5), xAt(c, 5));
}

TEST(ArtTracks, ARigMovesItsPartsByPoseAndSwapsByFaceAndIdle) {
  // The text ends in a comma because loadWith pastes it before "clips". The head is a part of the
  // body, so it moves with the body, while its own loop of 10 ticks runs apart from the poses.
  const std::string rig = R"("rigs": {"bot": {
      "parts": [{"name": "body", "piece": "body.svg", "pivot": [50, 100], "parts": [
                  {"name": "head", "piece": "head.svg", "x": 50, "y": 0, "pivot": [50, 50],
                   "swaps": {"blink": "blink.svg", "shock": "shock.svg"},
                   "loop": 10, "keys": [{"tick": 0}, {"tick": 8, "swap": "blink"}]}]}],
      "poses": {"stand": {}, "nod": {"head": 90, "body": {"dy": 10}}},
      "faces": {"calm": {}, "shock": {"head": "shock"}}}},)";
  const auto r = loadWith(R"([{"rig": "bot", "x": 200, "y": 300,
                                "keys": [{"frame": 1, "pose": "stand", "face": "calm"}, {"frame": 5, "pose": "nod", "face": "shock"}]}])",
                          {{"body.svg", kGood}, {"head.svg", kGood}, {"blink.svg", kGood}, {"shock.svg", kGood}}, rig);
  ASSERT_NE(r.content, nullptr) << r.problems[0].text();
  const ClipClass& c = *r.content->find("C");
  // Parts are drawn parent first, so index 0 is the body and index 1 the head.
  auto draw = [&](int frame, uint32_t held) {
    std::vector<ArtDraw> out;
    evaluateArt(c.art, Frame{frame}, held, Affine{}, out);
    return out;
  };
  // The rig is at 200, 300 and the body's pivot at 50, 100, so the body's own corner lands at 200
  // − 50 = 150 and 300 − 100 = 200.
  auto at1 = draw(1, 0);
  ASSERT_EQ(at1.size(), 2u);
  // The body's pivot stands at the rig's place; the head hangs from the body.
  EXPECT_NEAR(at1[0].m.e, 150, 0.01);
  EXPECT_NEAR(at1[0].m.f, 200, 0.01);
  EXPECT_EQ(at1[1].piece->file, "head.svg");
  // Half way to the nod the head has turned 45 degrees; at the nod 90, the body 10 lower.
  auto at3 = draw(3, 0);
  // `a` is the cosine of the turn and `b` its sine, so the full quarter turn gives 0 and 1.
  EXPECT_NEAR(at3[1].m.a, std::cos(3.14159265f / 4), 1e-3);
  auto at5 = draw(5, 0);
  EXPECT_NEAR(at5[1].m.a, 0, 1e-3);
  EXPECT_NEAR(at5[1].m.b, 1, 1e-3);
  EXPECT_NEAR(at5[0].m.f, 210, 0.01);
  EXPECT_EQ(at5[1].piece->file, "shock.svg");  // the face's swap
  // The idle blink runs on the rig's clock, under the face.
  EXPECT_EQ(draw(1, 8)[1].piece->file, "blink.svg");
  EXPECT_EQ(draw(1, 9)[1].piece->file, "blink.svg");
  EXPECT_EQ(draw(1, 10)[1].piece->file, "head.svg");
}

TEST(ArtTracks, BadTracksAreLocated) {
  struct Case {
    const char* art;
    const char* where;
    const char* message;
  };
  // Bounds are tried one step outside: frame 11 of 10, tick 4 of a loop of 4. Keys of a plain
  // track count frames from 1, keys of a looping one count ticks from 0, and each message names
  // the range that holds for its kind.
  const std::vector<Case> cases = {
      {R"([{"piece": "a.svg", "keys": [{"frame": 3}, {"frame": 2}]}])", "clips.C.art[0].keys[1]",
       "keys must be in order of frame, each at its own"},
      {R"([{"piece": "a.svg", "keys": [{"frame": 11}]}])", "clips.C.art[0].keys[0]", "a key needs \"frame\" from 1 to 10"},
      {R"([{"piece": "a.svg", "loop": 4, "keys": [{"tick": 4}]}])", "clips.C.art[0].keys[0]", "a key needs \"tick\" from 0 to 3"},
      {R"([{"piece": "a.svg", "keys": [{"frame": 1, "ease": "bounce"}]}])", "clips.C.art[0].keys[0].ease",
       "ease is linear, in, out, inout or hold"},
      {R"([{"rig": "nobody"}])", "clips.C.art[0].rig", "no rig named \"nobody\""},
      {R"([{"piece": "a.svg", "rig": "x"}])", "clips.C.art[0]", "a track is one of \"piece\", \"parts\" or \"rig\""},
      {R"([{"piece": "a.svg", "alpha": 2}])", "clips.C.art[0].alpha", "alpha is from 0 to 1"},
      {R"([{"piece": "a.svg", "to": 20}])", "clips.C.art[0].to", "must be a frame from 1 to 10 or \"end\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.art);
    const auto r = loadWith(c.art, {{"a.svg", kGood}});
    ASSERT_FALSE(r.problems.empty());
    EXPECT_EQ(r.problems[0].where, std::string("content/game.json: ") + c.where);
    EXPECT_EQ(r.problems[0].message, c.message);
  }
}

// A content with one clip and the given buttons and caption, laid out.
LoadResult layoutOf(const std::string& buttons, const std::string& caption = "", const std::string& band = "bottom") {
  const std::string text = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "C",
    "clips": {"C": {"frames": 2, "band": ")" + band + R"(", "caption": ")" + caption + R"(", "buttons": )" + buttons + "}}}";
  return loadContentTexts({{"content/game.json", text}}, "content");
}

TEST(ArtLayout, ARowOfButtonsSharesOneFontSize) {
  const auto r = layoutOf(R"([{"name": "a", "from": 1, "to": 2, "text": "Go", "rect": [40, 400, 200, 100]},
                              {"name": "b", "from": 1, "to": 2, "text": "A much longer label to wrap", "rect": [260, 400, 200, 100]},
                              {"name": "c", "from": 1, "to": 2, "text": "Up", "rect": [480, 200, 200, 100]}])");
  ASSERT_NE(r.content, nullptr) << r.problems[0].text();
  const auto& b = r.content->find("C")->buttons;
  EXPECT_EQ(b[0].fontPx, b[1].fontPx);   // one row: the long label sets the size for both
  EXPECT_LT(b[0].fontPx, kMaxButtonPx);
  EXPECT_EQ(b[2].fontPx, kMaxButtonPx);  // alone in its row
  EXPECT_EQ(b[1].lines.size(), 2u);

  // A row whose labels ask for a larger size takes the least any of them asks for, as far as
  // every label still fits.
  const auto big = layoutOf(R"([{"name": "a", "from": 1, "to": 2, "text": "GO", "labelSize": 50, "rect": [40, 400, 200, 80]},
                                {"name": "b", "from": 1, "to": 2, "text": "UP", "labelSize": 44, "rect": [260, 400, 200, 80]},
                                {"name": "c", "from": 1, "to": 2, "text": "Long words to wrap", "labelSize": 60, "rect": [40, 200, 200, 80]},
                                {"name": "d", "from": 1, "to": 2, "text": "DOWN", "rect": [260, 200, 200, 80]}])");
  ASSERT_NE(big.content, nullptr) << big.problems[0].text();
  const auto& g = big.content->find("C")->buttons;
  EXPECT_EQ(g[0].fontPx, 44);
  EXPECT_EQ(g[1].fontPx, 44);
  EXPECT_EQ(g[2].fontPx, g[3].fontPx);
  EXPECT_LE(g[2].fontPx, kMaxButtonPx);  // d asks for nothing more than the usual
}

// Cards side by side (captions drawn inside them) share one font size: the smallest any of them
// needs for any caption it may show, here a long one B shows only on frame 2. A card in another
// row, or in the same place on other frames, keeps its own.
TEST(ArtLayout, ARowOfCardsSharesOneFontSizeForEveryCaptionTheyMayShow) {
  const std::string text = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "C",
    "clips": {
      "C": {"frames": 2, "children": [
        {"class": "A", "from": 1, "to": 1, "rect": [16, 200, 176, 60]},
        {"class": "B", "from": 1, "to": 1, "rect": [204, 200, 176, 60]},
        {"class": "A", "from": 1, "to": 1, "rect": [16, 300, 176, 60]},
        {"class": "A", "from": 2, "to": 2, "rect": [392, 200, 176, 60]}]},
      "A": {"frames": 1, "band": "inside", "caption": "Short"},
      "B": {"frames": 2, "band": "inside", "caption": "Tiny",
            "captions": [{"from": 2, "to": 2, "text": "A caption long enough to wrap"}]}}})";
  const auto r = loadContentTexts({{"content/game.json", text}}, "content");
  ASSERT_NE(r.content, nullptr) << r.problems[0].text();
  const auto& ch = r.content->find("C")->children;
  EXPECT_EQ(ch[0].fitPx, kMinTextPx);  // two lines in 52 px: only the smallest size holds them
  EXPECT_EQ(ch[1].fitPx, kMinTextPx);
  EXPECT_EQ(ch[2].fitPx, 0);  // alone in its row
  EXPECT_EQ(ch[3].fitPx, 0);  // the same top, but not on the same frames

  // The display list draws what the loader chose, and each card alone at its own size.
  DisplayList dl;
  buildClassPicture(*r.content, *r.content->find("C"), Frame{1}, 0, dl);
  std::vector<std::pair<std::string, float>> bands;
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Band) bands.emplace_back(std::string(it.text), it.fontPx);
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_EQ(bands[0], (std::pair<std::string, float>{"Short", kMinTextPx}));
  EXPECT_EQ(bands[1], (std::pair<std::string, float>{"Tiny", kMinTextPx}));
  EXPECT_EQ(bands[2].first, "Short");
  EXPECT_GT(bands[2].second, kMinTextPx);
}

TEST(ArtLayout, SizesAndFitsAreContentFaults) {
  struct Case {
    const char* what;
    std::string buttons, caption;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a small button", R"([{"name": "a", "from": 1, "to": 2, "rect": [0, 0, 200, 56]}])", "",
       "the button is 200 × 56; a button is at least 76 × 76"},
      {"a row of two sizes",
       R"([{"name": "a", "from": 1, "to": 2, "rect": [0, 0, 200, 80]}, {"name": "b", "from": 1, "to": 2, "rect": [300, 0, 180, 80]}])",
       "", "buttons of one row are one size: b is 180 wide, a 200"},
      {"a label too long", R"([{"name": "a", "from": 1, "to": 2, "text": "Supercalifragilistic expialidocious gadget deluxe", "rect": [0, 0, 80, 80]}])",
       "", "\"Supercalifragilistic expialidocious gadget deluxe\" does not fit its button at 21 px in two lines"},
      {"a label size too large", R"([{"name": "a", "from": 1, "to": 2, "labelSize": 61, "rect": [0, 0, 200, 80]}])", "",
       "labelSize is from 21 to 60 px"},
      {"a caption too long", "[]", std::string(60, 'w') + " " + std::string(60, 'w') + " " + std::string(60, 'w') + " " + std::string(60, 'w'),
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = layoutOf(c.buttons, c.caption);
    ASSERT_FALSE(r.problems.empty());
    if (c.message) EXPECT_EQ(r.problems[0].message, c.message);
    else EXPECT_NE(r.problems[0].message.find("does not fit its band"), std::string::npos) << r.problems[0].text();
  }
}

// A card's caption is drawn on its art: a piece over its words is refused with its place, on the
// first frame it comes over them; a backdrop, a faint gleam and a piece beside the words are not.
TEST(ArtLayout, APieceOverACardsWordsIsRefused) {
  const std::string text = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "C",
    "clips": {
      "C": {"frames": 1, "children": [{"class": "K", "from": 1, "to": 1, "rect": [100, 100, 300, 200]}]},
      "K": {"frames": 4, "band": "inside", "caption": "Kid", "art": [
        {"piece": "a.svg", "size": [320, 220], "x": -10, "y": -10},
        {"piece": "a.svg", "x": 0, "y": 0},
        {"piece": "a.svg", "x": 100, "y": 75, "alpha": 0.4},
        {"piece": "a.svg", "keys": [{"frame": 1, "x": 0, "y": 150}, {"frame": 4, "x": 100, "y": 80}]}]}}})";
  ArtFiles files;
  files.read = [](const std::string& f, size_t) -> std::optional<std::string> {
    if (f == "a.svg") return kGood;
    return std::nullopt;
  };
  const auto r = loadContentTexts({{"content/game.json", text}}, "content", &files);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].where, "content/game.json: clips.K.art[3]");
  EXPECT_NE(r.problems[0].message.find("over the words of \"Kid\" on frame 3"), std::string::npos) << r.problems[0].text();
}

TEST(DisplayList, AClipDrawsPanelArtChildrenButtonsThenItsBandAndOverlapsAreFound) {
  // The top band decides the result: `ok`, on frame 1, stands clear of it at y 400, while `bad`,
  // on frame 2, stands at y 10 where the band lies. One clip thus gives a frame with no overlap
  // and one with a single overlap.
  const std::string text = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "C",
    "clips": {
      "C": {"frames": 2, "color": "#102030", "caption": "Over the top", "band": "top", "art": [{"piece": "a.svg"}],
            "children": [{"class": "K", "from": 1, "to": 2, "rect": [600, 300, 300, 200]}],
            "buttons": [{"name": "ok", "from": 1, "to": 1, "text": "OK", "rect": [40, 400, 200, 100]},
                        {"name": "bad", "from": 2, "to": 2, "text": "Bad", "rect": [40, 10, 200, 100]}]},
      "K": {"frames": 1, "band": "inside", "caption": "Kid"}}})";
  ArtFiles files;
  files.read = [](const std::string& f, size_t) -> std::optional<std::string> {
    if (f == "a.svg") return kGood;
    return std::nullopt;
  };
  const auto r = loadContentTexts({{"content/game.json", text}}, "content", &files);
  ASSERT_NE(r.content, nullptr) << r.problems[0].text();
  DisplayList dl;
  buildClassPicture(*r.content, *r.content->find("C"), Frame{1}, 0, dl);
  std::vector<DisplayItem::Kind> kinds;
  for (const auto& it : dl.items) kinds.push_back(it.kind);
  using K = DisplayItem::Kind;
  // C's panel and art come first, then the whole picture of its child K (panel, then band), then
  // C's button and last its band. So a child is finished before its parent's buttons, and item 5
  // is the parent's caption band.
  EXPECT_EQ(kinds, (std::vector<K>{K::Clip, K::Art, K::Clip, K::Band, K::Button, K::Band}));
  EXPECT_EQ(dl.items[5].rect.y, 0);                 // the top band
  EXPECT_EQ(dl.line(dl.items[5], 0), "Over the top");
  EXPECT_TRUE(findOverlaps(dl).empty());
  // On frame 2 a button stands in the band: the band is drawn over it, so the button is covered.
  buildClassPicture(*r.content, *r.content->find("C"), Frame{2}, 0, dl);
  // An overlap holds indexes into `dl.items`, so it must be read before the list is built again.
  const auto o = findOverlaps(dl);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(dl.items[o[0].covered].kind, K::Button);
  EXPECT_EQ(dl.items[o[0].by].kind, K::Band);
}

// What changed since the list built before into the same storage: nothing for a frame that looks
// the same, the boxes of what moved (where it was and where it is) and nothing of what stood
// still, and everything for the first list and for a list of another stage size.
TEST(DisplayList, SaysWhichBoxesChangedSinceTheListBefore) {
  LoadResult r = loadContentFile(fs::path(CORVANTILE_SOURCE_DIR) / "tests/fixtures/art/game.json");
  ASSERT_TRUE(r.content);
  const Content& content = *r.content;
  const ClipClass& demo = *content.find("Demo");
  auto find = [](const DisplayList& dl, const std::string& piece) -> const DisplayItem* {
    for (const auto& it : dl.items)
      if (it.kind == DisplayItem::Kind::Art && it.piece && it.piece->file == piece) return &it;
    return nullptr;
  };
  auto covered = [](const DisplayList& dl, const Rect& box) {
    // Every corner of the box inside some damage box (boxes are unions of item boxes).
    for (float x : {box.x + 0.5f, box.x + box.w - 0.5f})
      for (float y : {box.y + 0.5f, box.y + box.h - 0.5f}) {
        const float cx = std::clamp(x, 0.f, dl.width - 0.5f), cy = std::clamp(y, 0.f, dl.height - 0.5f);
        if (std::none_of(dl.damage.begin(), dl.damage.end(), [&](const Rect& d) { return d.contains(cx, cy); }))
          return false;
      }
    return true;
  };
  DisplayList dl;
  buildClassPicture(content, demo, Frame{5}, 0, dl);
  EXPECT_TRUE(dl.whole);  // a list no painter of what changed reads
  buildClassPicture(content, demo, Frame{5}, 0, dl);
  EXPECT_TRUE(dl.whole);
  dl.tracksDamage = true;
  buildClassPicture(content, demo, Frame{5}, 0, dl);
  EXPECT_TRUE(dl.whole);  // the first list traced
  const uint64_t first = dl.serial;
  buildClassPicture(content, demo, Frame{5}, 0, dl);
  EXPECT_EQ(dl.serial, first + 1);
  EXPECT_FALSE(dl.whole);
  EXPECT_TRUE(dl.damage.empty());

  const DisplayItem* ball = find(dl, "ball.svg");
  ASSERT_TRUE(ball);
  const Rect was = paintBox(dl, *ball);
  buildClassPicture(content, demo, Frame{6}, 0, dl);  // the ball rolls on; the sky and the buttons stay
  ASSERT_FALSE(dl.whole);
  ASSERT_FALSE(dl.damage.empty());
  ball = find(dl, "ball.svg");
  ASSERT_TRUE(ball);
  EXPECT_TRUE(covered(dl, was));
  EXPECT_TRUE(covered(dl, paintBox(dl, *ball)));
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button) {
      const Rect b = paintBox(dl, it);
      const bool ballNear = meets(b, was) || meets(b, paintBox(dl, *ball));
      if (ballNear) continue;
      for (const Rect& d : dl.damage) EXPECT_FALSE(meets(d, it.rect)) << "a still button is named as changed";
    }
  float area = 0;
  for (const Rect& d : dl.damage) area += d.w * d.h;
  EXPECT_LT(area, 0.5f * dl.width * dl.height);

  // Another stage size: all of it.
  auto other = test::fixture({R"({"frameRate": 24, "stage": {"width": 480, "height": 270}, "root": "C",
                                  "clips": {"C": {"frames": 2, "color": "#223344"}}})"});
  buildClassPicture(*other, *other->find("C"), Frame{1}, 0, dl);
  EXPECT_TRUE(dl.whole);
  buildClassPicture(*other, *other->find("C"), Frame{2}, 0, dl);
  EXPECT_FALSE(dl.whole);
}

TEST(DisplayList, ATapByHandleReachesTheButtonOnlyWhileItIsThere) {
  test::Run run;
  run.toTitle();
  DisplayList dl;
  run.session->display(dl);
  const DisplayItem* play = nullptr;
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && run.session->pathOf(it) == "root/playbutton") play = &it;
  ASSERT_NE(play, nullptr);
  // A copy, because `play` points into the list's own storage and would not outlive a change to
  // it; the handle must be kept past the title to be tried again.
  const DisplayItem kept = *play;
  ASSERT_TRUE(run.session->tapItem(kept));
  run.session->step();
  // The title is gone: the same handle no longer taps anything.
  EXPECT_FALSE(run.session->tapItem(kept));
}

// Everything the headless player prints, for one script against one content.
std::string runScript(const fs::path& content, const fs::path& script) {
  // The seed is fixed, so two runs can differ only by their content. stderr is dropped because
  // only standard output is compared.
  const std::string cmd = std::string(CORVANTILE_RUN) + " --seed 1 --content " + content.string() + " " +
                          script.string() + " 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  for (int ch; (ch = std::fgetc(p)) != EOF;) out += static_cast<char>(ch);
  pclose(p);
  return out;
}

// Art is no state of the game: the real content with every track, picture and rig taken out
// plays every script to the same bytes.
TEST(ArtPurity, EveryScriptPlaysTheSameWithoutTheArt) {
  const fs::path src = fs::path(CORVANTILE_SOURCE_DIR) / "content";
  const fs::path bare = fs::temp_directory_path() / ("corv-noart-" + std::to_string(::getpid()));
  fs::create_directories(bare);
  size_t stripped = 0;
  // A lambda cannot call itself by name, hence the std::function. Keys are erased before the
  // members are walked, so the walk's iterators stay valid and nothing removed is visited.
  std::function<void(json&)> strip = [&](json& j) {
    if (j.is_object()) {
      for (const char* k : {"art", "picture", "place", "rigs"})
        if (j.contains(k)) {
          j.erase(k);
          ++stripped;
        }
      for (auto& [k, v] : j.items()) strip(v);
    } else if (j.is_array()) {
      for (auto& v : j) strip(v);
    }
  };
  for (const auto& e : fs::directory_iterator(src)) {
    // Only the JSON files at the top are copied; the art folder stays behind, and the bare content
    // names no piece that would need it.
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    json j = json::parse(in);
    strip(j);
    std::ofstream(bare / e.path().filename()) << j.dump(1);
  }
  // If nothing were taken out, both contents would be the same and the comparison below would
  // prove nothing.
  EXPECT_GT(stripped, 0u) << "the content has no art to take out";
  for (const auto& e : fs::directory_iterator(fs::path(CORVANTILE_SOURCE_DIR) / "tests" / "scripts")) {
    if (e.path().extension() != ".txt") continue;
    SCOPED_TRACE(e.path().filename().string());
    const std::string with = runScript(src / "game.json", e.path());
    // Two runs that failed at once would both print next to nothing and compare equal; a minimum
    // length rules that out.
    EXPECT_GT(with.size(), 100u);
    EXPECT_EQ(with, runScript(bare / "game.json", e.path()));
  }
  fs::remove_all(bare);
}


// A frame looks only at the tracks its block of frames lists; on every frame of every class of
// the real content that draws exactly what looking at every track draws.
TEST(ArtSpans, AFrameOfEveryClassDrawsWhatAllItsTracksDraw) {
  const auto loaded = loadBuiltInContent();
  ASSERT_TRUE(loaded.content);
  size_t frames = 0, drawn = 0;
  std::vector<ArtDraw> all, indexed;
  for (const auto& c : loaded.content->classes) {
    if (c->art.empty()) continue;
    for (int32_t f = 1; f <= c->frames; ++f)
      for (uint32_t held : {0u, 30u}) {
        all.clear();
        indexed.clear();
        evaluateArt(c->art, Frame{f}, held, Affine{}, all);
        // The overload with `artSpans` is the one under test; the call without it looks at every
        // track and serves as the measure.
        evaluateArt(c->art, c->artSpans, Frame{f}, held, Affine{}, indexed);
        ASSERT_EQ(all.size(), indexed.size()) << c->name << " frame " << f;
        for (size_t i = 0; i < all.size(); ++i) {
          ASSERT_EQ(all[i].piece, indexed[i].piece) << c->name << " frame " << f << " item " << i;
          // Bytes are compared, not values within a tolerance: the same track at the same time
          // must go through the same arithmetic, so even 0 and −0 count as a difference.
          ASSERT_EQ(0, std::memcmp(&all[i].m, &indexed[i].m, sizeof(Affine))) << c->name << " frame " << f;
          ASSERT_EQ(all[i].alpha, indexed[i].alpha);
        }
        ++frames;
        drawn += all.size();
      }
  }
  EXPECT_GT(frames, 10000u);
  EXPECT_GT(drawn, 10000u) << "the frames compared draw art";
}

}  // namespace
}  // namespace corv

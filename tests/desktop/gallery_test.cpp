// corvantile-gallery as its users run it: every class of a content at its key frames to PNG, and
// index.json saying for each picture its class, frame, label, file, art pieces and covered texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "tables/fail_table.h"
#include "xscreen.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

fs::path outputDir(const std::string& name) {
  const fs::path d = fs::path(CORVANTILE_TEST_OUTPUT) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Runs the gallery; its exit status.
int runGallery(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> argv = {CORVANTILE_GALLERY};
  argv.insert(argv.end(), args.begin(), args.end());
  // No display is needed: none is given.
  xtest::Child child(argv, {"DISPLAY=", "WAYLAND_DISPLAY="}, log.string());
  return child.wait(120s).value_or(-1);
}

json readJson(const fs::path& p) {
  std::ifstream f(p);
  return json::parse(f);
}

std::pair<int, int> pngSize(const fs::path& p) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(p.string().c_str());
  const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  const std::pair<int, int> wh{ok ? cairo_image_surface_get_width(s) : 0, ok ? cairo_image_surface_get_height(s) : 0};
  cairo_surface_destroy(s);
  return wh;
}

TEST(Gallery, DrawsTheArtFixtureAtItsKeyFramesAndCountsItsPieces) {
  const fs::path dir = outputDir("gallery-art");
  ASSERT_EQ(runGallery({dir.string(), "--content", std::string(CORVANTILE_SOURCE_DIR) + "/tests/fixtures/art/game.json",
                        "--scale", "0.5"},
                       dir / "gallery.log"),
            0);
  const json index = readJson(dir / "index.json");
  ASSERT_TRUE(index.is_array());
  // Demo: its first frame; 24 is its last, the root's first 24th, and its stop.
  std::vector<int> frames;
  for (const auto& p : index) {
    EXPECT_EQ(p["class"], "Demo");
    EXPECT_EQ(p["label"], "");
    EXPECT_EQ(p["covered"], 0) << p["frame"];
    // The background, the ball, the rig's body and head and the star, and the two buttons' pictures.
    EXPECT_EQ(p["pieces"], 7) << p["frame"];
    EXPECT_EQ(pngSize(dir / p["file"].get<std::string>()), std::make_pair(480, 270)) << p["file"];
    frames.push_back(p["frame"]);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 24}));
  std::ifstream sheet(dir / "index.html");
  const std::string html((std::istreambuf_iterator<char>(sheet)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("src=\"Demo-00001.png\""), std::string::npos);
  EXPECT_NE(html.find("src=\"Demo-00024.png\""), std::string::npos);
}

// A screen whose panel comes over a note's caption on frame 3, with a label on frame 2 and a
// field from frame 4: the gallery shows every frame where something starts, and what covers what.
constexpr const char* kCovering = R"({
  "frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "Screen",
  "clips": {
    "Screen": {"frames": 30, "color": "#334455", "caption": "The caption of the screen",
               "labels": {"middle": 2},
               "children": [{"class": "Note", "from": 1, "to": "end", "rect": [100, 100, 300, 100]},
                            {"class": "Panel", "from": 3, "to": 3, "rect": [80, 90, 340, 120]}],
               "texts": [{"name": "score", "from": 4, "to": "end", "text": "12", "rect": [500, 40, 200, 60]}]},
    "Note": {"frames": 1, "kind": "panel", "band": "inside", "color": "#ddddcc", "caption": "A note"},
    "Panel": {"frames": 5, "kind": "panel", "color": "#aa3322"}
  }
})";

TEST(Gallery, ListsLabelsAndEveryFrameWhereSomethingStartsAndCountsCoveredTexts) {
  const fs::path dir = outputDir("gallery-covering");
  {
    std::ofstream(dir / "game.json") << kCovering;
  }
  ASSERT_EQ(runGallery({(dir / "out").string(), "--content", (dir / "game.json").string()}, dir / "gallery.log"), 0)
      << std::ifstream(dir / "gallery.log").rdbuf();
  const json index = readJson(dir / "out" / "index.json");
  struct Row {
    std::string cls;
    int frame;
    std::string label;
    int covered;
  };
  std::vector<Row> rows;
  for (const auto& p : index) rows.push_back({p["class"], p["frame"], p["label"], p["covered"]});
  const std::vector<Row> expected = {
      {"Screen", 1, "", 0},       {"Screen", 2, "middle", 0}, {"Screen", 3, "middle", 1},
      {"Screen", 4, "middle", 0}, {"Screen", 24, "middle", 0}, {"Screen", 30, "middle", 0},
      {"Note", 1, "", 0},         {"Panel", 1, "", 0},        {"Panel", 5, "", 0},
  };
  ASSERT_EQ(rows.size(), expected.size()) << index.dump(1);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].cls, expected[i].cls);
    EXPECT_EQ(rows[i].frame, expected[i].frame);
    EXPECT_EQ(rows[i].label, expected[i].label);
    EXPECT_EQ(rows[i].covered, expected[i].covered);
  }
  for (const auto& p : index) {
    EXPECT_EQ(p["pieces"], 0);
    EXPECT_EQ(pngSize(dir / "out" / p["file"].get<std::string>()), std::make_pair(960, 540));
  }
}

TEST(Gallery, RefusesAContentWithProblems) {
  const fs::path dir = outputDir("gallery-bad");
  {
    std::ofstream(dir / "game.json") << R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "Missing", "clips": {}})";
  }
  EXPECT_EQ(runGallery({(dir / "out").string(), "--content", (dir / "game.json").string()}, dir / "gallery.log"), 2);
  EXPECT_FALSE(fs::exists(dir / "out" / "index.json"));
}


// The real content's gallery, hashed and not written (quick enough for every run): what the art
// promises a player. A stretch is the run of one class's pictures under one label. On the story
// timeline it ends at the first frame the game's code runs a script on (there always a stop or a
// jump: a screen, a held frame, the branch): its later pictures under that label are of frames
// never played. Other classes' scripts may play on, so their pictures are all checked.
class RealGallery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // ctest runs each test of the suite in a process of its own, at once: one folder each.
    const fs::path dir = outputDir("gallery-real-" + std::to_string(getpid()));
    ASSERT_EQ(runGallery({dir.string(), "--content", std::string(CORVANTILE_SOURCE_DIR) + "/content/game.json",
                          "--scale", "0.5", "--no-png"},
                         dir / "gallery.log"),
              0)
        << std::ifstream(dir / "gallery.log").rdbuf();
    index_ = new json(readJson(dir / "index.json"));
  }
  static void TearDownTestSuite() {
    delete index_;
    index_ = nullptr;
  }
  static const json& index() { return *index_; }
  static std::string at(const json& p) { return p["class"].get<std::string>() + " " + std::to_string(p["frame"].get<int>()); }

  // Each picture, and whether its frame is played within the stretch it belongs to.
  template <typename F>
  static void eachPlayed(F f) {
    const json* prev = nullptr;
    bool ended = false;
    for (const auto& p : index()) {
      if (!prev || p["class"] != (*prev)["class"] || p["label"] != (*prev)["label"])
        ended = false;
      else if ((*prev)["scripted"].get<bool>() && p["class"] == "StoryTimeline")
        ended = true;
      if (!ended) f(p, prev && p["class"] == (*prev)["class"] && p["label"] == (*prev)["label"] ? prev : nullptr);
      prev = &p;
    }
  }
  static inline json* index_ = nullptr;
};

TEST_F(RealGallery, EveryPlayedPictureFromTheGameOnIsDrawnAndNoTextIsCovered) {
  ASSERT_GT(index().size(), 1000u);
  for (const auto& p : index()) EXPECT_EQ(p["covered"], 0) << at(p);
  bool started = false;
  int checked = 0;
  eachPlayed([&](const json& p, const json*) {
    const std::string cls = p["class"];
    if (cls == "StoryTimeline" && p["label"] == "gamestart") started = true;
    // The splash and the title before the game starts are the art layer's; FAILBG_214 is the
    // fail counter's unseen 10 px helper; the banner's frame 1 is the banner at rest, hidden.
    if ((cls == "StoryTimeline" && !started) || cls == "Sponsors_1" || cls == "FAILBG_214") return;
    if (cls == "MedalBanner" && p["frame"] == 1) return;
    ++checked;
    EXPECT_GE(p["pieces"], 2) << at(p) << " (" << p["label"] << ") draws too little art";
  });
  EXPECT_GT(checked, 1200);
}

TEST_F(RealGallery, ConsecutivePicturesOfAStretchDiffer) {
  int pairs = 0;
  eachPlayed([&](const json& p, const json* prev) {
    if (!prev || p["class"] == "FAILBG_214") return;  // the fail counter's unseen helper
    ++pairs;
    EXPECT_NE(p["hash"], (*prev)["hash"]) << at(*prev) << " and " << at(p) << " (" << p["label"]
                                          << ") show the same picture: nothing moves";
  });
  EXPECT_GT(pairs, 700);
}

TEST_F(RealGallery, EveryFailGagDiffersAtItsCountingFrame) {
  std::map<std::string, Frame> counting;
  for (const FailScreenRow& row : kFailScreens) counting.emplace(std::string(row.cls), row.counting);
  std::map<std::string, std::string> byHash;  // hash → the fail screen showing it
  size_t fails = 0;
  for (const auto& p : index()) {
    const auto row = counting.find(p["class"].get<std::string>());
    if (row == counting.end() || p["frame"] != row->second.value) continue;
    const std::string cls = row->first;
    ++fails;
    const auto [it, fresh] = byHash.emplace(p["hash"], cls);
    EXPECT_TRUE(fresh) << cls << " shows the same picture as " << it->second;
  }
  EXPECT_EQ(fails, kFailScreens.size()) << "the gallery draws every fail screen at its counting frame";
}

}  // namespace
}  // namespace corv

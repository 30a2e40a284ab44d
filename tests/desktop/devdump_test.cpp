// The window's list from a real stage, end to end without a window: the art fixture played on a
// stage, painted offscreen, dumped as the developer dump writes it, and a press and release on a
// button's screen place tapping that button by its handle.
#include <gtest/gtest.h>

#include <filesystem>

#include "devdump.h"
#include "platform/bind.h"
#include "platform/runtime.h"
#include "platform/trace.h"

namespace corv {
namespace {

using namespace desktop;
using ojson = nlohmann::ordered_json;

// Members are initialised in declaration order, so content must stay above binder, which
// dereferences it. The click handler captures this, so a Played must not be copied or moved once
// built.
struct Played {
  std::unique_ptr<Content> content = [] {
    LoadResult r = loadContentFile(std::filesystem::path(CORVANTILE_SOURCE_DIR) / "tests/fixtures/art/game.json");
    // ADD_FAILURE records and carries on; a fatal ASSERT would not compile in a lambda that
    // returns a value.
    for (const auto& p : r.problems) ADD_FAILURE() << p.text();
    return std::move(r.content);
  }();
  Binder binder{*content};
  NullTrace trace;
  std::unique_ptr<Stage> stage;
  int taps = 0;

  Played() {
    binder.clip("Demo")
        .onFrame(Frame{1}, [](Clip& c) { c.addHandler("left", "leftClicked"); }, Uses{{"left"}})
        .handler("leftClicked", [this](Clip&) { ++taps; }, Uses{{"left"}});
    for (const auto& p : binder.problems()) ADD_FAILURE() << p.text();
    stage = std::make_unique<Stage>(*content, binder.table(), trace);
    stage->start();
  }
};

// Returns the first match in dump order, or null if there is none; an empty text matches any item
// of that kind. The pointer refers into dump, so dump must outlive it.
const ojson* item(const ojson& dump, const std::string& kind, const std::string& text = "") {
  for (const auto& it : dump["items"])
    if (it["kind"] == kind && (text.empty() || it["text"] == text)) return &it;
  return nullptr;
}

TEST(DevDump, ShowsTheArtBandAndButtonsWhereTheyWereDrawnAndATapReachesTheButtonByHandle) {
  Played g;
  for (int i = 0; i < 5; ++i) g.stage->advance();
  {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1040, 480);
    Fonts fonts;
    Painter painter(fonts);
    DisplayList dl;
    buildDisplayList(*g.stage, nullptr, dl);
    PaintInput in;
    in.list = &dl;
    in.view = View::fit(1040, 480, dl.width, dl.height);
    in.targetW = 1040;
    in.targetH = 480;
    painter.paint(surface, in);
    DumpContext c;
    c.frame = g.stage->tick();
    c.windowW = 1040;
    c.windowH = 480;
    c.view = in.view;
    const ojson d = dump(*g.stage, dl, painter.painted(), c);

    EXPECT_EQ(d["items"][0]["kind"], "clip");
    EXPECT_EQ(d["items"][0]["frame"], 6);
    const ojson* art = item(d, "art");
    ASSERT_TRUE(art);
    EXPECT_EQ((*art)["piece"], "bg/sky.svg");
    const View::Pixels stagePx = in.view.toPixels(Rect{0, 0, 960, 540});
    EXPECT_EQ(stagePx.x, 93);  // letterboxed: bars left and right
    EXPECT_EQ((*art)["screen"], ojson::array({stagePx.x, stagePx.y, stagePx.w, stagePx.h}));
    const ojson* band = item(d, "band");
    ASSERT_TRUE(band);
    EXPECT_EQ((*band)["fill"], "#14161e");
    EXPECT_FALSE((*band)["textScreen"].is_null());
    const ojson* left = item(d, "button", "Roll again");
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["handlers"], ojson::array({"leftClicked"}));
    EXPECT_EQ((*left)["path"], "root/left");
    EXPECT_EQ((*left)["fill"], colorHex(kLook.face));
    ASSERT_FALSE((*left)["screen"].is_null());

    // Pressed and released at the middle of where it was drawn, in stage units.
    const auto s = (*left)["screen"];
    const float x = in.view.toStageX(s[0].get<float>() + s[2].get<float>() / 2);
    const float y = in.view.toStageY(s[1].get<float>() + s[3].get<float>() / 2);
    Pointers p;
    p.press(Pointers::kMouse, dl, x, y);
    const auto h = p.release(Pointers::kMouse, dl, x, y);
    ASSERT_TRUE(h);
    const DisplayItem* b = findButton(dl, *h);
    ASSERT_TRUE(b);
    EXPECT_TRUE(tapItem(*g.stage, nullptr, *b));
    EXPECT_EQ(g.taps, 1);

    cairo_surface_destroy(surface);
  }
}

}  // namespace
}  // namespace corv

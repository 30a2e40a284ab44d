// Drawing the display list into an offscreen surface: buttons look the same with or without
// handlers and differ when pressed, captions and fills land where the list says, and the medal
// banner slides in and out as a toast.
#include <gtest/gtest.h>

#include "painter.h"
#include "support/harness.h"

namespace corv {
namespace {

using namespace desktop;

struct Ttf {
  Ttf() { TTF_Init(); }
  ~Ttf() { TTF_Quit(); }
};

struct Offscreen {
  Ttf ttf;  // first in, last out: the fonts close before it quits
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  Fonts fonts;
  ~Offscreen() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  uint32_t at(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xffffff;
  }
  std::vector<uint32_t> pixels(View::Pixels r) const {
    std::vector<uint32_t> out;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) out.push_back(at(x, y));
    return out;
  }
  void paint(Painter& p, const DisplayList& dl, const std::string& pressed = "") {
    PaintInput in;
    in.list = &dl;
    in.view = View::fit(960, 540, dl.width, dl.height);
    in.targetW = 960;
    in.targetH = 540;
    in.pressed = pressed;
    p.paint(in);
  }
};

constexpr const char* kContent = R"({
  "frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "R",
  "clips": {
    "R": {"frames": 1, "color": "#223344", "caption": "Title here",
          "children": [{"class": "B", "name": "ach", "from": 1, "to": 1, "rect": [300, 8, 360, 64], "top": true}]},
    "B": {"frames": 60, "kind": "banner", "caption": "",
          "captions": [{"from": 2, "to": 49, "text": "Medal earned: Testing", "color": "#c9a227"}]}
  }
})";

DisplayList titleList() {
  DisplayList dl;
  dl.width = 960;
  dl.height = 540;
  DisplayItem root;
  root.kind = DisplayItem::Kind::Clip;
  root.path = "root";
  root.className = "R";
  root.rect = {0, 0, 960, 540};
  root.color = 0x223344;
  root.text = "Title here";
  dl.items.push_back(root);
  for (int i = 0; i < 2; ++i) {
    DisplayItem b;
    b.kind = DisplayItem::Kind::Button;
    b.path = "root/b" + std::to_string(i);
    b.rect = {100.0f + 400 * i, 300, 200, 64};
    b.text = "Go";
    if (i == 0) b.handlers = {"bClicked"};
    dl.items.push_back(b);
  }
  return dl;
}

TEST(Painter, ButtonsLookAlikeWithOrWithoutHandlersAndSinkWhenPressed) {
  Offscreen o;
  auto content = test::fixture({kContent});
  Painter p(o.renderer, *content, o.fonts);
  const DisplayList dl = titleList();
  o.paint(p, dl);
  ASSERT_TRUE(p.painted()[1].area && p.painted()[2].area);
  const auto a = *p.painted()[1].area, b = *p.painted()[2].area;
  EXPECT_EQ(p.painted()[1].fill, palette::kButton);
  EXPECT_EQ(o.at(a.x + 12, a.y + a.h / 2), palette::kButton);
  EXPECT_EQ(o.pixels(a), o.pixels(b));  // same size, label and place within; only handlers differ

  o.paint(p, dl, "root/b0");
  EXPECT_EQ(p.painted()[1].fill, palette::kButtonPressed);
  EXPECT_GT(p.painted()[1].area->y, a.y);
  EXPECT_EQ(o.at(a.x + 12, a.y + a.h / 2 + 4), palette::kButtonPressed);
  EXPECT_EQ(o.pixels(*p.painted()[2].area), o.pixels(b));
}

TEST(Painter, TheCaptionIsDrawnInsideItsClipOverTheClipsColour) {
  Offscreen o;
  auto content = test::fixture({kContent});
  Painter p(o.renderer, *content, o.fonts);
  o.paint(p, titleList());
  ASSERT_TRUE(p.painted()[0].textArea);
  const auto t = *p.painted()[0].textArea;
  EXPECT_GT(t.w, 50);
  EXPECT_LT(t.y + t.h, 300);  // above the buttons
  const auto px = o.pixels(t);
  const auto inked = std::count_if(px.begin(), px.end(), [](uint32_t c) { return c != 0x223344; });
  EXPECT_GT(inked, static_cast<long>(px.size() / 30));
  EXPECT_EQ(o.at(20, 500), 0x223344u);  // nothing drawn where nothing is placed
}

TEST(Painter, TheBannerSlidesInOverItsFirstFramesAndOutOverItsLast) {
  Offscreen o;
  auto content = test::fixture({kContent});
  Painter p(o.renderer, *content, o.fonts);
  auto bannerAt = [&](int frame) {
    DisplayList dl = titleList();
    DisplayItem b;
    b.kind = DisplayItem::Kind::Clip;
    b.path = "root/ach";
    b.className = "B";
    b.drawKind = "banner";
    b.rect = {300, 8, 360, 64};
    b.frame = frame;
    b.frames = 60;
    if (frame >= 2 && frame <= 49) b.text = "Medal earned: Testing", b.color = 0xc9a227;
    dl.items.push_back(b);
    o.paint(p, dl);
    return p.painted().back();
  };
  EXPECT_FALSE(bannerAt(1).area);  // idle: nothing drawn
  const int first = bannerAt(2).area->y, second = bannerAt(4).area->y, rest = bannerAt(20).area->y, last = bannerAt(49).area->y;
  EXPECT_EQ(rest, 8);
  EXPECT_LT(first, second);
  EXPECT_LT(second, rest);
  EXPECT_LT(last, rest);
  bannerAt(20);
  EXPECT_EQ(o.at(325, 40), 0xc9a227u);  // the toast at rest, drawn above the root
}

}  // namespace
}  // namespace corv

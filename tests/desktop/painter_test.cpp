// Drawing the display list into an offscreen surface: buttons look the same with or without
// handlers and differ when pressed, a caption is drawn on its band where the list says, the
// medal banner draws above the stage when it shows and nothing when it is idle, and the developer
// overlay outlines clips and buttons and tags them.
#include <gtest/gtest.h>

#include "painter.h"
#include "support/harness.h"

namespace corv {
namespace {

using namespace desktop;

struct Offscreen {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 540);
  Fonts fonts;
  ~Offscreen() { cairo_surface_destroy(surface); }
  uint32_t at(int x, int y) const {
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
  }
  std::vector<uint32_t> pixels(View::Pixels r) const {
    std::vector<uint32_t> out;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) out.push_back(at(x, y));
    return out;
  }
  void paint(Painter& p, const DisplayList& dl, std::optional<ButtonHandle> pressed = std::nullopt) {
    PaintInput in;
    in.list = &dl;
    in.view = View::fit(960, 540, dl.width, dl.height);
    in.targetW = 960;
    in.targetH = 540;
    in.pressed = pressed;
    p.paint(surface, in);
  }
};

constexpr const char* kContent = R"({
  "frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "R",
  "clips": {
    "R": {"frames": 60, "color": "#223344", "caption": "Title here",
          "buttons": [{"name": "b0", "from": 1, "to": "end", "text": "Go", "rect": [100, 200, 200, 90]},
                      {"name": "b1", "from": 1, "to": "end", "text": "Go", "rect": [500, 200, 200, 90]}],
          "children": [{"class": "B", "name": "ach", "from": 1, "to": "end", "rect": [300, 8, 360, 64], "top": true}]},
    "B": {"frames": 60, "kind": "banner", "caption": "", "band": "inside",
          "captions": [{"from": 2, "to": 49, "text": "Medal earned: Testing", "color": "#c9a227"}]}
  }
})";

size_t indexOf(const DisplayList& dl, DisplayItem::Kind kind, size_t nth = 0) {
  for (size_t i = 0; i < dl.items.size(); ++i)
    if (dl.items[i].kind == kind && nth-- == 0) return i;
  ADD_FAILURE() << "no such item";
  return 0;
}

TEST(Painter, ButtonsLookAlikeWithOrWithoutHandlersAndSinkWhenPressed) {
  Offscreen o;
  auto content = test::fixture({kContent});
  Painter p(o.fonts);
  DisplayList dl;
  buildClassPicture(*content, *content->find("R"), Frame{1}, 0, dl);
  const size_t i0 = indexOf(dl, DisplayItem::Kind::Button, 0), i1 = indexOf(dl, DisplayItem::Kind::Button, 1);
  const std::vector<std::string> handlers = {"b0Clicked"};
  dl.items[i0].handlers = &handlers;
  o.paint(p, dl);
  ASSERT_TRUE(p.painted()[i0].area && p.painted()[i1].area);
  const auto a = *p.painted()[i0].area, b = *p.painted()[i1].area;
  EXPECT_EQ(p.painted()[i0].fill, kLook.face);
  EXPECT_EQ(o.at(a.x + 12, a.y + a.h / 2), kLook.face);
  EXPECT_EQ(o.at(a.x + 2, a.y + a.h / 2), kLook.outline);  // the card's dark outline
  EXPECT_EQ(o.at(a.x + 30, a.y + 5), kLook.face);         // the face's top, up on its edge
  EXPECT_EQ(o.pixels(a), o.pixels(b));  // same size, label and place within; only handlers differ
  ASSERT_TRUE(p.painted()[i0].textArea);
  const auto label = *p.painted()[i0].textArea;
  EXPECT_GT(label.w, 15);
  EXPECT_NEAR(label.x + label.w / 2.0, a.x + a.w / 2.0, 3);  // centred

  o.paint(p, dl, ButtonHandle::of(dl.items[i0]));
  EXPECT_EQ(p.painted()[i0].fill, kLook.facePressed);
  EXPECT_EQ(o.at(a.x + 30, a.y + 5), kLook.outline);  // the face sank onto its edge
  EXPECT_GT(p.painted()[i0].textArea->y, label.y);        // and the label with it
  EXPECT_EQ(o.at(a.x + 12, a.y + a.h / 2 + 4), kLook.facePressed);
  EXPECT_EQ(o.pixels(*p.painted()[i1].area), o.pixels(b));
}

TEST(Painter, TheCaptionIsDrawnOnItsBandWhereTheListPutsIt) {
  Offscreen o;
  auto content = test::fixture({kContent});
  Painter p(o.fonts);
  DisplayList dl;
  buildClassPicture(*content, *content->find("R"), Frame{1}, 0, dl);
  const size_t bi = indexOf(dl, DisplayItem::Kind::Band);
  const DisplayItem& band = dl.items[bi];
  ASSERT_TRUE(band.color);
  o.paint(p, dl);
  ASSERT_TRUE(p.painted()[bi].area && p.painted()[bi].textArea);
  const auto area = *p.painted()[bi].area, t = *p.painted()[bi].textArea;
  EXPECT_EQ(area.y + area.h, 540);  // across the bottom
  EXPECT_GT(t.w, 50);
  EXPECT_TRUE(t.y >= area.y && t.y + t.h <= area.y + area.h);
  // The band's dark backing, with the clip's colour a little through it, and light lines on it.
  const uint32_t backing = o.at(area.x + 30, area.y + area.h / 2);
  EXPECT_LT(backing & 0xff, 0x44u);
  EXPECT_NE(backing, 0x223344u);
  const auto px = o.pixels(t);
  const auto inked = std::count_if(px.begin(), px.end(), [](uint32_t c) { return (c & 0xff) > 0xa0; });
  EXPECT_GT(inked, static_cast<long>(px.size() / 20));
  EXPECT_EQ(o.at(20, 100), 0x223344u);  // nothing drawn where nothing is placed
}

TEST(Painter, TheBannerDrawsAboveTheStageWhileItShowsAndNothingWhenIdle) {
  Offscreen o;
  auto content = test::fixture({kContent});
  Painter p(o.fonts);
  auto bannerAt = [&](int frame) {
    DisplayList dl;
    buildClassPicture(*content, *content->find("R"), Frame{frame}, 0, dl);
    o.paint(p, dl);
    for (size_t i = 0; i < dl.items.size(); ++i)
      if (dl.items[i].kind == DisplayItem::Kind::Band && dl.items[i].top) return p.painted()[i];
    return Painted{};
  };
  EXPECT_FALSE(bannerAt(1).textArea);  // idle: no caption, no panel
  EXPECT_EQ(o.at(325, 40), 0x223344u);
  const Painted shown = bannerAt(20);
  ASSERT_TRUE(shown.textArea);
  EXPECT_EQ(o.at(325, 40), 0xc9a227u);  // the banner's panel, drawn above the root
  EXPECT_GT(shown.textArea->x, 300);
  EXPECT_LT(shown.textArea->x + shown.textArea->w, 660);
}

TEST(Painter, AScenesProgressLineRunsAlongItsCaptionBandsTopEdge) {
  Offscreen o;
  auto content = test::fixture({R"({
    "frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "S",
    "clips": {"S": {"frames": 10, "kind": "scene", "color": "#223344", "caption": "On it goes"}}
  })"});
  Painter p(o.fonts);
  auto lineAt = [&](int frame) {
    DisplayList dl;
    buildClassPicture(*content, *content->find("S"), Frame{frame}, 0, dl);
    o.paint(p, dl);
    const auto band = *p.painted()[indexOf(dl, DisplayItem::Kind::Band)].area;
    // The done part is bright, the rest of its track dim on the dark band.
    int done = 0, track = 0;
    for (int x = band.x; x < band.x + band.w; ++x) {
      const uint32_t b = o.at(x, band.y + 1) & 0xff;
      done += b > 0x70;
      track += b > 0x30 && b <= 0x70;
    }
    EXPECT_EQ(done + track, band.w);
    return static_cast<double>(done) / band.w;
  };
  EXPECT_NEAR(lineAt(5), 0.5, 0.03);
  EXPECT_NEAR(lineAt(10), 1.0, 0.03);
  EXPECT_NEAR(lineAt(1), 0.1, 0.03);
}

TEST(Painter, TheOverlayOutlinesAndTagsClipsButtonsAndFields) {
  Offscreen o;
  auto content = test::fixture({R"({
    "frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "R",
    "clips": {"R": {"frames": 10, "color": "#223344", "labels": {"start": 1},
                    "buttons": [{"name": "go", "from": 1, "to": "end", "text": "Go", "rect": [100, 200, 200, 90]}],
                    "texts": [{"name": "score", "from": 1, "to": "end", "text": "7", "rect": [500, 200, 200, 60]}]}}
  })"});
  Painter p(o.fonts);
  DisplayList dl;
  buildClassPicture(*content, *content->find("R"), Frame{3}, 0, dl);
  auto paint = [&](bool overlay) {
    PaintInput in;
    in.list = &dl;
    in.view = View::fit(960, 540, 960, 540);
    in.targetW = 960;
    in.targetH = 540;
    in.overlay = overlay;
    in.overlayHeader = {"frame 3"};
    p.paint(o.surface, in);
  };
  paint(false);
  const auto button = *p.painted()[indexOf(dl, DisplayItem::Kind::Button)].area;
  const uint32_t plainEdge = o.at(button.x + 50, button.y);
  paint(true);
  EXPECT_EQ(o.at(0, 300), 0x4dd0e1u);     // the root clip's outline
  EXPECT_EQ(o.at(button.x + 50, button.y), 0xff6fe0u);  // the button's, on its face
  EXPECT_NE(plainEdge, 0xff6fe0u);
  EXPECT_EQ(o.at(600, 259), 0xffe14du);   // the field's
  // Each tag is text in its item's colour on a dark strip at its item's top left.
  auto inked = [&](int x0, int y0, int w, int h, uint32_t c) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t p = o.at(x, y);
        bool near = true;
        for (int sh : {16, 8, 0}) near &= std::abs(static_cast<int>((p >> sh) & 255) - static_cast<int>((c >> sh) & 255)) < 48;
        n += near;
      }
    return n;
  };
  EXPECT_GT(inked(4, 4, 120, 14, 0x4dd0e1u), 10);
  EXPECT_GT(inked(button.x, button.y, 120, 14, 0xff6fe0u), 10);
}

}  // namespace
}  // namespace corv

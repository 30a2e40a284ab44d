// The painter's art: pieces rasterised once per size and kept within a memory bound, drawn at
// their matrix (flipped and turned too), gradients drawn as a browser draws them, the art fixture
// drawn as its golden images show it (tests/golden/art, made by corvantile-gallery --golden), and
// painting only what changed drawing what a whole paint draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "picture.h"
#include "support/harness.h"

namespace corv {
namespace {

using namespace desktop;
namespace fs = std::filesystem;

const fs::path kSource = CORVANTILE_SOURCE_DIR;

const Content& artFixture() {
  static std::unique_ptr<Content> c = [] {
    LoadResult r = loadContentFile(kSource / "tests/fixtures/art/game.json");
    for (const auto& p : r.problems) ADD_FAILURE() << p.text();
    return std::move(r.content);
  }();
  return *c;
}

// A picture in memory, 0xRRGGBB.
struct Surface {
  explicit Surface(int w = 960, int h = 540) : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {}
  ~Surface() { cairo_surface_destroy(surface); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  int w() const { return cairo_image_surface_get_width(surface); }
  int h() const { return cairo_image_surface_get_height(surface); }
  const uint32_t* row(int y) const {
    cairo_surface_flush(surface);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                             static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
  }
  uint32_t at(int x, int y) const { return row(y)[x] & 0xffffff; }
  cairo_surface_t* surface;
};

ArtPiece inlinePiece(std::string svg, float w, float h, uint32_t index) {
  ArtPiece p;
  p.file = "test.svg";
  p.svg = std::move(svg);
  p.width = w;
  p.height = h;
  p.index = index;
  return p;
}

TEST(PieceCache, KeepsWithinItsBudgetLettingTheLeastRecentlyDrawnGo) {
  const ArtPiece a = inlinePiece(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect width="100" height="100" fill="#f00"/></svg>)", 100, 100, 0);
  const ArtPiece b = inlinePiece(a.svg, 100, 100, 1);
  const ArtPiece c = inlinePiece(a.svg, 100, 100, 2);
  // Room for two 100 × 100 rasters, not three.
  PieceCache cache(2 * 100 * 100 * 4 + 100);
  ASSERT_TRUE(cache.get(a, 100, 100));
  ASSERT_TRUE(cache.get(b, 100, 100));
  ASSERT_TRUE(cache.get(a, 100, 100));
  EXPECT_EQ(cache.rasterised(), 2u);  // the second get of a was the kept one
  ASSERT_TRUE(cache.get(c, 100, 100));
  EXPECT_TRUE(cache.has(a, 100, 100));  // drawn more lately than b
  EXPECT_FALSE(cache.has(b, 100, 100));
  EXPECT_TRUE(cache.has(c, 100, 100));
  EXPECT_LE(cache.bytes(), 2 * 100 * 100 * 4 + 100u);
  // A raster has the size asked for, stretched to it: the left half red, the whole of it red.
  cairo_surface_t* wide = cache.get(a, 300, 50);
  ASSERT_TRUE(wide);
  EXPECT_EQ(cairo_image_surface_get_width(wide), 300);
  EXPECT_EQ(cairo_image_surface_get_height(wide), 50);
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(wide));
  EXPECT_EQ(px[25 * 300 + 290], 0xffff0000u);
  // What cannot be read as SVG gives no raster and is not kept.
  const ArtPiece broken = inlinePiece("<svg this is not", 100, 100, 3);
  EXPECT_FALSE(cache.get(broken, 100, 100));
  EXPECT_FALSE(cache.has(broken, 100, 100));
}

// A screen that needs more than the bound keeps what it draws until a paint no longer draws it,
// instead of making its pieces again for every paint.
TEST(PieceCache, APaintKeepsWhatItDrawsPastTheBoundUntilTheNextPaintDrawsLess) {
  const ArtPiece a = inlinePiece(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect width="100" height="100" fill="#f00"/></svg>)", 100, 100, 0);
  const ArtPiece b = inlinePiece(a.svg, 100, 100, 1), c = inlinePiece(a.svg, 100, 100, 2);
  PieceCache cache(2 * 100 * 100 * 4 + 100);
  for (int paint = 0; paint < 3; ++paint) {
    cache.beginPaint();
    for (const ArtPiece* p : {&a, &b, &c}) ASSERT_TRUE(cache.get(*p, 100, 100));
    cache.endPaint();
  }
  EXPECT_EQ(cache.rasterised(), 3u);
  EXPECT_EQ(cache.count(), 3u);
  cache.beginPaint();
  ASSERT_TRUE(cache.get(c, 100, 100));
  cache.endPaint();
  EXPECT_TRUE(cache.has(c, 100, 100));
  EXPECT_LE(cache.bytes(), 2 * 100 * 100 * 4 + 100u);
  cache.letGoUndrawn();
  EXPECT_EQ(cache.count(), 1u);

  // Within the bound, what no paint has drawn for a long while goes all the same.
  PieceCache roomy(64u << 20);
  roomy.beginPaint();
  ASSERT_TRUE(roomy.get(a, 100, 100));
  roomy.endPaint();
  for (uint64_t i = 0; i < PieceCache::kUnusedPaints; ++i) {
    roomy.beginPaint();
    ASSERT_TRUE(roomy.get(b, 100, 100));
    roomy.endPaint();
  }
  EXPECT_TRUE(roomy.has(a, 100, 100));
  roomy.beginPaint();
  ASSERT_TRUE(roomy.get(b, 100, 100));
  roomy.endPaint();
  EXPECT_FALSE(roomy.has(a, 100, 100));
  EXPECT_TRUE(roomy.has(b, 100, 100));
}

// A piece that sways about a size, or squashes and holds each key a moment, is drawn from a few
// rasters, not one for every size it passes through or pauses at.
TEST(Painter, APieceThatSwaysOrPausesBetweenKeysMakesFewRasters) {
  const ArtPiece piece = inlinePiece(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><circle cx="50" cy="50" r="50" fill="#0a0"/></svg>)", 100, 100, 0);
  struct Case {
    const char* what;
    std::function<float(int)> scale;  // by paint
    uint64_t most;
  };
  const std::vector<Case> cases = {
      {"swaying a few per cent about 1.5", [](int i) { return 1.5f + 0.04f * std::sin(i * 0.7f); }, 3},
      {"pausing three paints at each key", [](int i) { return 1.2f + 0.05f * static_cast<float>((i / 3) % 4); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s;
    Fonts fonts;
    Painter painter(fonts);
    DisplayList dl;
    dl.width = 960, dl.height = 540;
    DisplayItem it;
    it.kind = DisplayItem::Kind::Art;
    it.piece = &piece;
    it.w = it.h = 100;
    for (int i = 0; i < 60; ++i) {
      const float k = c.scale(i);
      it.m = Affine::translate(300, 200) * Affine{k, 0, 0, k, 0, 0};
      it.rect = Rect{300, 200, 100 * k, 100 * k};
      dl.items.assign(1, it);
      ++dl.serial;
      PaintInput in;
      in.list = &dl;
      in.view = View::fit(960, 540, 960, 540);
      in.targetW = 960, in.targetH = 540;
      painter.paint(s.surface, in);
    }
    EXPECT_LE(painter.pieces().rasterised(), c.most);
    EXPECT_EQ(s.at(300 + 60, 200 + 60), 0x00aa00u);  // and it is drawn
  }
}

// At the stage's own size and at full HD, each way a matrix can place a piece.
TEST(Painter, APieceIsDrawnWhereItsMatrixPutsItFlippedAndTurned) {
  for (int k : {1, 2}) {
    SCOPED_TRACE(k == 1 ? "at the stage's size" : "at twice it");
    Surface s(960 * k, 540 * k);
    Fonts fonts;
    Painter painter(fonts);
    // Left half red, right half blue, 200 × 100, with a see-through strip along the bottom.
    const ArtPiece p = inlinePiece(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"><rect width="100" height="96" fill="#ff0000"/><rect x="100" width="100" height="96" fill="#0000ff"/></svg>)",
        200, 100, 0);
    struct Case {
      const char* what;
      Affine m;
      int redX, redY, blueX, blueY;
    } cases[] = {
        {"upright at (100, 50)", {1, 0, 0, 1, 100, 50}, 150, 100, 250, 100},
        {"flipped left to right", {-1, 0, 0, 1, 300, 50}, 250, 100, 150, 100},
        {"turned a quarter clockwise", {0, 1, -1, 0, 300, 50}, 250, 100, 250, 200},
        {"twice the size", {2, 0, 0, 2, 100, 50}, 200, 150, 400, 150},
        {"turned a quarter and mirrored", {0, -1, -1, 0, 300, 250}, 250, 200, 250, 100},
        {"turned an eighth", {0.7071f, 0.7071f, -0.7071f, 0.7071f, 300, 50}, 300, 121, 371, 191},
        {"sheared", {1, 0, 0.5f, 1, 100, 50}, 175, 100, 275, 100},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      DisplayList dl;
      dl.width = 960;
      dl.height = 540;
      DisplayItem it;
      it.kind = DisplayItem::Kind::Art;
      it.piece = &p;
      it.m = c.m;
      it.w = 200;
      it.h = 100;
      dl.items.push_back(it);
      PaintInput in;
      in.list = &dl;
      in.view = View::fit(960.f * k, 540.f * k, 960, 540);
      in.targetW = 960 * k;
      in.targetH = 540 * k;
      painter.paint(s.surface, in);
      EXPECT_EQ(s.at(c.redX * k, c.redY * k), 0xff0000u);
      EXPECT_EQ(s.at(c.blueX * k, c.blueY * k), 0x0000ffu);
      EXPECT_EQ(s.at(20, 20), kLook.stage);
    }
  }
}

// Gradients measured in fractions of the shape's box, as browsers read them.
TEST(Painter, AGradientOverTheShapesBoxRunsAcrossTheShape) {
  Surface s;
  Fonts fonts;
  Painter painter(fonts);
  const ArtPiece p = inlinePiece(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 100"><defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient></defs><rect x="100" width="200" height="100" fill="url(#g)"/></svg>)svg",
      400, 100, 0);
  DisplayList dl;
  dl.width = 960;
  dl.height = 540;
  DisplayItem it;
  it.kind = DisplayItem::Kind::Art;
  it.piece = &p;
  it.w = 400;
  it.h = 100;
  dl.items.push_back(it);
  PaintInput in;
  in.list = &dl;
  in.targetW = 960;
  in.targetH = 540;
  painter.paint(s.surface, in);
  const uint32_t left = s.at(102, 50), mid = s.at(200, 50), right = s.at(298, 50);
  EXPECT_GT(left >> 16, 0xf0u);
  EXPECT_LT(left & 0xff, 0x10u);
  EXPECT_GT(right & 0xff, 0xf0u);
  EXPECT_LT(right >> 16, 0x10u);
  EXPECT_NEAR(static_cast<int>(mid >> 16), 0x80, 12);
  EXPECT_NEAR(static_cast<int>(mid & 0xff), 0x80, 12);
}

TEST(Painter, EachPieceIsRasterisedOncePerSize) {
  const Content& content = artFixture();
  PictureRenderer r(content, 2);  // a full-HD target: other sizes than the stage's own
  ASSERT_TRUE(r.ok());
  const ClipClass& demo = *content.find("Demo");
  auto all = [&] {
    for (int f = 1; f <= demo.frames; ++f)
      for (uint32_t held : {0u, 3u, 7u, 21u}) r.draw(demo, Frame{f}, held);
  };
  all();
  const uint64_t made = r.painter().pieces().rasterised();
  EXPECT_GT(made, 5u);
  EXPECT_EQ(r.painter().pieces().count(), made);  // all within the bound
  all();
  EXPECT_EQ(r.painter().pieces().rasterised(), made);
}

// The share of pixels whose channels all lie within `tolerance` of the golden image's, and the
// 32 × 32 block with the most pixels outside it.
struct Comparison {
  double within = 0;
  int worstX = 0, worstY = 0, worstCount = 0;
};

Comparison compare(const Surface& a, const Surface& b, int tolerance) {
  Comparison c;
  const int bw = (a.w() + 31) / 32, bh = (a.h() + 31) / 32;
  std::vector<int> blocks(static_cast<size_t>(bw) * bh);
  long ok = 0;
  for (int y = 0; y < a.h(); ++y) {
    const uint32_t *ra = a.row(y), *rb = b.row(y);
    for (int x = 0; x < a.w(); ++x) {
      bool near = true;
      for (int sh : {16, 8, 0})
        near &= std::abs(static_cast<int>((ra[x] >> sh) & 0xff) - static_cast<int>((rb[x] >> sh) & 0xff)) <= tolerance;
      if (near) ++ok;
      else ++blocks[static_cast<size_t>(y / 32) * bw + x / 32];
    }
  }
  c.within = static_cast<double>(ok) / (static_cast<double>(a.w()) * a.h());
  const auto worst = std::max_element(blocks.begin(), blocks.end());
  c.worstCount = *worst;
  c.worstX = static_cast<int>((worst - blocks.begin()) % bw) * 32;
  c.worstY = static_cast<int>((worst - blocks.begin()) / bw) * 32;
  return c;
}

// A PNG as a picture of ours (0xRRGGBB).
std::unique_ptr<Surface> loadPng(const fs::path& file) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.string().c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  auto out = std::make_unique<Surface>(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
  cairo_t* cr = cairo_create(out->surface);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  return out;
}

// The picture on a surface of the renderer's, copied.
std::unique_ptr<Surface> copyOf(cairo_surface_t* s) {
  auto out = std::make_unique<Surface>(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  cairo_t* cr = cairo_create(out->surface);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

TEST(GoldenImages, TheArtFixtureDrawsAsItsGoldenImagesShow) {
  const Content& content = artFixture();
  PictureRenderer r(content, 1);
  ASSERT_TRUE(r.ok());
  const fs::path out = fs::path(CORVANTILE_TEST_OUTPUT) / "golden-art";
  fs::create_directories(out);
  for (const auto& g : kGoldenCases) {
    SCOPED_TRACE(g.name);
    const fs::path file = kSource / "tests/golden/art" / (std::string(g.name) + ".png");
    const auto golden = loadPng(file);
    ASSERT_TRUE(golden) << file;
    cairo_surface_t* drawn = r.draw(*content.find(g.cls), Frame{g.frame}, g.held);
    ASSERT_TRUE(drawn);
    const auto picture = copyOf(drawn);
    ASSERT_EQ(picture->w(), golden->w());
    ASSERT_EQ(picture->h(), golden->h());
    const Comparison c = compare(*picture, *golden, 8);
    EXPECT_GE(c.within, 0.995) << g.shows << "\nworst: the 32×32 block at (" << c.worstX << ", " << c.worstY
                               << ") with " << c.worstCount << " pixels off; the drawing is in " << out;
    if (c.within < 0.995) cairo_surface_write_to_png(drawn, (out / (std::string(g.name) + ".png")).string().c_str());
  }
}

// Painting only what changed since the last list draws the very picture a whole paint draws:
// the art fixture's frames (pieces moving, turned, scaled and fading; a held loop; a jump back)
// at the stage's size and twice it, and the real game from the title through a scene and a fail
// gag to a held fail screen at full HD (pressed and hovered buttons, caption bands, progress lines,
// screens coming and going, the developer overlay coming and going with its numbers changing),
// with the host drawing over the picture now and then as its controls do.
TEST(Painter, PaintingOnlyWhatChangedDrawsWhatAWholePaintDraws) {
  // Each list of the sequence painted by a painter that keeps what it can and one that paints
  // everything every time.
  auto check = [](int w, int h, const std::function<bool(DisplayList&, PaintInput&)>& next) {
    SCOPED_TRACE(std::to_string(w) + "×" + std::to_string(h));
    Surface kept(w, h), whole(w, h);
    Fonts fonts;
    Painter incremental(fonts), full(fonts);
    full.setKeep(false);
    DisplayList dl;
    dl.tracksDamage = true;
    PaintInput in;
    in.list = &dl;
    in.targetW = w;
    in.targetH = h;
    int frames = 0, partial = 0, differing = 0;
    std::optional<View::Pixels> over;
    while (next(dl, in)) {
      in.view = View::fit(static_cast<float>(w), static_cast<float>(h), dl.width, dl.height);
      full.paint(whole.surface, in);
      if (over) in.extra = {*over};
      incremental.paint(kept.surface, in);
      in.extra.clear();
      partial += incremental.repainted() < 0.5;
      long off = 0;
      int firstX = 0, firstY = 0;
      uint32_t was = 0, is = 0;
      for (int y = 0; y < h; ++y) {
        const uint32_t *a = kept.row(y), *b = whole.row(y);
        for (int x = 0; x < w; ++x)
          if ((a[x] & 0xffffff) != (b[x] & 0xffffff) && !off++) firstX = x, firstY = y, was = a[x], is = b[x];
      }
      if (off) {
        ++differing;
        ADD_FAILURE() << "frame " << frames << ": " << off << " pixels differ, the first at (" << firstX << ", "
                      << firstY << "): " << std::hex << (was & 0xffffff) << " for " << (is & 0xffffff);
        if (differing > 3) return;
      }
      over.reset();
      if (frames % 7 == 3) {
        // A translucent box over the picture, as the host's pause button is.
        for (Surface* t : {&kept, &whole}) {
          cairo_t* cr = cairo_create(t->surface);
          cairo_rectangle(cr, w - 90, 20, 70, 70);
          cairo_set_source_rgba(cr, 0.15, 0.15, 0.15, 0.8);
          cairo_fill(cr);
          cairo_destroy(cr);
        }
        over = View::Pixels{w - 90, 20, 70, 70};
      }
      ++frames;
    }
    EXPECT_GT(frames, 20);
    EXPECT_GT(partial, frames / 3);  // the kept picture was drawn on, not painted whole each time
  };

  const Content& content = artFixture();
  const ClipClass& demo = *content.find("Demo");
  std::vector<std::pair<int, uint32_t>> steps;
  for (int f = 1; f <= demo.frames; ++f) steps.push_back({f, 0});
  for (uint32_t held = 1; held <= 30; ++held) steps.push_back({demo.frames, held});
  for (auto s : {std::pair<int, uint32_t>{6, 0}, {12, 0}, {24, 3}, {24, 4}, {9, 0}, {10, 0}}) steps.push_back(s);
  for (float scale : {1.f, 2.f}) {
    size_t k = 0;
    check(static_cast<int>(960 * scale), static_cast<int>(540 * scale), [&](DisplayList& dl, PaintInput&) {
      if (k == steps.size()) return false;
      buildClassPicture(content, demo, Frame{steps[k].first}, steps[k].second, dl);
      ++k;
      return true;
    });
  }

  test::Play run;
  run.toTitle();
  // The taps that take the story to a fail screen, each after some frames on its screen.
  const std::vector<std::string> taps = {"playbutton", "skipbutton", "cannonball", "laser", "retry"};
  size_t tap = 0;
  int onScreen = 0, waiting = 0, paints = 0;
  check(1920, 1080, [&](DisplayList& dl, PaintInput& in) {
    if (tap == taps.size()) return false;
    run.frames(1);
    run.session->display(dl);
    in.overlay = ++paints % 50 >= 30;
    in.overlayHeader = {"frame " + std::to_string(run.session->frame())};
    in.pressed.reset();
    in.hovered.reset();
    const DisplayItem* button = nullptr;
    for (const auto& it : dl.items)
      if (it.kind == DisplayItem::Kind::Button && it.hasHandlers() && run.session->pathOf(it).ends_with("/" + taps[tap]))
        button = &it;
    if (!button) {
      // Waiting for the next button: a few frames painted, then on to it unpainted.
      if (++waiting > 24) run.untilTappable(taps[tap]), waiting = 0;
      return true;
    }
    waiting = 0;
    // On the button's screen a while: hovered, then held down, then tapped.
    ++onScreen;
    if (onScreen > 6) in.hovered = ButtonHandle::of(*button);
    if (onScreen > 12) in.pressed = ButtonHandle::of(*button);
    // The fail screen is held a while: its loops come and go over a backdrop that stops zooming.
    if (onScreen > (taps[tap] == "retry" ? 120 : 16)) {
      EXPECT_TRUE(run.session->tapItem(*button)) << taps[tap];
      ++tap;
      onScreen = 0;
    }
    return true;
  });
}

// Guards the images themselves: each case shows something the others do not.
TEST(GoldenImages, EachCaseDiffersFromTheOthers) {
  std::vector<std::unique_ptr<Surface>> all;
  for (const auto& g : kGoldenCases) {
    all.push_back(loadPng(kSource / "tests/golden/art" / (std::string(g.name) + ".png")));
    ASSERT_TRUE(all.back()) << g.name;
  }
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_LT(compare(*all[i], *all[j], 8).within, 0.9995) << kGoldenCases[i].name << " and " << kGoldenCases[j].name;
}

}  // namespace
}  // namespace corv

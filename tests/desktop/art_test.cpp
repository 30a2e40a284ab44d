// The painter's art: pieces rasterised once per size step and kept within a memory bound, drawn
// at their matrix (flipped and turned too), gradients drawn as a browser draws them, and the art
// fixture drawn as its golden images show it (tests/golden/art, made by corvantile-gallery --golden).
#include <gtest/gtest.h>

#include <SDL_image.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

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

TEST(PieceCache, SizesGoUpInQuarterOctavesAndNeverBelowTheDrawnSize) {
  struct Case {
    float pixelsPerUnit;
    int step;
  } cases[] = {{1, 0}, {2, 4}, {0.5f, -4}, {1.1f, 1}, {1.18f, 1}, {1.2f, 2}, {0.6f, -2}, {0.889f, 0}, {3, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixelsPerUnit);
    EXPECT_EQ(PieceCache::step(c.pixelsPerUnit), c.step);
    EXPECT_GE(PieceCache::stepScale(c.step) * 1.0001f, c.pixelsPerUnit);
    EXPECT_LT(PieceCache::stepScale(c.step - 1), c.pixelsPerUnit);
  }
}

struct Surface {
  Surface(int w = 960, int h = 540) : ttf(TTF_Init() == 0) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Surface() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    if (ttf) TTF_Quit();
  }
  uint32_t at(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xffffff;
  }
  bool ttf;
  SDL_Surface* surface;
  SDL_Renderer* renderer;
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
  Surface s;
  const ArtPiece a = inlinePiece(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect width="100" height="100" fill="#f00"/></svg>)", 100, 100, 0);
  const ArtPiece b = inlinePiece(a.svg, 100, 100, 1);
  const ArtPiece c = inlinePiece(a.svg, 100, 100, 2);
  // Room for two 100 × 100 rasters, not three.
  PieceCache cache(s.renderer, 2 * (100 * 100 * 4 + 64) + 100);
  ASSERT_TRUE(cache.get(a, 100, 100, 0));
  ASSERT_TRUE(cache.get(b, 100, 100, 0));
  EXPECT_TRUE(cache.get(a, 100, 100, 0)->opaque);
  EXPECT_EQ(cache.rasterised(), 2u);  // the second get of a was the cached one
  ASSERT_TRUE(cache.get(c, 100, 100, 0));
  EXPECT_TRUE(cache.has(a, 100, 100, 0));  // drawn more lately than b
  EXPECT_FALSE(cache.has(b, 100, 100, 0));
  EXPECT_TRUE(cache.has(c, 100, 100, 0));
  EXPECT_LE(cache.bytes(), 2 * (100 * 100 * 4 + 64) + 100u);
  // A raster made for a step has the drawn size at that step, not the piece's own.
  const PieceCache::Raster* big = cache.get(a, 50, 50, 4);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->w, 100);
  EXPECT_EQ(big->h, 100);
}

// At the stage's own size pieces are smoothed and SDL draws them; at full HD they are sharp, and
// turned and sheared ones are drawn by hand on the renderer's surface.
TEST(Painter, APieceIsDrawnWhereItsMatrixPutsItFlippedAndTurned) {
 for (int k : {1, 2}) {
  SCOPED_TRACE(k == 1 ? "smoothed" : "sharp");
  Surface s(960 * k, 540 * k);
  Fonts fonts;
  Painter painter(s.renderer, fonts);
  painter.drawsOn(s.surface);
  // Left half red, right half blue, 200 × 100, with a see-through strip along the bottom so it is
  // blended (an opaque piece is copied by SDL whichever way it is turned).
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
    painter.paint(in);
    EXPECT_EQ(s.at(c.redX * k, c.redY * k), 0xff0000u);
    EXPECT_EQ(s.at(c.blueX * k, c.blueY * k), 0x0000ffu);
    EXPECT_EQ(s.at(20, 20), palette::kStage);
  }
 }
}

TEST(PieceSvg, GradientFractionsOfTheShapesBoxAreGivenAsPercentages) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(<linearGradient id="g" x1="0" y1="0" x2="0" y2="1">)", R"(<linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%">)"},
      {R"(<radialGradient id='r' cx='.5' cy="0.25" r="0.5" fx="50%">)", R"(<radialGradient id='r' cx='50%' cy="25%" r="50%" fx="50%">)"},
      // Measured in user space, or not a gradient: left as it is.
      {R"(<linearGradient gradientUnits="userSpaceOnUse" x2="960">)", R"(<linearGradient gradientUnits="userSpaceOnUse" x2="960">)"},
      {R"(<line x1="0" y1="1" x2="5"/>)", R"(<line x1="0" y1="1" x2="5"/>)"},
  };
  for (const auto& c : cases) EXPECT_EQ(withBoxFractionsAsPercent(c.in), c.out);
}

TEST(Painter, EveryFrameOfAClassDrawsFromWhatWasPreparedWhenItFirstAppeared) {
  const Content& content = artFixture();
  PictureRenderer r(content, 2);  // a full-HD target: other sizes than the stage's own
  ASSERT_TRUE(r.ok());
  const ClipClass& demo = *content.find("Demo");
  r.draw(demo, Frame{1}, 0);
  const uint64_t made = r.painter().pieces().rasterised();
  EXPECT_GT(made, 5u);
  for (int f = 1; f <= demo.frames; ++f)
    for (uint32_t held : {0u, 3u, 7u, 21u}) r.draw(demo, Frame{f}, held);
  EXPECT_EQ(r.painter().lateRasters(), 0u);
  EXPECT_EQ(r.painter().pieces().rasterised(), made);
}

// The share of pixels whose channels all lie within `tolerance` of the golden image's, and the
// 32 × 32 block with the most pixels outside it.
struct Comparison {
  double within = 0;
  int worstX = 0, worstY = 0, worstCount = 0;
};

Comparison compare(SDL_Surface* a, SDL_Surface* b, int tolerance) {
  Comparison c;
  const int bw = (a->w + 31) / 32, bh = (a->h + 31) / 32;
  std::vector<int> blocks(static_cast<size_t>(bw) * bh);
  long ok = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) {
      bool near = true;
      for (int sh : {16, 8, 0})
        near &= std::abs(static_cast<int>((ra[x] >> sh) & 0xff) - static_cast<int>((rb[x] >> sh) & 0xff)) <= tolerance;
      if (near) ++ok;
      else ++blocks[static_cast<size_t>(y / 32) * bw + x / 32];
    }
  }
  c.within = static_cast<double>(ok) / (static_cast<double>(a->w) * a->h);
  const auto worst = std::max_element(blocks.begin(), blocks.end());
  c.worstCount = *worst;
  c.worstX = static_cast<int>((worst - blocks.begin()) % bw) * 32;
  c.worstY = static_cast<int>((worst - blocks.begin()) / bw) * 32;
  return c;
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
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_TRUE(loaded) << file << ": " << IMG_GetError();
    SDL_Surface* golden = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(golden);
    SDL_Surface* drawn = r.draw(*content.find(g.cls), Frame{g.frame}, g.held);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->w, golden->w);
    ASSERT_EQ(drawn->h, golden->h);
    const Comparison c = compare(drawn, golden, 8);
    EXPECT_GE(c.within, 0.995) << g.shows << "\nworst: the 32×32 block at (" << c.worstX << ", " << c.worstY
                               << ") with " << c.worstCount << " pixels off; the drawing is in " << out;
    if (c.within < 0.995) IMG_SavePNG(drawn, (out / (std::string(g.name) + ".png")).string().c_str());
    SDL_FreeSurface(golden);
  }
}

// A frame held on screen draws from copies made for what stays still: the picture must not move.
TEST(Painter, AHeldFrameDrawsAsItsFirstPaintDid) {
  const Content& content = artFixture();
  for (float scale : {1.f, 2.f}) {
    PictureRenderer fresh(content, scale), held(content, scale);
    ASSERT_TRUE(fresh.ok() && held.ok());
    for (const auto& g : kGoldenCases) {
      SCOPED_TRACE(std::string(g.name) + " at " + std::to_string(scale));
      const ClipClass& cls = *content.find(g.cls);
      SDL_Surface* first = SDL_DuplicateSurface(fresh.draw(cls, Frame{g.frame}, g.held));
      ASSERT_TRUE(first);
      const uint64_t copies = held.painter().pieces().sizedCount();
      SDL_Surface* again = nullptr;
      for (int i = 0; i < 4; ++i) again = held.draw(cls, Frame{g.frame}, g.held);
      ASSERT_TRUE(again);
      EXPECT_GE(held.painter().pieces().sizedCount(), copies);
      // Sharp pieces (a full-HD target) copy the very pixels; smoothed ones blend a few edge
      // pixels a shade apart.
      const Comparison c = compare(again, first, scale >= 2 ? 0 : 8);
      EXPECT_GE(c.within, 0.999) << "worst: the 32×32 block at (" << c.worstX << ", " << c.worstY << ") with "
                                 << c.worstCount << " pixels off";
      SDL_FreeSurface(first);
    }
  }
}

// Painting only what changed since the last paint draws the very picture a whole paint draws:
// the art fixture's frames (pieces moving, turned, scaled and fading; a held loop; a jump back)
// at a smoothed and a sharp size, and the real game from the title through a scene and a fail
// gag at full HD (pressed and hovered buttons, caption bands, progress lines, screens coming and
// going, the developer overlay coming and going with its numbers changing), each straight onto
// the target and through the texture other renderers keep it in.
TEST(Painter, PaintingOnlyWhatChangedDrawsWhatAWholePaintDraws) {
  struct Target {
    Surface s;
    SDL_Texture* texture = nullptr;
    Target(int w, int h, bool viaTexture) : s(w, h) {
      if (!viaTexture) return;
      texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
      SDL_SetRenderTarget(s.renderer, texture);
    }
    ~Target() {
      if (texture) SDL_DestroyTexture(texture);
    }
    std::vector<uint32_t> px;
    const std::vector<uint32_t>& pixels() {
      SDL_RenderFlush(s.renderer);
      px.resize(static_cast<size_t>(s.surface->w) * s.surface->h);
      SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), s.surface->w * 4);
      for (uint32_t& p : px) p &= 0xffffff;
      return px;
    }
  };
  // Each list of the sequence painted by a painter that keeps what it can and one that paints
  // everything every time; the host draws over the kept picture now and then, as its controls do.
  auto check = [](int w, int h, bool viaTexture, const std::function<bool(DisplayList&, PaintInput&)>& next) {
    SCOPED_TRACE(std::to_string(w) + (viaTexture ? " through a texture" : " straight onto the target"));
    Target kept(w, h, viaTexture), whole(w, h, viaTexture);
    Fonts fonts;
    Painter incremental(kept.s.renderer, fonts), full(whole.s.renderer, fonts);
    full.setKeep(false);
    if (!viaTexture) incremental.drawsOn(kept.s.surface), full.drawsOn(whole.s.surface);
    DisplayList dl;
    PaintInput in;
    in.list = &dl;
    in.targetW = w;
    in.targetH = h;
    int frames = 0, partial = 0, differing = 0;
    std::optional<View::Pixels> over;
    while (next(dl, in)) {
      in.view = View::fit(static_cast<float>(w), static_cast<float>(h), dl.width, dl.height);
      full.paint(in);
      in.drawnOver = over;
      incremental.paint(in);
      in.drawnOver.reset();
      partial += incremental.repainted() < 0.5;
      const auto &a = kept.pixels(), &b = whole.pixels();
      long off = 0;
      for (size_t i = 0; i < a.size(); ++i) off += a[i] != b[i];
      if (off) {
        ++differing;
        ADD_FAILURE() << "frame " << frames << ": " << off << " pixels differ";
        if (differing > 3) return;
      }
      over.reset();
      if (!viaTexture && frames % 7 == 3) {
        // A translucent box over the picture, as the host's pause button is.
        const SDL_Rect box{w - 90, 20, 70, 70};
        for (Target* t : {&kept, &whole}) {
          SDL_SetRenderDrawBlendMode(t->s.renderer, SDL_BLENDMODE_BLEND);
          SDL_SetRenderDrawColor(t->s.renderer, 40, 40, 40, 200);
          SDL_RenderFillRect(t->s.renderer, &box);
        }
        over = View::Pixels{box.x, box.y, box.w, box.h};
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
  for (float scale : {1.f, 2.f})
    for (bool viaTexture : {false, true}) {
      size_t k = 0;
      check(static_cast<int>(960 * scale), static_cast<int>(540 * scale), viaTexture, [&](DisplayList& dl, PaintInput&) {
        if (k == steps.size()) return false;
        buildClassPicture(content, demo, Frame{steps[k].first}, steps[k].second, dl);
        ++k;
        return true;
      });
    }

  for (bool viaTexture : {false, true}) {
    test::Play run;
    run.toTitle();
    // The taps that take the story to a fail screen, each after some frames on its screen.
    const std::vector<std::string> taps = {"playbutton", "skipbutton", "cannonball", "laser", "retry"};
    size_t tap = 0;
    int onScreen = 0, waiting = 0, paints = 0;
    check(1920, 1080, viaTexture, [&](DisplayList& dl, PaintInput& in) {
      if (tap == taps.size()) return false;
      run.frames(1);
      dl = run.session->display();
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
      if (onScreen > 16) {
        EXPECT_TRUE(run.session->tapItem(*button)) << taps[tap];
        ++tap;
        onScreen = 0;
      }
      return true;
    });
  }
}

// A window's renderer batches what SDL is given until it is flushed, while the painter draws much
// of a picture by hand straight onto the window's surface: the two must land in the order they
// were painted. In a phone-sized window SDL draws the smoothed pieces and the painter the fills
// and copies; the title and the first choice painted onto a window (SDL's dummy video: a window
// with a surface and nothing else, no graphics driver loaded) come out as they do on a plain
// surface, where SDL draws at once.
TEST(Painter, OntoAWindowWhoseRendererBatchesItsDrawingEverythingLandsInOrder) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // the driver is offered only when asked for by name
  bool up;
  {
#ifdef __SANITIZE_ADDRESS__
    // The session bus SDL opens with its video keeps a buffer to the end; it is the bus's, not ours.
    __lsan::ScopedDisabler busLeaks;
#endif
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  if (!up) GTEST_SKIP() << SDL_GetError();
  {
    constexpr int w = 1040, h = 480;
    SDL_Window* window = SDL_CreateWindow("batching", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    SDL_Renderer* batched = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    ASSERT_TRUE(batched) << SDL_GetError();
    Surface plain(w, h);
    Fonts fonts;
    Painter onWindow(batched, fonts), onSurface(plain.renderer, fonts);
    onSurface.drawsOn(plain.surface);
    test::Play run;
    run.toTitle();
    auto paint = [&](int frames) {
      for (int f = 0; f < frames; ++f) {
        run.frames(1);
        const DisplayList dl = run.session->display();
        PaintInput in;
        in.list = &dl;
        in.view = View::fit(w, h, dl.width, dl.height);
        in.targetW = w;
        in.targetH = h;
        onWindow.paint(in);
        onSurface.paint(in);
        SDL_RenderFlush(batched);
        SDL_Surface* drawn = SDL_GetWindowSurface(window);
        long off = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            off += (static_cast<const uint32_t*>(drawn->pixels)[y * drawn->pitch / 4 + x] & 0xffffff) != plain.at(x, y);
        ASSERT_EQ(off, 0) << "frame " << f << " of " << frames;
      }
    };
    paint(30);
    run.tap("playbutton");
    run.untilTappable("skipbutton");
    run.tap("skipbutton");
    run.untilTappable("cannonball");
    paint(30);
    SDL_DestroyRenderer(batched);
    SDL_DestroyWindow(window);
  }
  SDL_Quit();  // all of it, the session bus SDL opened with its video too
}

// Guards the images themselves: each case shows something the others do not.
TEST(GoldenImages, EachCaseDiffersFromTheOthers) {
  std::vector<SDL_Surface*> all;
  for (const auto& g : kGoldenCases) {
    SDL_Surface* s = IMG_Load((kSource / "tests/golden/art" / (std::string(g.name) + ".png")).string().c_str());
    ASSERT_TRUE(s) << g.name;
    all.push_back(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0));
    SDL_FreeSurface(s);
  }
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_LT(compare(all[i], all[j], 8).within, 0.9995) << kGoldenCases[i].name << " and " << kGoldenCases[j].name;
  for (SDL_Surface* s : all) SDL_FreeSurface(s);
}

}  // namespace
}  // namespace corv

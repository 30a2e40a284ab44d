// Pieces re-saved by Inkscape (tests/fixtures/inkscape) draw in the window's painter as the
// pieces they were saved from: the editor's parts change nothing and a gradient that links to
// another's stops paints as the one it replaced.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "picture.h"
#include "support/harness.h"

namespace corv {
namespace {

using namespace desktop;
namespace fs = std::filesystem;

// At most this many levels apart on every channel, on all but a sliver of edge pixels (Inkscape
// writes the same shapes with other numbers: relative path commands, rounded coordinates).
constexpr int kLevels = 4;
constexpr double kShare = 0.999;

struct Difference {
  double within = 0;
  int worst = 0;
};

Difference differ(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  long ok = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) {
      int most = 0;
      for (int sh : {16, 8, 0})
        most = std::max(most, std::abs(static_cast<int>((ra[x] >> sh) & 0xff) - static_cast<int>((rb[x] >> sh) & 0xff)));
      d.worst = std::max(d.worst, most);
      ok += most <= kLevels;
    }
  }
  d.within = static_cast<double>(ok) / (static_cast<double>(a->w) * a->h);
  return d;
}

TEST(InkscapeSaves, EachSavedPieceDrawsAsTheOneItWasSavedFrom) {
  LoadResult loaded = loadContentFile(fs::path(CORVANTILE_SOURCE_DIR) / "tests/fixtures/inkscape/game.json");
  for (const auto& p : loaded.problems) ADD_FAILURE() << p.text();
  ASSERT_TRUE(loaded.content);
  const Content& content = *loaded.content;
  PictureRenderer r(content, 1);
  ASSERT_TRUE(r.ok());
  const fs::path out = fs::path(CORVANTILE_TEST_OUTPUT) / "inkscape";
  fs::create_directories(out);
  // The backdrop is compared in the browser only (tests/web/inkscape.test.mjs): SDL_image's
  // rasteriser draws its radial gradient, measured on a wide box, round where browsers stretch it
  // with the box, and Inkscape's save writes the stretch out as browsers draw it.
  const std::vector<std::pair<const char*, const char*>> pairs = {
      {"GunSaved", "GunDrawn"}, {"GunMoved", "GunDrawn"}, {"GunLayered", "GunDrawn"}, {"BoardSaved", "BoardDrawn"}};
  for (const auto& [saved, drawn] : pairs) {
    SCOPED_TRACE(saved);
    SDL_Surface* original = SDL_DuplicateSurface(r.draw(*content.find(drawn), Frame{1}, 0));
    ASSERT_TRUE(original);
    SDL_Surface* resaved = r.draw(*content.find(saved), Frame{1}, 0);
    ASSERT_TRUE(resaved);
    // Something of the piece is drawn, not the clip's bare colour alone.
    uint32_t first = *static_cast<const uint32_t*>(original->pixels);
    long other = 0;
    for (int y = 0; y < original->h; ++y)
      for (int x = 0; x < original->w; ++x)
        other += reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(original->pixels) + y * original->pitch)[x] != first;
    EXPECT_GT(other, original->w * original->h / 50);
    const Difference d = differ(resaved, original);
    EXPECT_GE(d.within, kShare) << "worst " << d.worst << " levels; the pictures are in " << out;
    if (d.within < kShare) {
      IMG_SavePNG(original, (out / (std::string(drawn) + ".png")).string().c_str());
      IMG_SavePNG(resaved, (out / (std::string(saved) + ".png")).string().c_str());
    }
    std::printf("%s: %.3f %% within %d levels, worst %d\n", saved, d.within * 100, kLevels, d.worst);
    SDL_FreeSurface(original);
  }
}

}  // namespace
}  // namespace corv

// Pieces re-saved by Inkscape (tests/fixtures/inkscape) draw in the window's painter as the
// pieces they were saved from: the editor's parts change nothing and a gradient that links to
// another's stops paints as the one it replaced.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <vector>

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

// A picture's pixels (0xRRGGBB), copied out of the renderer's.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  cairo_surface_t* surface = nullptr;  // the copy, for saving
  explicit Picture(cairo_surface_t* s) {
    if (!s) return;
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) px.push_back(row[x] & 0xffffff);
    }
    surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_RGB24, w, h,
                                                  w * 4);
  }
  ~Picture() {
    if (surface) cairo_surface_destroy(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

struct Difference {
  double within = 0;
  int worst = 0;
};

Difference differ(const Picture& a, const Picture& b) {
  Difference d;
  long ok = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      int most = 0;
      for (int sh : {16, 8, 0})
        most = std::max(most, std::abs(static_cast<int>((a.at(x, y) >> sh) & 0xff) - static_cast<int>((b.at(x, y) >> sh) & 0xff)));
      d.worst = std::max(d.worst, most);
      ok += most <= kLevels;
    }
  d.within = static_cast<double>(ok) / (static_cast<double>(a.w) * a.h);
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
    const Picture original(r.draw(*content.find(drawn), Frame{1}, 0));
    ASSERT_GT(original.w, 0);
    const Picture resaved(r.draw(*content.find(saved), Frame{1}, 0));
    ASSERT_EQ(resaved.w, original.w);
    // Something of the piece is drawn, not the clip's bare colour alone.
    const uint32_t first = original.px[0];
    const long other = std::count_if(original.px.begin(), original.px.end(), [&](uint32_t c) { return c != first; });
    EXPECT_GT(other, original.w * original.h / 50);
    const Difference d = differ(resaved, original);
    EXPECT_GE(d.within, kShare) << "worst " << d.worst << " levels; the pictures are in " << out;
    if (d.within < kShare) {
      cairo_surface_write_to_png(original.surface, (out / (std::string(drawn) + ".png")).string().c_str());
      cairo_surface_write_to_png(resaved.surface, (out / (std::string(saved) + ".png")).string().c_str());
    }
    std::printf("%s: %.3f %% within %d levels, worst %d\n", saved, d.within * 100, kLevels, d.worst);
  }
}

}  // namespace
}  // namespace corv

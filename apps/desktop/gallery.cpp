// build/corvantile-gallery: every clip class of the content drawn by the window's painter at its
// key frames — the first and the last, each labelled frame, each frame where a caption, button,
// text field, child or art track starts, each frame the game's code runs a script on, and every
// 24th frame of the root — to PNG, with a contact sheet (index.html) and index.json, which says
// for each picture how many art pieces it drew, how many of its texts something covers, whether
// the game's code runs a script on its frame (a stop, a jump: the stretch before it ends there) and
// a hash of its pixels (equal pictures, equal hashes). With --no-png only index.json is written: the
// pictures are drawn and hashed all the same.
// With --golden it draws the art fixture's golden images instead. Needs no window or display.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "host/session.h"
#include "picture.h"
#include "platform/record.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using desktop::PictureRenderer;
using ojson = nlohmann::ordered_json;

// The frames scripts run on, by class, as the game binds them to this content.
BehaviourTable scriptedFrames(const Content& content, std::unique_ptr<Session>& keep) {
  static MemoryStore store;
  static RecordingBrowser browser;
  static SeededRandom random{1};
  static MemoryLog log;
  static NullTrace trace;
  keep = std::make_unique<Session>(content, SessionSetup{store, browser, random, log, trace, "none"});
  return keep->game().behaviours();
}

std::set<int> keyFrames(const Content& content, const ClipClass& cls, const Behaviour* scripts) {
  std::set<int> f = {1, cls.frames};
  for (const auto& [name, frame] : cls.labels) f.insert(frame.value);
  for (const auto& c : cls.captions) f.insert(c.from.value);
  for (const auto& c : cls.children) f.insert(c.from.value);
  for (const auto& b : cls.buttons) f.insert(b.from.value);
  for (const auto& t : cls.texts) f.insert(t.from.value);
  for (const auto& t : cls.art) f.insert(t.from.value);
  if (scripts)
    for (const auto& [frame, script] : scripts->frameScripts) f.insert(frame.value);
  if (&cls == &content.root())
    for (int i = 24; i <= cls.frames; i += 24) f.insert(i);
  std::erase_if(f, [&](int v) { return v < 1 || v > cls.frames; });
  return f;
}

std::string html(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

bool save(cairo_surface_t* s, const fs::path& file) {
  cairo_status_t st = s ? cairo_surface_write_to_png(s, file.string().c_str()) : CAIRO_STATUS_NULL_POINTER;
  if (st != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "corvantile-gallery: cannot write %s (%s)\n", file.string().c_str(), cairo_status_to_string(st));
    return false;
  }
  return true;
}

// FNV-1a over the picture's pixels (0xRRGGBB), without the padding past each row's last pixel.
std::string pixelHash(cairo_surface_t* s) {
  uint64_t h = 1469598103934665603ull;
  if (s) {
    cairo_surface_flush(s);
    const auto* px = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), rows = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < rows; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        const uint32_t c = row[x] & 0xffffff;
        for (int k = 0; k < 3; ++k) h = (h ^ ((c >> (8 * k)) & 0xff)) * 1099511628211ull;
      }
    }
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016" PRIx64, h);
  return out;
}

int golden(const Content& content, const fs::path& dir) {
  PictureRenderer r(content, 1);
  if (!r.ok()) return std::fprintf(stderr, "corvantile-gallery: no renderer or no font\n"), 1;
  for (const auto& c : desktop::kGoldenCases) {
    const ClipClass* cls = content.find(c.cls);
    if (!cls) return std::fprintf(stderr, "corvantile-gallery: the content has no class %s\n", c.cls), 1;
    if (!save(r.draw(*cls, Frame{c.frame}, c.held), dir / (std::string(c.name) + ".png"))) return 1;
    std::printf("%s.png  %s\n", c.name, c.shows);
  }
  return 0;
}

int gallery(const Content& content, const fs::path& dir, float scale, const std::vector<std::string>& only,
            bool pngs) {
  PictureRenderer r(content, scale);
  if (!r.ok()) return std::fprintf(stderr, "corvantile-gallery: no renderer or no font\n"), 1;
  std::unique_ptr<Session> session;
  const BehaviourTable scripts = scriptedFrames(content, session);
  ojson index = ojson::array();
  std::string sheet =
      "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Corvantile gallery</title>\n<style>\n"
      "body{background:#15171c;color:#ddd;font:13px sans-serif;margin:16px}\n"
      ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(250px,1fr));gap:12px}\n"
      "figure{margin:0}img{width:100%;display:block;border:1px solid #333}\n"
      "figcaption{padding:3px 0}.covered{color:#f77}\n</style>\n<h1>Corvantile gallery</h1>\n<div class=\"grid\">\n";
  size_t pictures = 0;
  // The root first: its frames read as the story's own contact sheet.
  std::vector<const ClipClass*> order = {&content.root()};
  for (const auto& up : content.classes)
    if (up.get() != order[0]) order.push_back(up.get());
  for (const ClipClass* c : order) {
    const ClipClass& cls = *c;
    if (!only.empty() && std::find(only.begin(), only.end(), cls.name) == only.end()) continue;
    const Behaviour* b = cls.index < scripts.size() ? scripts[cls.index] : nullptr;
    for (int frame : keyFrames(content, cls, b)) {
      cairo_surface_t* s = r.draw(cls, Frame{frame}, 0);
      char name[512];
      std::snprintf(name, sizeof name, "%s-%05d.png", cls.name.c_str(), frame);
      if (!s) return std::fprintf(stderr, "corvantile-gallery: cannot draw %s\n", name), 1;
      if (pngs && !save(s, dir / name)) return 1;
      const DisplayList& dl = r.list();
      int pieces = 0;
      for (const auto& it : dl.items)
        pieces += it.kind == DisplayItem::Kind::Art || (it.kind == DisplayItem::Kind::Button && it.piece);
      std::set<size_t> covered;
      for (const auto& o : findOverlaps(dl)) covered.insert(o.covered);
      const std::string* label = cls.labelAtOrBefore(Frame{frame});
      const std::string l = label ? *label : "";
      index.push_back({{"class", cls.name},
                       {"frame", frame},
                       {"label", l},
                       {"file", name},
                       {"pieces", pieces},
                       {"covered", covered.size()},
                       {"scripted", b && std::any_of(b->frameScripts.begin(), b->frameScripts.end(),
                                                    [&](const auto& fs) { return fs.first.value == frame; })},
                       {"hash", pixelHash(s)}});
      sheet += "<figure><a href=\"" + html(name) + "\"><img loading=\"lazy\" src=\"" + html(name) +
               "\"></a><figcaption>" + html(cls.name) + " · " + std::to_string(frame) +
               (l.empty() ? "" : " · " + html(l)) +
               (covered.empty() ? "" : " · <span class=\"covered\">" + std::to_string(covered.size()) + " covered</span>") +
               "</figcaption></figure>\n";
      ++pictures;
    }
  }
  sheet += "</div>\n";
  std::ofstream(dir / "index.json") << index.dump(1) << "\n";
  if (pngs) std::ofstream(dir / "index.html") << sheet;
  std::printf("%zu pictures in %s\n", pictures, dir.string().c_str());
  return 0;
}

}  // namespace
}  // namespace corv

int main(int argc, char** argv) {
  using namespace corv;
  CLI::App app{"Corvantile gallery: every clip class drawn to PNG"};
  std::string dir = "gallery", contentFile;
  float scale = 1;
  bool goldenSet = false, noPng = false;
  std::vector<std::string> only;
  app.add_option("dir", dir, "where the pictures go (made if missing)");
  app.add_option("--content", contentFile, "a content's top file (default: the built-in content)");
  app.add_option("--scale", scale, "picture size as a share of the stage's (0.5: a quick sheet)")
      ->check(CLI::Range(0.05f, 4.0f));
  app.add_option("--class", only, "only these classes");
  app.add_flag("--no-png", noPng, "write index.json (with each picture's hash) and no pictures");
  app.add_flag("--golden", goldenSet, "draw the art fixture's golden images (tests/golden/art) instead");
  CLI11_PARSE(app, argc, argv);

  LoadResult loaded = contentFile.empty() ? loadBuiltInContent() : loadContentFile(contentFile);
  if (!loaded.content) {
    for (const auto& p : loaded.problems) std::fprintf(stderr, "%s\n", p.text().c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return std::fprintf(stderr, "corvantile-gallery: cannot make %s\n", dir.c_str()), 1;
  return goldenSet ? golden(*loaded.content, dir) : gallery(*loaded.content, dir, scale, only, !noPng);
}

/*
 * Turns one painted frame into a JSON object and puts it on disk in a single step. The display
 * list gives each item's description, the painter's results add its colour and place, and the
 * context supplies the window and host state. Target pixels become desktop coordinates on the way.
 */
#include "devdump.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "host/display_json.h"

namespace corv::desktop {
namespace {

using ojson = nlohmann::ordered_json;

}  // namespace

ojson dump(const Stage& stage, const DisplayList& dl, const std::vector<Painted>& painted, const DumpContext& c) {
  auto screen = [&](const View::Pixels& p) {
    // Divides target pixels back into screen units, so pixelRatio must not be zero. At ratio 2
    // with windowX 100, a pixel x of 50 becomes 100 + 25 = 125.
    const auto s = [&](int v) { return static_cast<int>(std::lround(v / c.pixelRatio)); };
    return ojson::array({c.windowX + s(p.x), c.windowY + s(p.y), s(p.w), s(p.h)});
  };
  ojson j;
  j["frame"] = c.frame;
  j["window"] = ojson::array({c.windowX, c.windowY, c.windowW, c.windowH});
  j["stage"] = screen(c.view.toPixels(Rect{0, 0, dl.width, dl.height}));
  j["stageSize"] = ojson::array({dl.width, dl.height});
  j["active"] = c.active;
  j["overlay"] = c.overlay;
  j["volume"] = c.volume;
  j["paused"] = c.paused;
  j["muted"] = c.muted;
  j["hurrying"] = c.hurrying;
  j["canHurry"] = c.canHurry;
  j["controlsOnDemand"] = c.controlsOnDemand;
  j["sounds"] = c.sounds;
  ojson controls = ojson::object();
  for (const auto& [name, px] : c.controls) controls[name] = screen(px);
  j["controls"] = std::move(controls);
  j["panel"] = c.panel;
  j["reloads"] = c.reloads;
  ojson items = ojson::array();
  for (size_t i = 0; i < dl.items.size(); ++i) {
    const DisplayItem& it = dl.items[i];
    ojson o = displayItemJson(stage, dl, it);
    // Results pair with items by index, so both must come from the same list; an item past the end
    // of painted gets none of these three keys.
    if (i < painted.size()) {
      const Painted& p = painted[i];
      o["fill"] = p.fill ? ojson(colorHex(*p.fill)) : ojson(nullptr);
      o["screen"] = p.area ? screen(*p.area) : ojson(nullptr);
      // Null also stands for a text area of no width.
      o["textScreen"] = p.textArea && p.textArea->w > 0 ? screen(*p.textArea) : ojson(nullptr);
    }
    items.push_back(std::move(o));
  }
  j["items"] = std::move(items);
  return j;
}

bool writeDump(const std::string& path, const ojson& j) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  // Invalid UTF-8 is replaced, since the default handler would throw on it.
  const std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
  if (std::fclose(f) != 0 || !ok) return false;
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace corv::desktop

// The web painter's test fixture: display lists of one content's clip classes, made natively by
// the library, as the JSON the web page reads. The browser test paints them with paint.js and
// compares the canvas with the desktop painter's golden pictures of the same lists.
//
//   corvantile-paint-lists CONTENT.json NAME=CLASS@FRAME[+HELD] ...
//
// prints {"NAME": {"width", "height", "serial", "whole", "damage", "look", "items": [...]}, ...}, each
// list saying what changed since the one before it on the command line: CLASS drawn at FRAME after standing
// on it for HELD ticks (0 by default), with no stage and no script run.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/display_json.h"
#include "platform/content.h"
#include "platform/runtime.h"
#include "platform/trace.h"

int main(int argc, char** argv) {
  using namespace corv;
  if (argc < 3) {
    std::cerr << "usage: corvantile-paint-lists CONTENT.json NAME=CLASS@FRAME[+HELD] ...\n";
    return 2;
  }
  const LoadResult loaded = loadContentFile(argv[1]);
  if (!loaded.content) {
    for (const auto& p : loaded.problems) std::cerr << p.text() << "\n";
    return 1;
  }
  const Content& content = *loaded.content;
  // Pictures of a class name no clip of a stage; the stage is only what the JSON form asks for.
  NullTrace trace;
  const BehaviourTable none(content.classes.size(), nullptr);
  const Stage stage(content, none, trace);

  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // One list rebuilt for each in turn: each says what changed since the one before it.
  DisplayList dl;
  dl.tracksDamage = true;
  for (int i = 2; i < argc; ++i) {
    const std::string spec = argv[i];
    const auto eq = spec.find('='), at = spec.find('@', eq);
    if (eq == std::string::npos || at == std::string::npos) {
      std::cerr << "not NAME=CLASS@FRAME[+HELD]: " << spec << "\n";
      return 2;
    }
    const auto plus = spec.find('+', at);
    const std::string name = spec.substr(0, eq), cls = spec.substr(eq + 1, at - eq - 1);
    const ClipClass* c = content.find(cls);
    if (!c) {
      std::cerr << "no clip class " << cls << "\n";
      return 2;
    }
    int frame = 0;
    unsigned held = 0;
    try {
      frame = std::stoi(spec.substr(at + 1, plus == std::string::npos ? std::string::npos : plus - at - 1));
      if (plus != std::string::npos) held = static_cast<unsigned>(std::stoul(spec.substr(plus + 1)));
    } catch (const std::exception&) {
      std::cerr << "not a frame and ticks: " << spec << "\n";
      return 2;
    }
    if (frame < 1 || frame > c->frames) {
      std::cerr << cls << " has no frame " << frame << "\n";
      return 2;
    }
    buildClassPicture(content, *c, Frame{frame}, held, dl);
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& it : dl.items) items.push_back(displayItemJson(stage, dl, it));
    nlohmann::ordered_json look = nlohmann::ordered_json::object();
    detail::DisplayJsonWriter w{look};
    lookFields(w, *dl.look);
    nlohmann::ordered_json damage = nlohmann::ordered_json::array();
    for (const Rect& r : dl.damage) damage.push_back({r.x, r.y, r.w, r.h});
    out[name] = {{"width", dl.width},     {"height", dl.height}, {"serial", dl.serial}, {"whole", dl.whole},
                 {"damage", std::move(damage)}, {"look", std::move(look)}, {"items", std::move(items)}};
  }
  std::cout << out.dump() << "\n";
  return 0;
}

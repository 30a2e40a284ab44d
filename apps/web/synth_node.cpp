// The synth alone, built to wasm for Node.js, so a test can hear that the web build makes the
// very samples the native build makes for the same cue.
#include <emscripten/bind.h>

#include <string>

#include "host/synth.h"
#include "platform/content.h"

namespace {

const corv::Content* content() {
  static corv::LoadResult loaded = corv::loadBuiltInContent();
  return loaded.content.get();
}

// One pass of a sound of the built-in content as an Int16Array, or null for a name it lacks.
emscripten::val render(const std::string& name) {
  const corv::Content* c = content();
  if (!c) return emscripten::val::null();
  auto it = c->sounds.find(name);
  if (it == c->sounds.end()) return emscripten::val::null();
  const auto samples = corv::renderSound(it->second, c->frameRate);
  const emscripten::val view(emscripten::typed_memory_view(samples.size(), samples.data()));
  return emscripten::val::global("Int16Array").new_(view);
}

std::string names() {
  std::string s;
  if (const corv::Content* c = content())
    for (const auto& [name, def] : c->sounds) s += name + "\n";
  return s;
}

}  // namespace

EMSCRIPTEN_BINDINGS(corvantile_synth) {
  emscripten::function("render", &render);
  emscripten::function("names", &names);
}

// The fuzz body for the art part the web page fetches beside the wasm (platform/content_pack.h):
// any bytes at all, sealed as this build's own so that they reach past the digests, are refused
// with a reason or read into art that draws every class without a fault.
#include <vector>

#include "fuzz/entries.h"
#include "platform/art.h"
#include "platform/content.h"
#include "platform/content_pack.h"
#include "platform/embedded.h"

namespace corv::fuzz {

namespace {
void varint(std::string& out, uint64_t v) {
  do {
    out.push_back(static_cast<char>((v & 0x7f) | (v > 0x7f ? 0x80 : 0)));
    v >>= 7;
  } while (v);
}
}  // namespace

std::string sealArtPart(std::string_view body) {
  std::string part = "CORVARTS";
  varint(part, packVersion());
  varint(part, fnv1a64(packedPlay()));
  varint(part, fnv1a64(body));
  part += body;
  return part;
}

std::string artPart(const uint8_t* data, size_t size) {
  Unpacked u = unpackPlay(packedPlay());
  if (!u.content) return "the built-in play part does not unpack: " + u.problem;
  std::string problem;
  const std::string part = sealArtPart(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!unpackArt(*u.content, packedPlay(), part, problem)) {
    if (problem.empty()) return "refused without a reason";
    return "";
  }
  std::vector<ArtDraw> out;
  for (const auto& cls : u.content->classes) {
    if (cls->art.empty()) continue;
    for (int f : {1, (cls->frames + 1) / 2, cls->frames})
      for (uint32_t held : {0u, 37u, 100000u}) {
        out.clear();
        evaluateArt(cls->art, cls->artSpans, Frame{f}, held, Affine{}, out);
        for (const auto& d : out)
          if (!d.piece) return "a drawn piece without a picture in " + cls->name;
      }
  }
  return "";
}

}  // namespace corv::fuzz

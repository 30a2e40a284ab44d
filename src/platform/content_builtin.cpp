// The built-in content from its packed form. Kept out of the library's other sources: the packer
// links that library and writes what this file reads.
#include "platform/content.h"
#include "platform/content_pack.h"
#include "platform/embedded.h"

namespace corv {

LoadResult loadBuiltInContent(ArtTracks tracks) {
  // The web build carries no art part: its page fetches it and puts it back itself.
  const bool art = tracks == ArtTracks::Read && !packedArt().empty();
  LoadResult r = unpackContent(packedPlay(), art ? std::optional(packedArt()) : std::nullopt, tracks, "content");
  if (r.content && tracks == ArtTracks::Read) fillPieces(*r.content, builtInArtFiles());
  return r;
}

}  // namespace corv

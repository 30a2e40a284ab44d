// The built-in content from its packed form. Kept out of the library's other sources: the packer
// links that library and writes what this file reads.
#include "platform/content.h"
#include "platform/content_pack.h"
#include "platform/embedded.h"

namespace corv {

LoadResult loadBuiltInContent(ArtTracks tracks) {
  LoadResult r;
  Unpacked u = unpackPlay(packedPlay(), tracks);
  std::string problem = u.problem;
  if (u.content && tracks == ArtTracks::Read) {
    if (!packedArt().empty() && !unpackArt(*u.content, packedPlay(), packedArt(), problem)) u.content.reset();
    else fillPieces(*u.content, builtInArtFiles());
  }
  if (!u.content) r.problems.push_back({"content", problem});
  r.content = std::move(u.content);
  return r;
}

}  // namespace corv

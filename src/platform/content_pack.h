// The content's packed form: the loaded, checked model written as compact bytes when the program
// is built (apps/pack), and read back at start-up without parsing JSON or checking anything again.
// Two parts, as the JSON has them: play (every class, sound and piece, buttons laid out) and art
// (the tracks and rigs), which a player that draws nothing never reads and the web page fetches
// beside the wasm. Reading checks every length and index against the bytes it has: a pack of
// another build or a damaged one is refused with a reason, never read out of bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content.h"

namespace corv {

// The play part of a loaded content: all of it but the art tracks and rigs. Places in the files
// (the `where` of each item) are left out: they only ever named a problem, and packed content
// has none.
std::string packPlay(const Content& content);
// Its art part: the rigs and every class's tracks, tied to the play part it was packed with.
std::string packArt(const Content& content);

struct Unpacked {
  std::unique_ptr<Content> content;  // null when the bytes were refused
  std::string problem;               // why
};
// A content from its play part. Pieces come without their SVG (see fillPieces). With
// ArtTracks::Left the sounds come without their notes too: a player that draws nothing plays no
// sound either, and how a sound is made never changes play.
Unpacked unpackPlay(std::string_view play, ArtTracks heard = ArtTracks::Read);
// Adds the art part to a content unpacked from `play`; false, with the reason, when the part was
// packed with another play part or is damaged (the content is then left without art).
bool unpackArt(Content& content, std::string_view play, std::string_view art, std::string& problem);
// Both in one, as a load's result: the play part, and the art part put back when there is one;
// a refusal is the result's one problem, at `where`.
LoadResult unpackContent(std::string_view play, std::optional<std::string_view> art, ArtTracks heard,
                         const std::string& where);
// Gives each piece its SVG bytes from `files` (the painters rasterise them).
void fillPieces(Content& content, const ArtFiles& files);

// The version both parts carry after their magic: it follows the layout, so it differs between
// builds whose packs differ in form.
uint32_t packVersion();

// FNV-1a, 64 bits: how an art part names its play part.
uint64_t fnv1a64(std::string_view bytes);

}  // namespace corv

// The content's packed form as the players read it: the art part the web page fetches is this
// build's own and whole, or it is refused with its reason and the game has no art from it; and
// what the packer writes of a model that breaks the loader's rules is refused, not drawn.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <stdexcept>

#include "fuzz/entries.h"
#include "platform/content_pack.h"
#include "platform/embedded.h"

namespace corv {
namespace {

struct Fresh {
  std::unique_ptr<Content> content;
  size_t pieces = 0;
};

Fresh playOnly() {
  Unpacked u = unpackPlay(packedPlay());
  EXPECT_TRUE(u.content) << u.problem;
  const size_t n = u.content ? u.content->pieces.size() : 0;
  return {std::move(u.content), n};
}

// Refused, with the reason, and the content left as the play part made it.
void expectRefused(const std::string& part, const std::string& says) {
  Fresh f = playOnly();
  ASSERT_TRUE(f.content);
  std::string problem;
  EXPECT_FALSE(unpackArt(*f.content, packedPlay(), part, problem));
  EXPECT_NE(problem.find(says), std::string::npos) << problem;
  EXPECT_TRUE(f.content->rigs.empty());
  EXPECT_EQ(f.content->pieces.size(), f.pieces);
  EXPECT_EQ(f.content->pieceByFile.size(), f.pieces);
  for (const auto& c : f.content->classes) EXPECT_TRUE(c->art.empty()) << c->name;
}

// The built-in content with its art, changed by `edit`, packed again.
std::string artEdited(const std::function<void(Content&)>& edit) {
  auto loaded = loadBuiltInContent();
  EXPECT_TRUE(loaded.content);
  edit(*loaded.content);
  return packArt(*loaded.content);
}

// The first track of a class that is a rig, anywhere in the content.
ArtTrack* firstRigTrack(Content& c) {
  for (auto& cls : c.classes)
    for (auto& t : cls->art)
      if (t.kind == ArtTrack::Kind::Rig && !t.keys.empty()) return &t;
  return nullptr;
}

ArtTrack& firstTrack(Content& c) {
  for (auto& cls : c.classes)
    if (!cls->art.empty()) return cls->art.front();
  throw std::logic_error("no class has art");
}

TEST(PackedContent, TheBuildsOwnArtPartReadsAndAnyOtherIsRefusedWithItsReason) {
  // This build's part (the native build carries it; the web page fetches the same bytes).
  const std::string own = artEdited([](Content&) {});
  {
    Fresh f = playOnly();
    std::string problem;
    ASSERT_TRUE(unpackArt(*f.content, packedPlay(), own, problem)) << problem;
    EXPECT_FALSE(f.content->rigs.empty());
    EXPECT_GT(f.content->pieces.size(), f.pieces);
  }
  std::string flipped = own;
  flipped[flipped.size() / 2] ^= 1;
  // After the magic come the version and the play part's digest, each a varint.
  size_t digestAt = 8;
  while (static_cast<unsigned char>(own[digestAt]) & 0x80) ++digestAt;
  ++digestAt;
  std::string otherBuild = own, otherLayout = own;
  otherBuild[digestAt] ^= 1;
  otherLayout[8] ^= 1;
  const struct {
    const char* name;
    std::string part;
    const char* says;
  } cases[] = {
      {"one byte changed", flipped, "damaged"},
      {"cut short", own.substr(0, own.size() - 100), "damaged"},
      {"another build's", otherBuild, "another build"},
      {"of another layout", otherLayout, "another version"},
      {"empty", "", "not a packed content part"},
      {"text", "clips\ttracks\n", "not a packed content part"},
      // Past the digests: the bytes themselves are read with every bound checked.
      {"a count past the end", fuzz::sealArtPart("\xff\xff\xff\x0f"), "count runs past"},
      {"bytes after the end", fuzz::sealArtPart(std::string("\0\0\0\0", 4)), "bytes follow"},
      {"a number that never ends", fuzz::sealArtPart(std::string(12, '\x80')), "too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(c.part, c.says);
  }
}

TEST(PackedContent, ArtBreakingTheLoadersRulesIsRefusedNotDrawn) {
  const struct {
    const char* name;
    std::function<void(Content&)> edit;
    const char* says;
  } cases[] = {
      {"a key's pose past the rig's poses", [](Content& c) { firstRigTrack(c)->keys.front().pose = 999; }, "out of range"},
      {"a key's face past the rig's faces", [](Content& c) { firstRigTrack(c)->keys.front().face = 999; }, "out of range"},
      {"keys out of order",
       [](Content& c) {
         for (auto& cls : c.classes)
           for (auto& t : cls->art)
             if (t.keys.size() >= 2) {
               std::swap(t.keys.front().at, t.keys.back().at);
               if (t.keys.front().at != t.keys.back().at) return;
             }
       },
       "out of range"},
      {"a frame far past any clip", [](Content& c) { firstTrack(c).from = Frame{INT32_MIN}; }, "out of range"},
      {"a rig whose pose lacks a part", [](Content& c) { c.rigs.begin()->second->poses.front().parts.pop_back(); }, "do not agree"},
      {"a number that is not finite",
       [](Content& c) { firstTrack(c).base.x = std::numeric_limits<float>::quiet_NaN(); }, "not finite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(artEdited(c.edit), c.says);
  }
}

}  // namespace
}  // namespace corv

// What the content loader refuses before it builds anything, and the indexes it builds sized by
// what a clip holds rather than by its frame count. Kept apart from the loader so that the limits
// are in one place: content/FORMAT.md and docs/robustness.md state them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/content.h"

namespace corv {

// Far above the shipped content (its largest file is about 42 KB, 10 levels deep), and low
// enough that no content file can exhaust memory or the stack while it is read.
inline constexpr size_t kMaxContentFileBytes = 4u << 20;    // one file: 4 MiB
inline constexpr size_t kMaxContentBytes = 16u << 20;       // all files of one content: 16 MiB
inline constexpr size_t kMaxContentNesting = 100;           // arrays and objects inside each other
inline constexpr size_t kMaxContentStringBytes = 64u << 10;  // one string (a caption, say): 64 KiB

// A content file's bytes. Only a regular file is read (a FIFO or a device would block or never
// end), and only up to kMaxContentFileBytes; otherwise the message says why.
struct FileRead {
  std::optional<std::string> text;
  std::string problem;
};
FileRead readContentFile(const std::filesystem::path& p);

// Where the JSON text nests past kMaxContentNesting, as "line L, column C", or nothing. Strings
// are skipped as JSON reads them, so brackets inside them do not count.
std::optional<std::string> nestingPastLimit(const std::string& text);

// Builds the clip's per-frame lookups: actions and sound cues sorted by frame, labels by frame,
// and the spans of frames over which nothing comes or goes.
void buildFrameIndexes(ClipClass& c);

// Content actions that jump from frame to frame without a tick between (a jump enters its target
// at once, and the target's own actions run then): every set of frames whose jumps lead back to
// themselves would enter frames without end. One problem per such set, at its first action.
std::vector<Problem> actionCycles(const ClipClass& c);

}  // namespace corv

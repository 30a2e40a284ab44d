// What each fuzz target does with one input, as plain functions so that the fuzzers and the
// regression tests run exactly the same code. Each returns an empty string when the input was
// handled as it must be, or what went wrong; a crash, a leak or undefined behaviour is the
// sanitizers' to report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corv::fuzz {

// The content loader on fuzzed texts, then the game bound to what loaded. The input holds the
// top file and, after each NUL byte, the next included file: story.json, title.json, ... in the
// order of the shipped top file's "include".
std::string content(const uint8_t* data, size_t size);
// A record database of fuzzed bytes, opened at the title through the SQLite store, printed as
// the headless player's state prints it, stored and opened again. The first four bytes (little-endian) give the database file's length; the bytes
// after it, if any, are its -wal file.
std::string record(const uint8_t* data, size_t size);
// The headless player's script parser on a fuzzed script against the built-in content; a script
// it accepts is then played as the player plays it, and every line it prints must be JSON.
std::string script(const uint8_t* data, size_t size);
// The web player's stored record text (apps/web/record_text.h) read, written and read again.
std::string recordText(const uint8_t* data, size_t size);
// The art part of the web build (the tracks and rigs, packed) of fuzzed bytes, sealed as the
// build's own, read beside the built-in play part and drawn at a few frames of every class.
std::string artPart(const uint8_t* data, size_t size);
// An art part holding these bytes, named as the built-in play part's own (for the seeds and the
// tests).
std::string sealArtPart(std::string_view body);
// The built-in game played by fuzzed taps, frames, focus changes and ad notifications, one byte
// a step.
std::string play(const uint8_t* data, size_t size);

// The file names the content input's parts stand for, after the top file.
const std::vector<std::string>& contentPartNames();
// Builds a record input from a database and its -wal file (for the seed corpus and the tests).
std::string recordInput(const std::string& database, const std::string& wal);

}  // namespace corv::fuzz

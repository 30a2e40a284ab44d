// The story explorer: plays the content from frame 1 through every way a player can go (every
// button on every screen, every timed screen left to run out, the gags and pickups) until no new
// position is left, then one more run that fails on every fail screen and on to the hundredth
// failure. It reports what play reached against the game's tables (labels, held frames, fail
// screens, endings, the hidden sequence, medals), the positions from which play cannot get back
// to the title, every store of the record that breaks the record's invariants, and every text or
// button something covers on a frame play showed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content.h"
#include "platform/record.h"

namespace corv {

struct ExploreOptions {
  uint64_t seed = 1;          // of the random numbers (the intro's briefing pages)
  int64_t waitLimit = 100000;  // frames one wait may play before it counts as never settling
  // What the device holds when each run starts; none: every run starts from a fresh record.
  std::optional<RecordValues> stored = std::nullopt;
  // Also draw the story as a map of what the walk reached (ExploreReport::storyMap), and write it
  // as JSON to this file when runExplore is given one.
  bool storyMap = false;
  std::string storyMapFile = {};
};

// How much of one table play reached, and the members it did not reach, by name.
struct Coverage {
  size_t reached = 0;
  size_t of = 0;
  std::vector<std::string> missing;
};

struct ExploreReport {
  std::vector<Problem> problems;  // the content cannot be played at all (binding problems)
  Coverage labels;                // story labels play was sent to
  Coverage held;                  // held frames the story timeline stood on
  Coverage fails;                 // fail screens counted
  Coverage endings;               // endings watched to the end of their credits
  Coverage medals;                // medals earned in any run
  bool hidden = false;            // the end of the hidden sequence was reached
  size_t positions = 0;
  uint64_t frames = 0;
  int64_t ms = 0;
  size_t deadEnds = 0;
  size_t stores = 0;              // stores of the record, each checked
  size_t violations = 0;          // stores of a record that breaks its invariants
  size_t unsettled = 0;           // waits that ran past the limit
  size_t diverged = 0;            // replays that did not reach the position they were built from
  size_t overlaps = 0;            // pairs of items where one covers a text or a button, each pair once
  size_t captions = 0;            // sets of narration captions shown at once, each set once
  // Events that explain the figures (dead ends, violations, ...), in the order they were found.
  std::vector<nlohmann::ordered_json> notes;
  // With ExploreOptions::storyMap: every choice screen with its caption, timed window and options,
  // where each option leads, the fail screens and their ways back, the scenes and set pieces, the
  // endings, where each medal is earned and the hidden quest's steps (explore_map.cpp).
  nlohmann::ordered_json storyMap;

  bool ok() const;
  // The last line of the report: every figure.
  nlohmann::ordered_json event() const;
};

ExploreReport explore(const Content& content, const ExploreOptions& options = {});

// The notes, then the explore event, as the headless player's JSON Lines.
void writeExploreLines(std::FILE* out, const ExploreReport& report);

// Explores and writes the report (and the story map, to options.storyMapFile when it names one);
// returns the headless player's exit status: 0 when every figure is whole, 1 when something was
// not reached or is wrong, 2 when the content cannot be played or the map cannot be written.
int runExplore(const Content& content, const ExploreOptions& options, std::FILE* out);

}  // namespace corv

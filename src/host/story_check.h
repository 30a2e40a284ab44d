// The story check: the content against the story's rules (labels, held frames, option stretches,
// timed windows, the ways back of fail screens and endings), beyond what loading checks.
#pragma once

#include <vector>

#include "platform/content.h"

namespace corv {

// Every problem found, each with its place; empty when the content meets every rule. Includes
// the problems of binding the game's code to the content.
std::vector<Problem> checkStory(const Content& content);

}  // namespace corv

// The progress record's name and keys, in the order the record declares them. The title seeds
// the counters, fail flags and medal flags; the story flags stay absent until written.
#pragma once

#include <array>
#include <string_view>

namespace corv {

inline constexpr std::string_view kRecordName = "Corvantile";

inline constexpr std::array<std::string_view, 2> kCounters = {"totalfails", "uniquefails"};

// One per fail screen, in the story's order.
inline constexpr std::array<std::string_view, 60> kFailFlags = {
    "laserfail",        "thrusterfail",     "timed1fail",      "spikesfail",       "boostfail",
    "timed2fail",       "metalfistfail",    "warpfail",        "metalbendfail",    "wrongtrousersfail",
    "ffattack",         "ffblitz",          "ffmagic",         "ebbash",           "ebpsi",
    "ebdefend",         "jetbootsfail",     "beefupfail",      "missilefail",      "parachutefail",
    "zpefail",          "ballnchainfail",   "c4fail",          "knockfail",        "acidfail",
    "disguisefail",     "transdfail",       "platformfail",    "gravbubblefail",   "charlesfail",
    "mindcontrolfail",  "gatlinggunfail",   "remoteaccessfail", "timed3fail",      "falconkickfail",
    "ninjastarfail",    "meoff",            "menohelp",        "flashbangfail",    "bananafail",
    "sleepinggasfail",  "joybuzzerfail",    "expandingfoamfail", "bombfail",       "computerfail",
    "elevatorfail",     "teleporterfail",   "stretchfail",     "pencilfail",       "wizardfail",
    "hackfail",         "powerglovefail",   "clawpackfail",    "gravgunfail",      "shellfail",
    "propanefail",      "umbrellafail",     "debfail",         "llauncherfail",    "unknownfail",
};

inline constexpr std::array<std::string_view, 19> kMedalFlags = {
    "gapiach",  "pbtach",          "rpeach", "rbhach",   "masterfailach", "failpoach",   "ebach",
    "ffach",    "mulanach",        "butterfingersach",   "beeach",        "shoopach",    "kreditach",
    "musicach", "biggoronach",     "bananaach",          "winnarach",     "animalach",   "roflach",
};

// Never seeded: absent until a part of the story writes them.
inline constexpr std::array<std::string_view, 7> kStoryFlags = {
    "goronkey", "policefree", "flashdrive", "codelearn", "goronok", "davefall", "secretcode",
};

namespace detail {
template <size_t A, size_t B, size_t C>
constexpr std::array<std::string_view, A + B + C> join(const std::array<std::string_view, A>& a,
                                                       const std::array<std::string_view, B>& b,
                                                       const std::array<std::string_view, C>& c) {
  std::array<std::string_view, A + B + C> out{};
  size_t i = 0;
  for (auto k : a) out[i++] = k;
  for (auto k : b) out[i++] = k;
  for (auto k : c) out[i++] = k;
  return out;
}
}  // namespace detail

// The 81 keys the title seeds with 0, in seeding order: counters, fail flags, medal flags.
inline constexpr auto kSeededKeys = detail::join(kCounters, kFailFlags, kMedalFlags);

// The 87 keys the data erase sets to 0, in its order: every seeded key, then six story flags.
// `davefall` is not among them.
inline constexpr std::array<std::string_view, 6> kErasedStoryFlags = {
    "goronkey", "policefree", "flashdrive", "codelearn", "secretcode", "goronok",
};

}  // namespace corv

// The progress record's name and keys, in the order the record declares them. The title seeds
// the counters, fail flags and medal flags; the story flags stay absent until written. The fail
// and medal flags are the key columns of their families' tables, which are plain data.
#pragma once

#include <array>
#include <string_view>

#include "tables/fail_table.h"
#include "tables/medal_table.h"

namespace corv {

inline constexpr std::string_view kRecordName = "Corvantile";

namespace detail {
// The key column of a family's table.
template <class Row, size_t N>
constexpr std::array<std::string_view, N> keysOf(const std::array<Row, N>& rows) {
  std::array<std::string_view, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = rows[i].key;
  return out;
}
}  // namespace detail

inline constexpr std::array<std::string_view, 2> kCounters = {"totalfails", "uniquefails"};

// The flags of the fail screens and of the medals, in the order of their tables.
inline constexpr auto kFailFlags = detail::keysOf(kFailScreens);
inline constexpr auto kMedalFlags = detail::keysOf(kMedals);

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

// The keys the title seeds with 0, in seeding order: counters, fail flags, medal flags.
inline constexpr auto kSeededKeys = detail::join(kCounters, kFailFlags, kMedalFlags);

namespace detail {
constexpr bool distinct(const std::array<std::string_view, kSeededKeys.size()>& keys) {
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j)
      if (keys[i] == keys[j]) return false;
  return true;
}
}  // namespace detail
static_assert(detail::distinct(kSeededKeys), "two rows of the record's tables share a key");

// The data erase sets every seeded key to 0, then these six story flags, in this order.
// `davefall` is not among them.
inline constexpr std::array<std::string_view, 6> kErasedStoryFlags = {
    "goronkey", "policefree", "flashdrive", "codelearn", "secretcode", "goronok",
};

}  // namespace corv

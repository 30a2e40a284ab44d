// The progress record's name and keys: one table, in the order the record declares them, with
// what the title's seeding and the data erase do with each. Code names a key by its constant in
// `key::` (spelt as it is stored), so a misspelt key does not compile; the fail and medal flags
// are the key columns of their families' tables, which are plain data.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "tables/fail_table.h"
#include "tables/medal_table.h"

namespace corv {

inline constexpr std::string_view kRecordName = "Corvantile";

// The keys the record holds besides the families' flags. Each constant's name is the key as it
// is stored, so the code and a saved record read alike.
namespace key {
// Counters of the fail screens reached: every visit, and each screen's first.
inline constexpr std::string_view totalfails = "totalfails";
inline constexpr std::string_view uniquefails = "uniquefails";
// Story flags, written 1 by the part of the story named beside each.
inline constexpr std::string_view goronkey = "goronkey";      // the key taken
inline constexpr std::string_view policefree = "policefree";  // the police freed from the prison
inline constexpr std::string_view flashdrive = "flashdrive";  // the flash drive taken
inline constexpr std::string_view codelearn = "codelearn";    // the door-code screen left
inline constexpr std::string_view goronok = "goronok";        // the right code entered at the keypad
inline constexpr std::string_view davefall = "davefall";      // the fall seen; nothing reads it
inline constexpr std::string_view secretcode = "secretcode";  // nothing writes it; the erase clears it
}  // namespace key

// At the title: Zero writes 0 where the record holds nothing (and loads the stored value
// otherwise); Absent leaves the key out until a part of the story writes it.
enum class Seed { Zero, Absent };
// At the data erase: Zero writes 0, Keep leaves the value as it is.
enum class Erase { Zero, Keep };

struct RecordKeyRow {
  std::string_view key;
  Seed seed;
  Erase erase;
};

namespace detail {
// A family's key column with the family's rules.
template <class Row, size_t N>
constexpr std::array<RecordKeyRow, N> flagRows(const std::array<Row, N>& rows) {
  std::array<RecordKeyRow, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = {rows[i].key, Seed::Zero, Erase::Zero};
  return out;
}

template <size_t... N>
constexpr auto join(const std::array<RecordKeyRow, N>&... parts) {
  std::array<RecordKeyRow, (N + ...)> out{};
  size_t i = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + i), i += N), ...);
  return out;
}
}  // namespace detail

inline constexpr std::array kCounterRows = {
    RecordKeyRow{key::totalfails, Seed::Zero, Erase::Zero},
    RecordKeyRow{key::uniquefails, Seed::Zero, Erase::Zero},
};

inline constexpr std::array kStoryFlagRows = {
    RecordKeyRow{key::goronkey, Seed::Absent, Erase::Zero},
    RecordKeyRow{key::policefree, Seed::Absent, Erase::Zero},
    RecordKeyRow{key::flashdrive, Seed::Absent, Erase::Zero},
    RecordKeyRow{key::codelearn, Seed::Absent, Erase::Zero},
    RecordKeyRow{key::goronok, Seed::Absent, Erase::Zero},
    RecordKeyRow{key::davefall, Seed::Absent, Erase::Keep},
    RecordKeyRow{key::secretcode, Seed::Absent, Erase::Zero},
};

// Every key of the record, in its order: counters, fail flags, medal flags, story flags.
inline constexpr auto kRecordKeys =
    detail::join(kCounterRows, detail::flagRows(kFailScreens), detail::flagRows(kMedals), kStoryFlagRows);

namespace detail {
template <size_t N>
constexpr std::array<std::string_view, N> keysOf(const std::array<RecordKeyRow, N>& rows) {
  std::array<std::string_view, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = rows[i].key;
  return out;
}

template <class Pick>
constexpr size_t countOf(Pick pick) {
  size_t n = 0;
  for (const auto& r : kRecordKeys) n += pick(r);
  return n;
}

template <size_t N, class Pick>
constexpr std::array<std::string_view, N> keysWhere(Pick pick) {
  std::array<std::string_view, N> out{};
  size_t i = 0;
  for (const auto& r : kRecordKeys)
    if (pick(r)) out[i++] = r.key;
  return out;
}

constexpr bool seeded(const RecordKeyRow& r) { return r.seed == Seed::Zero; }
constexpr bool erased(const RecordKeyRow& r) { return r.erase == Erase::Zero; }
constexpr bool erasedUnseeded(const RecordKeyRow& r) { return erased(r) && !seeded(r); }

constexpr bool distinct() {
  for (size_t i = 0; i < kRecordKeys.size(); ++i)
    for (size_t j = i + 1; j < kRecordKeys.size(); ++j)
      if (kRecordKeys[i].key == kRecordKeys[j].key) return false;
  return true;
}
}  // namespace detail
static_assert(detail::distinct(), "two rows of the record's tables share a key");

// Views of the table for the code that walks one kind of key.
inline constexpr auto kCounters = detail::keysOf(kCounterRows);
inline constexpr auto kFailFlags = detail::keysOf(detail::flagRows(kFailScreens));
inline constexpr auto kMedalFlags = detail::keysOf(detail::flagRows(kMedals));
inline constexpr auto kStoryFlags = detail::keysOf(kStoryFlagRows);

// The keys the title seeds with 0, in seeding order.
inline constexpr auto kSeededKeys = detail::keysWhere<detail::countOf(detail::seeded)>(detail::seeded);
// The keys the data erase writes 0 to, in the record's order.
inline constexpr auto kErasedKeys = detail::keysWhere<detail::countOf(detail::erased)>(detail::erased);
// Of those, the ones the title does not seed: the story flags that the erase clears.
inline constexpr auto kErasedStoryFlags =
    detail::keysWhere<detail::countOf(detail::erasedUnseeded)>(detail::erasedUnseeded);

}  // namespace corv

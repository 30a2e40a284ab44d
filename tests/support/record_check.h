// What a kill may leave on the device: the record file (and its WAL) as a killed run left it,
// read from a copy so that the next run still finds the WAL to recover for itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corv::test {

struct Checked {
  bool intact = true;  // integrity check ok and the counters' invariant holds
  std::string why;
  std::optional<double> totalfails;  // null: nothing stored yet
};

// `scratch` is emptied and receives the copy.
Checked checkKilledRecord(const std::filesystem::path& dir, const std::filesystem::path& scratch);

// A file moved aside as unreadable (an empty one holds nothing and loses nothing); it is removed
// so that the next kill is judged on its own. Returns its name, or "".
std::string takeSetAside(const std::filesystem::path& dir);

}  // namespace corv::test

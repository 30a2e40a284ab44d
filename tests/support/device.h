// Test helpers for the record on a real device: scratch directories, file bytes, and the record
// read straight from its SQLite file, apart from the store under test.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/record.h"

namespace corv::test {

// An empty directory of its own under the system's temporary directory.
std::filesystem::path freshDir(const std::string& name);
std::string slurp(const std::filesystem::path& p);
void spit(const std::filesystem::path& p, const std::string& bytes);
// Every file in the directory by name, with its bytes.
std::map<std::string, std::string> filesIn(const std::filesystem::path& dir);
// The rows of the record table in an SQLite file, read without writing anything beside it;
// null when the file cannot be read that way.
std::optional<RecordValues> rawRead(const std::filesystem::path& file);

}  // namespace corv::test

// Running the headless player from a test and reading what it said last.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/record.h"

namespace corv::test {

// The last `state` line a shell command running the headless player printed; the command must
// exit 0 (a failed expectation otherwise).
nlohmann::json lastStateLine(const std::string& command);

// A record's values as the headless player's state line writes them.
nlohmann::json recordJson(const RecordValues& values);

}  // namespace corv::test

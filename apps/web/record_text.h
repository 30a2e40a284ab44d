// The text form of a record in the browser's localStorage, kept apart from the browser calls so
// the native tests can check it.
//
// One localStorage item per record, its key the record's name ("Corvantile"), its value JSON:
//
//   {"format": 1, "values": {"acidfail": 1, "totalfails": 3, ...}}
//
// `values` maps every key the record holds to a finite number; a key the record lacks is absent
// (never null). An item that is not in this form is unreadable: the store moves it aside under
// "<name>.unreadable-<milliseconds since 1970>" and starts a fresh record.
#pragma once

#include <optional>
#include <string>

#include "platform/record.h"

namespace corv::web {

inline constexpr int kRecordFormat = 1;

std::string encodeRecord(const RecordValues& values);
// Null when the text is not a record of a format we read.
std::optional<RecordValues> decodeRecord(const std::string& text);

}  // namespace corv::web

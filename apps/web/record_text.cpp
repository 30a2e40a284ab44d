#include "record_text.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace corv::web {

std::string encodeRecord(const RecordValues& values) {
  nlohmann::ordered_json v = nlohmann::ordered_json::object();
  for (const auto& [k, x] : values) {
    // JSON has no NaN or infinity; the game never writes them, so such a value is dropped rather
    // than turned into a null that would make the whole record unreadable on the next load.
    if (!std::isfinite(x)) continue;
    if (x == std::floor(x) && std::fabs(x) < 9e15) v[k] = static_cast<int64_t>(x);
    else v[k] = x;
  }
  nlohmann::ordered_json doc = {{"format", kRecordFormat}, {"values", std::move(v)}};
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<RecordValues> decodeRecord(const std::string& text) {
  const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::nullopt;
  const auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kRecordFormat)
    return std::nullopt;
  const auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return std::nullopt;
  RecordValues out;
  for (const auto& [k, x] : values->items()) {
    if (!x.is_number()) return std::nullopt;
    const double d = x.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    out.emplace(k, d);
  }
  return out;
}

}  // namespace corv::web

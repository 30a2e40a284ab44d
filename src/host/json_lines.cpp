/*
 * Prints trace events as JSON, one object to a line: write converts its fields and hands them to
 * emitJson, which puts frame and event first.
 */
#include "host/json_lines.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "host/session.h"
#include "host/trace_json.h"

namespace corv {

nlohmann::ordered_json JsonLinesTrace::number(double v) {
  // Below 2^53 the cast is exact: 3.0 prints as 3, while 2.5 stays a double.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
  return v;
}

void JsonLinesTrace::write(const char* event, TraceFields fields) { emitJson(event, traceJson(fields)); }

void JsonLinesTrace::emitJson(const char* event, nlohmann::ordered_json fields) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["frame"] = session_ ? session_->frame() : 0;
  line["event"] = event;
  for (auto& [k, v] : fields.items()) line[k] = std::move(v);
  // Text that is not UTF-8 gets replacement characters; the default handler would throw.
  const std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fputs(s.c_str(), out_);
  std::fputc('\n', out_);
}

}  // namespace corv

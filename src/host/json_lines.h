// The headless player's trace: every event as one line of JSON, stamped with the session's frame.
// Apart from the session so that the front ends that print no trace do not carry a JSON writer.
#pragma once

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/trace.h"

namespace corv {

class Session;

// Writes the JSON Lines of the headless player: {"frame": N, "event": "...", ...}.
class JsonLinesTrace final : public TraceSink {
 public:
  explicit JsonLinesTrace(std::FILE* out) : TraceSink(true), out_(out) {}
  void setClock(const Session* s) { session_ = s; }
  // Whole numbers are written without a fraction, as the trace promises.
  static nlohmann::ordered_json number(double v);
  // The player's own events, whose fields are JSON already (its state, its errors).
  void emitJson(const char* event, nlohmann::ordered_json fields);

 private:
  void write(const char* event, TraceFields fields) override;
  std::FILE* out_;
  const Session* session_ = nullptr;
};

}  // namespace corv

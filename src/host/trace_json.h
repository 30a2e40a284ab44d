// A trace event's fields as JSON, for the sinks that print or keep them.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/trace.h"

namespace corv {

// The fields as one object, in their order.
inline nlohmann::ordered_json traceJson(TraceFields fields) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  for (const TraceField& f : fields) {
    switch (f.kind) {
      case TraceField::Kind::Text: o[f.name] = f.text; break;
      case TraceField::Kind::Whole: o[f.name] = f.whole; break;
      case TraceField::Kind::Number: o[f.name] = f.number; break;
      case TraceField::Kind::Flag: o[f.name] = f.flag; break;
    }
  }
  return o;
}

}  // namespace corv

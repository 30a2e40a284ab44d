// The event stream that the headless player prints as JSON Lines. The runtime and the game
// report jumps, stores, banners, opened pages, sound stops, volume changes, ad calls and debug
// lines here; a front end that does not trace leaves the sink disabled and pays nothing.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace corv {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  bool enabled() const { return enabled_; }
  // `fields` is an object; the sink adds "frame" and "event".
  void emit(const char* event, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    if (enabled_) write(event, std::move(fields));
  }

 protected:
  explicit TraceSink(bool enabled) : enabled_(enabled) {}
  virtual void write(const char* event, nlohmann::ordered_json fields) = 0;

 private:
  bool enabled_;
};

class NullTrace final : public TraceSink {
 public:
  NullTrace() : TraceSink(false) {}

 private:
  void write(const char*, nlohmann::ordered_json) override {}
};

}  // namespace corv

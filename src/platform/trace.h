// The event stream that the headless player prints as JSON Lines. The runtime and the game
// report jumps, stores, banners, opened pages, sound stops, volume changes, ad calls and debug
// lines here; a front end that does not trace leaves the sink disabled and pays nothing. The
// fields are plain values, not JSON: only a sink that prints or keeps them (the host's) turns
// them into JSON, so a front end that traces nothing carries no JSON writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace corv {

// One field of an event: its name and a text, a whole number, a number or a flag.
struct TraceField {
  enum class Kind : uint8_t { Text, Whole, Number, Flag };

  TraceField(const char* n, std::string v) : name(n), kind(Kind::Text), text(std::move(v)) {}
  TraceField(const char* n, const char* v) : TraceField(n, std::string(v)) {}
  TraceField(const char* n, std::string_view v) : TraceField(n, std::string(v)) {}
  TraceField(const char* n, bool v) : name(n), kind(Kind::Flag), flag(v) {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  TraceField(const char* n, T v) : name(n), kind(Kind::Whole), whole(static_cast<int64_t>(v)) {}
  template <class T>
    requires std::is_floating_point_v<T>
  TraceField(const char* n, T v) : name(n), kind(Kind::Number), number(static_cast<double>(v)) {}

  const char* name;
  Kind kind;
  std::string text;
  int64_t whole = 0;
  double number = 0;
  bool flag = false;
};

using TraceFields = std::initializer_list<TraceField>;

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  bool enabled() const { return enabled_; }
  // The sink adds "frame" and "event" before the fields.
  void emit(const char* event, TraceFields fields = {}) {
    if (enabled_) write(event, fields);
  }

 protected:
  explicit TraceSink(bool enabled) : enabled_(enabled) {}
  virtual void write(const char* event, TraceFields fields) = 0;

 private:
  bool enabled_;
};

class NullTrace final : public TraceSink {
 public:
  NullTrace() : TraceSink(false) {}

 private:
  void write(const char*, TraceFields) override {}
};

}  // namespace corv

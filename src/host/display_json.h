// A display item as JSON, for the developer dumps and the lists the paint tests draw.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/display_fields.h"

namespace corv {

namespace detail {
// Collects one display item's fields into a JSON object. `displayItemJson` passes this writer to
// `displayItemFields`, and each method stores its value in the referenced object, which must
// outlive the writer. Keys keep their insertion order, and writing a key again replaces its value.
struct DisplayJsonWriter {
  nlohmann::ordered_json& o;
  void text(const char* k, std::string_view v) { o[k] = std::string(v); }
  void whole(const char* k, int64_t v) { o[k] = v; }
  void number(const char* k, double v) { o[k] = v; }
  void flag(const char* k, bool v) { o[k] = v; }
  template <class T>
  void list(const char* k, std::initializer_list<T> v) {
    // Created explicitly as an array so that an empty list is written as [] and not null.
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (T x : v) a.push_back(x);
    o[k] = std::move(a);
  }
  void numbers(const char* k, std::initializer_list<double> v) { list(k, v); }
  void wholes(const char* k, std::initializer_list<int64_t> v) { list(k, v); }
  template <class At>
  void texts(const char* k, size_t n, At at) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    // Copies the text into the JSON, so what `at` returns need not outlive the call.
    for (size_t i = 0; i < n; ++i) a.push_back(std::string(at(i)));
    o[k] = std::move(a);
  }
};
}  // namespace detail

inline nlohmann::ordered_json displayItemJson(const Stage& stage, const DisplayList& dl, const DisplayItem& it) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  detail::DisplayJsonWriter w{o};
  displayItemFields(w, stage, dl, it);
  return o;
}

}  // namespace corv

// What the game hands the page (its display list each frame, its sounds, its record) as a tree
// of values written into one array of numbers that the page reads straight out of the game's
// memory (game_api.js): no JSON text on either side, and no number is ever turned into text.
//
// Each value is a tag and what follows it: 0 null, 1 false, 2 true, 3 a number, 4 a text (its
// offset and length in bytes of UTF-8 in texts()), 5 an array (its length, then its values), 6 an
// object (its number of fields, then each field's name as a text and its value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace corv::web {

class Values {
 public:
  // Where the page finds the values: kept at a fixed place until the next write.
  struct Head {
    const double* data;
    uint32_t size;
    const char* texts;
  };

  void clear() {
    data_.clear();
    texts_.clear();
    open_.clear();
  }
  const Head* head() {
    head_ = {data_.data(), static_cast<uint32_t>(data_.size()), texts_.data()};
    return &head_;
  }

  void null() { tag(0); }
  void flag(bool v) { tag(v ? 2 : 1); }
  void number(double v) {
    tag(3);
    data_.push_back(v);
  }
  void text(std::string_view v) {
    counted();
    writeText(v);
  }
  // An array or an object, up to its end(); an object's fields each begin with key().
  void beginArray() { begin(5); }
  void beginObject() { begin(6); }
  void end() {
    data_[open_.back().at] = static_cast<double>(open_.back().count);
    open_.pop_back();
  }
  void key(std::string_view k) {
    ++open_.back().count;
    writeText(k);
  }

  // As a display item's fields are written (platform/display_fields.h), into the open object.
  void text(const char* k, std::string_view v) { key(k), text(v); }
  void whole(const char* k, int64_t v) { key(k), number(static_cast<double>(v)); }
  void number(const char* k, double v) { key(k), number(v); }
  void flag(const char* k, bool v) { key(k), flag(v); }
  void numbers(const char* k, std::initializer_list<double> v) {
    key(k), beginArray();
    for (double x : v) number(x);
    end();
  }
  void wholes(const char* k, std::initializer_list<int64_t> v) {
    key(k), beginArray();
    for (int64_t x : v) number(static_cast<double>(x));
    end();
  }
  template <class At>
  void texts(const char* k, size_t n, At at) {
    key(k), beginArray();
    for (size_t i = 0; i < n; ++i) text(at(i));
    end();
  }

 private:
  struct Open {
    size_t at;       // where its count goes
    uint32_t count;  // its values, or its fields
    bool object;
  };
  // A value inside an array counts for it; inside an object its key() has counted it.
  void counted() {
    if (!open_.empty() && !open_.back().object) ++open_.back().count;
  }
  void tag(int t) {
    counted();
    data_.push_back(t);
  }
  void writeText(std::string_view v) {
    data_.push_back(4);
    data_.push_back(static_cast<double>(texts_.size()));
    data_.push_back(static_cast<double>(v.size()));
    texts_.append(v);
  }
  void begin(int t) {
    tag(t);
    open_.push_back({data_.size(), 0, t == 6});
    data_.push_back(0);
  }

  std::vector<double> data_;
  std::string texts_;
  std::vector<Open> open_;
  Head head_{};
};

}  // namespace corv::web

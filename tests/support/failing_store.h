// A memory store whose writes fail on demand, for tests of a full or broken device.
#pragma once

#include <string>

#include "platform/record.h"

namespace corv {

class FailingStore final : public MemoryStore {
 public:
  void failAll(bool on) { failAll_ = on; }
  void failWriteNumber(int n) { failOn_ = n; }  // the n-th write from now fails (1 = next)
  int writes() const { return writes_; }

 protected:
  bool write(const std::string& name, const RecordValues& values) override {
    ++writes_;
    if (failAll_) return false;
    if (failOn_ > 0 && --failOn_ == 0) return false;
    return MemoryStore::write(name, values);
  }

 private:
  bool failAll_ = false;
  int failOn_ = 0;
  int writes_ = 0;
};

}  // namespace corv

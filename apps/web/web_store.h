// The web player's record storage: the browser's localStorage, one item per record in the form
// record_text.h describes. A storage that throws (access refused, no quota, a full quota) leaves
// the game playing from memory with a dev-log line; an item that cannot be read is moved aside,
// never deleted, and a fresh record is started.
#pragma once

#include <set>
#include <string>

#include "platform/record.h"

namespace corv::web {

class WebStore final : public RecordStore {
 public:
  std::optional<RecordValues> readStored(const std::string& name) override;

 protected:
  RecordValues load(const std::string& name) override;
  bool write(const std::string& name, const RecordValues& values) override;

 private:
  void logOnce(const std::string& text);
  // Records whose unreadable item could not be moved aside: never written over.
  std::set<std::string, std::less<>> blocked_;
  std::set<std::string, std::less<>> logged_;
};

}  // namespace corv::web

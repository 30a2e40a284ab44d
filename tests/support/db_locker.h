// Another process holding a record's database locked until it is released: the second instance
// of the game on one save directory, as the record tests meet it.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace corv::test {

class DbLocker {
 public:
  // Immediate takes the write lock (others may still read); Exclusive takes the file in
  // exclusive locking mode, so others cannot even read it.
  enum class Mode { Immediate, Exclusive };
  DbLocker(const std::filesystem::path& file, Mode mode);
  ~DbLocker() { release(); }
  DbLocker(const DbLocker&) = delete;
  DbLocker& operator=(const DbLocker&) = delete;
  // Whether the other process holds the lock (it answers before the constructor returns).
  bool locked() const { return locked_; }
  // Lets go of the lock and waits for the process to end.
  void release();

 private:
  pid_t pid_ = -1;
  int releaseFd_ = -1;
  bool locked_ = false;
};

}  // namespace corv::test

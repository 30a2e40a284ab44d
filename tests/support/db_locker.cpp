/*
 * Forks a child process that locks the database and holds it until release() is called. Two pipes
 * keep the processes in step: the child reports in one byte whether its SQL succeeded, and the
 * constructor waits for that byte. The child then blocks on the second pipe until the parent
 * closes its end, and that end-of-file makes it roll back and exit.
 */
#include "support/db_locker.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corv::test {

DbLocker::DbLocker(const std::filesystem::path& file, Mode mode) {
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    close(release[1]);  // so that the parent closing its end is seen here
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const char* sql = mode == Mode::Exclusive
                          ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM record"
                          : "BEGIN IMMEDIATE";
    const char ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(release[0], &c, 1);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // _exit skips the exit handlers and the unflushed stdio buffers that fork copied from the test
    // process.
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  releaseFd_ = release[1];
  char c = 'n';
  locked_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
  close(ready[0]);
}

void DbLocker::release() {
  // The pid is reset below, so the destructor may call this again after an explicit release.
  if (pid_ <= 0) return;
  close(releaseFd_);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace corv::test

// The terminal mode in a pseudo-terminal, as a player types into it: only buttons that answer
// are numbered, a number that matches nothing gets a note, and the end of input ends the game
// with what was pending stored and status 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/record.h"

namespace corv {
namespace {

class Terminal {
 public:
  explicit Terminal(const std::string& saveDir) {
    winsize ws{40, 100, 0, 0};
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(CORVANTILE_GAME, CORVANTILE_GAME, "--tty", "--save-dir", saveDir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  bool started() const { return pid_ > 0; }
  void type(const std::string& s) { ASSERT_EQ(write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // Reads until `text` appears in what came after `from`; returns its position, or npos.
  size_t waitFor(const std::string& text, size_t from = 0, int seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      const size_t at = seen_.find(text, from);
      if (at != std::string::npos) return at;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buf[4096];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        seen_.append(buf, static_cast<size_t>(n));
      }
    }
    return seen_.find(text, from);
  }
  size_t size() const { return seen_.size(); }
  const std::string& seen() const { return seen_; }
  // The exit status, or -1 when it did not exit in time.
  int exitStatus(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      waitFor("\x01never", size(), 0);  // keep the pty drained
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      usleep(100'000);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string seen_;
};

TEST(TerminalMode, NumbersOnlyLiveButtonsAnswersAWrongNumberAndEndsOnEndOfInput) {
  const std::string save = ::testing::TempDir() + "tty-save";
  std::filesystem::remove_all(save);
  Terminal t(save);
  ASSERT_TRUE(t.started());
  ASSERT_NE(t.waitFor("presents"), std::string::npos) << t.seen();

  // The splash has nothing to tap: a number then is answered, never kept for a later screen.
  size_t from = t.size();
  t.type("1\r");
  ASSERT_NE(t.waitFor("is not taken", from), std::string::npos) << t.seen().substr(from);

  // The title numbers its buttons; a number past the list gets a note and changes nothing.
  const size_t title = t.waitFor("[1] ");
  ASSERT_NE(title, std::string::npos) << t.seen();
  EXPECT_EQ(t.seen().find("Advertisement"), std::string::npos) << "started with the offline ads, no house ad";
  from = t.size();
  t.type("99999999999999999999\r");
  ASSERT_NE(t.waitFor("No button 99999999999999999999 here", from), std::string::npos) << t.seen().substr(from);

  // Play: the intro offers nothing to tap before its Skip comes alive.
  from = t.size();
  const size_t playAt = t.seen().rfind("] Play");
  ASSERT_NE(playAt, std::string::npos) << t.seen();
  const std::string number(1, t.seen()[playAt - 1]);
  t.type(number + "\r");
  ASSERT_NE(t.waitFor("watching\u2026", from), std::string::npos) << t.seen().substr(from);
  EXPECT_EQ(t.seen().find("(watch)"), std::string::npos);

  // Ctrl-D ends the input: the seeded record, pending until now, is stored on the way out.
  EXPECT_EQ(makeSqliteStore(save)->readStored("Corvantile"), std::nullopt) << "nothing stored before the end";
  t.type("\x04");
  EXPECT_EQ(t.exitStatus(20), 0);
  const auto stored = makeSqliteStore(save)->readStored("Corvantile");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->at("totalfails"), 0);
}

// Input that simply ends (a pipe, /dev/null) ends the game too, whatever it held.
TEST(TerminalMode, InputThatEndsEndsTheGameWithStatus0) {
  const std::string save = ::testing::TempDir() + "tty-eof";
  struct Case {
    const char* input;
    const char* expect;
  };
  const Case cases[] = {{"", "End of input"}, {"99999999999999999999\n", "is not taken"}, {"abc\n\n7\n", "7 is not taken"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string in = save + ".in", out = save + ".out";
    std::filesystem::create_directories(save);
    FILE* f = fopen(in.c_str(), "w");
    fputs(c.input, f);
    fclose(f);
    const std::string cmd = "timeout 20 " + std::string(CORVANTILE_GAME) + " --tty --save-dir " + save + " < " + in +
                            " > " + out + " 2>&1";
    const int st = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    FILE* o = fopen(out.c_str(), "r");
    ASSERT_NE(o, nullptr);
    std::string text;
    for (int ch; (ch = fgetc(o)) != EOF;) text += static_cast<char>(ch);
    fclose(o);
    EXPECT_NE(text.find(c.expect), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace corv

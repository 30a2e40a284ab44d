// The terminal mode in a pseudo-terminal, as a player types into it, and with its output to a
// file: only buttons that answer are numbered, a line that is not a number from the list, p, q or
// h gets a note, the screen is redrawn in place (and never with escape codes to a file), and the
// end of input, an endless line or a signal ends every player with what was pending stored.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/record.h"

namespace corv {
namespace {

class Terminal {
 public:
  explicit Terminal(const std::string& saveDir, bool noColor = false)
      : Terminal({CORVANTILE_GAME, "--tty", "--save-dir", saveDir}, noColor) {}
  // Any program, its output read as a terminal shows it (the headless player's lines unbuffered).
  explicit Terminal(const std::vector<std::string>& argv, bool noColor = false) {
    winsize ws{40, 100, 0, 0};
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      if (noColor) setenv("NO_COLOR", "1", 1);
      else unsetenv("NO_COLOR");
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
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
  // As a player dragging the window's edge: the program is told by SIGWINCH.
  void resize(unsigned short rows, unsigned short cols) {
    winsize ws{rows, cols, 0, 0};
    ASSERT_EQ(ioctl(fd_, TIOCSWINSZ, &ws), 0);
  }
  void signal(int sig) { kill(pid_, sig); }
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

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string fileText(const std::string& path) {
  FILE* o = fopen(path.c_str(), "r");
  std::string text;
  if (!o) return text;
  for (int ch; (ch = fgetc(o)) != EOF;) text += static_cast<char>(ch);
  fclose(o);
  return text;
}

TEST(TerminalMode, EachKindOfLineIsAnsweredAndTheScreenIsRedrawnInPlace) {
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
  // Lines that are not a number from the list, each answered with what to type; between them a
  // number past the list, whose note differs, so that each answer is a line written anew. None
  // of them pauses or quits, whatever letters it holds.
  for (const char* line : {"help", "equip", "-1", " 1x", "1e308", "pq"}) {
    SCOPED_TRACE(line);
    from = t.size();
    t.type(std::string(line) + "\r");
    ASSERT_NE(t.waitFor("Type 1 to 5 and Enter to choose; p pauses, h hurries, q quits.", from), std::string::npos)
        << t.seen().substr(from);
    from = t.size();
    t.type("99999999999999999999\r");
    ASSERT_NE(t.waitFor("No button 99999999999999999999 here; choose 1 to 5.", from), std::string::npos)
        << t.seen().substr(from);
  }
  EXPECT_EQ(t.seen().find("Paused"), std::string::npos);
  // A line longer than any a player types is dropped whole, and the next one is read.
  from = t.size();
  t.type(std::string(5000, '7'));
  t.type("\r");
  ASSERT_NE(t.waitFor("longer than 4096 bytes; it is dropped.", from), std::string::npos) << t.seen().substr(from);
  // The hurry key is a key: on the title there is nothing to hurry through, and it says so.
  from = t.size();
  t.type("h\r");
  ASSERT_NE(t.waitFor("Hurry runs only while there is nothing to choose.", from), std::string::npos);
  // p pauses; a number then waits; p goes on.
  from = t.size();
  t.type("p\r");
  ASSERT_NE(t.waitFor("Paused: p to go on", from), std::string::npos) << t.seen().substr(from);
  from = t.size();
  t.type("2\r");
  ASSERT_NE(t.waitFor("Paused: p to go on, then choose.", from), std::string::npos) << t.seen().substr(from);
  t.type("p\r");

  // Play: the intro offers nothing to tap before its Skip comes alive, and narrates as it goes.
  const size_t playAt = t.seen().rfind("] Play");
  ASSERT_NE(playAt, std::string::npos) << t.seen();
  const std::string number(1, t.seen()[playAt - 1]);
  from = t.size();
  t.type(number + "\r");
  ASSERT_NE(t.waitFor("watching\u2026", from), std::string::npos) << t.seen().substr(from);
  const size_t hq = t.waitFor("Headquarters. The Chief calls", from);
  ASSERT_NE(hq, std::string::npos) << t.seen().substr(from);
  const size_t next = t.waitFor("Baron Knell has built a prototype", hq);
  ASSERT_NE(next, std::string::npos) << t.seen().substr(hq);
  // Redrawn in place: the narration's line is written again, the rest of the screen is not.
  const std::string between = t.seen().substr(hq, next - hq);
  EXPECT_EQ(between.find("Agent Dave is called to headquarters"), std::string::npos) << between;
  EXPECT_EQ(count(t.seen(), "CORVANTILE"), 1u) << "the whole screen is written once";
  EXPECT_EQ(count(t.seen(), "\x1b[2J"), 1u);
  EXPECT_EQ(t.seen().find(" s left"), std::string::npos) << "the intro and the title are not timed";

  // Ctrl-D ends the input: the seeded record, pending until now, is stored on the way out, and
  // no prompt follows the last line.
  EXPECT_EQ(makeSqliteStore(save)->readStored("Corvantile"), std::nullopt) << "nothing stored before the end";
  from = t.size();
  t.type("\x04");
  const size_t end = t.waitFor("End of input; what was pending is stored.", from, 20);
  EXPECT_EQ(t.exitStatus(20), 0);
  ASSERT_NE(end, std::string::npos) << t.seen().substr(from);
  EXPECT_EQ(t.seen().find(" > ", end), std::string::npos) << t.seen().substr(end);
  const auto stored = makeSqliteStore(save)->readStored("Corvantile");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->at("totalfails"), 0);
}

// A resized terminal has lost what it showed: the whole screen is written again at once, even
// while paused, when nothing else would redraw it, and laid out for the new width (a narrow
// terminal gets the short prompt, a wide one the prompt with its keys).
TEST(TerminalMode, AResizedTerminalIsRedrawnWholeAtOnce) {
  const std::string save = ::testing::TempDir() + "tty-resize";
  std::filesystem::remove_all(save);
  Terminal t(save);
  ASSERT_TRUE(t.started());
  ASSERT_NE(t.waitFor("] Play"), std::string::npos) << t.seen();
  t.type("p\r");
  ASSERT_NE(t.waitFor("Paused: p to go on"), std::string::npos) << t.seen();
  const std::string keys = "Number and Enter to tap; p pauses";
  struct Case {
    const char* name;
    unsigned short rows, cols;
    bool longPrompt;
  } cases[] = {
      {"narrower", 40, 20, false},
      {"shorter only", 30, 20, false},
      {"wider again", 30, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t from = t.size();
    t.resize(c.rows, c.cols);
    const size_t cleared = t.waitFor("\x1b[H\x1b[2J", from, 10);
    ASSERT_NE(cleared, std::string::npos) << t.seen().substr(from);
    ASSERT_NE(t.waitFor("Paused: p to go on", cleared, 10), std::string::npos) << t.seen().substr(cleared);
    ASSERT_NE(t.waitFor("] Play", cleared, 10), std::string::npos) << t.seen().substr(cleared);
    EXPECT_EQ(t.seen().find(keys, cleared) != std::string::npos, c.longPrompt) << t.seen().substr(cleared);
  }
  t.type("q\r");
  EXPECT_EQ(t.exitStatus(20), 0);
}

// One h hurries through a scene with nothing to choose and lets go by itself at the next choice.
TEST(TerminalMode, TheHurryKeyHurriesToTheNextChoiceAndLetsGo) {
  const std::string save = ::testing::TempDir() + "tty-hurry";
  std::filesystem::remove_all(save);
  Terminal t(save);
  ASSERT_TRUE(t.started());
  ASSERT_NE(t.waitFor("] Play"), std::string::npos) << t.seen();
  const auto choose = [&](const std::string& label) {
    const size_t at = t.waitFor("] " + label);
    ASSERT_NE(at, std::string::npos) << t.seen();
    t.type(std::string(1, t.seen()[at - 1]) + "\r");
  };
  choose("Play");
  choose("Skip");
  choose("Sticky hand");
  size_t from = t.waitFor("The sticky hand slaps onto the window");
  ASSERT_NE(from, std::string::npos) << t.seen();
  t.type("h\r");
  const size_t hurrying = t.waitFor("Hurrying to the next choice (h to stop)", from);
  ASSERT_NE(hurrying, std::string::npos) << t.seen().substr(from);
  const size_t next = t.waitFor("] Zero-point energy", hurrying);
  ASSERT_NE(next, std::string::npos) << t.seen().substr(hurrying);
  // It let go there: the next scene, with nothing to choose either, plays at its own pace.
  choose("Zero-point energy");
  ASSERT_NE(t.waitFor("] Retry", next), std::string::npos) << t.seen().substr(next);
  EXPECT_EQ(t.seen().find("Hurrying", next), std::string::npos) << t.seen().substr(next);
  t.type("q\r");
  EXPECT_EQ(t.exitStatus(20), 0);
}

// Output to a file, or a terminal with NO_COLOR: plain lines with no escape code, each said once.
TEST(TerminalMode, OutputThatIsNotATerminalOrAsksForNoColourHasNoEscapeCodes) {
  const std::string save = ::testing::TempDir() + "tty-plain";
  std::filesystem::remove_all(save);
  const std::string out = save + ".out";
  // Time passes on the title and into the intro: nothing is written again while it does.
  const std::string cmd = "{ sleep 10; echo 1; sleep 8; } | timeout 60 " + std::string(CORVANTILE_GAME) +
                          " --tty --save-dir " + save + " > " + out + " 2>&1";
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
  const std::string text = fileText(out);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(count(text, "CORVANTILE\n"), 1u) << text;
  EXPECT_EQ(count(text, "  [1] Play\n"), 1u) << text;
  EXPECT_EQ(count(text, "Headquarters. The Chief calls Agent Dave in for a job.\n"), 1u) << text;
  EXPECT_EQ(text.find(" > "), std::string::npos) << "no prompt";
  const std::string last = "End of input; what was pending is stored.\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;

  std::filesystem::remove_all(save);
  Terminal t(save, /*noColor=*/true);
  ASSERT_TRUE(t.started());
  ASSERT_NE(t.waitFor("[1] Play"), std::string::npos) << t.seen();
  t.type("q\r");
  EXPECT_EQ(t.exitStatus(20), 0);
  EXPECT_EQ(t.seen().find('\x1b'), std::string::npos) << t.seen();
}

// Input that simply ends (a pipe, /dev/null) ends the game too, whatever it held.
TEST(TerminalMode, InputThatEndsEndsTheGameWithStatus0) {
  const std::string save = ::testing::TempDir() + "tty-eof";
  struct Case {
    const char* input;
    const char* expect;
  };
  // /dev/zero is one line without end: its first 4096 bytes are the end of the input.
  const Case cases[] = {{"", "End of input"},
                        {"99999999999999999999\n", "is not taken"},
                        {"abc\n\n7\n", "7 is not taken"},
                        {nullptr, "A line longer than 4096 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input ? c.input : "/dev/zero");
    std::filesystem::remove_all(save);
    std::string in = "/dev/zero";
    const std::string out = save + ".out";
    std::filesystem::create_directories(save);
    if (c.input) {
      in = save + ".in";
      FILE* f = fopen(in.c_str(), "w");
      fputs(c.input, f);
      fclose(f);
    }
    const std::string cmd = "timeout 20 " + std::string(CORVANTILE_GAME) + " --tty --save-dir " + save + " < " + in +
                            " > " + out + " 2>&1";
    const int st = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    const std::string text = fileText(out);
    EXPECT_NE(text.find(c.expect), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace corv

namespace corv {
namespace {

// Each signal that asks a program to end ends each player soon, between frames, with the record
// the title seeded (pending until then) stored, and the status of a program ended by that signal.
TEST(EndSignals, EndEveryPlayerWithWhatWasPendingStored) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string save = ::testing::TempDir() + "signal-" + std::to_string(sig);
    {
      SCOPED_TRACE("terminal");
      std::filesystem::remove_all(save);
      Terminal t(save);
      ASSERT_TRUE(t.started());
      ASSERT_NE(t.waitFor("[1] Play"), std::string::npos) << t.seen();
      EXPECT_EQ(makeSqliteStore(save)->readStored("Corvantile"), std::nullopt);
      t.signal(sig);
      EXPECT_EQ(t.exitStatus(20), 128 + sig);
      const auto stored = makeSqliteStore(save)->readStored("Corvantile");
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(stored->at("totalfails"), 0);
    }
    {
      SCOPED_TRACE("headless");
      std::filesystem::remove_all(save);
      std::filesystem::create_directories(save);
      const std::string script = save + ".script";
      FILE* f = fopen(script.c_str(), "w");
      // Days of frames: a standing title costs little a frame, so many counts of the most.
      fputs("until-tappable playbutton\nstate\n", f);
      for (int i = 0; i < 1000; ++i) fputs("frames 100000000\n", f);
      fputs("state\n", f);
      fclose(f);
      Terminal h({CORVANTILE_RUN, "--seed", "1", "--save-dir", save + "/record", script});
      ASSERT_NE(h.waitFor("\"event\":\"state\""), std::string::npos) << h.seen();
      EXPECT_EQ(makeSqliteStore(save + "/record")->readStored("Corvantile"), std::nullopt);
      h.signal(sig);
      EXPECT_EQ(h.exitStatus(20), 128 + sig);
      EXPECT_NE(h.waitFor("stopped by signal " + std::to_string(sig) + " before the script's end", 0, 5),
                std::string::npos) << h.seen();
      EXPECT_EQ(count(h.seen(), "\"event\":\"state\""), 1u) << "the rest of the script is not played";
      const auto stored = makeSqliteStore(save + "/record")->readStored("Corvantile");
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(stored->at("totalfails"), 0);
    }
  }
}

}  // namespace
}  // namespace corv

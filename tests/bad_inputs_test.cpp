// Inputs an attacker tried, each against the real headless player as a process: bad scripts, bad
// content, a record with keys that are not UTF-8 or with many rows not ours, and a file-size
// limit. None may crash, hang or be taken silently: a bad script or content is an error with its
// place and exit status 2; a record is played on.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>
#if defined(__SANITIZE_ADDRESS__)
// Only address-sanitizer builds declare this; heapInUse calls it there in place of mallinfo2.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/content.h"
#include "platform/record.h"
#include "record/keys.h"
#include "support/device.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The outcome of one run. At the time limit exited stays false, status -1 and signal 0, and only
// out is filled, so events and err are empty; describe tells the three outcomes apart by these
// values.
struct Ran {
  bool exited = false;  // false: killed by a signal, or by the time limit
  int status = -1;
  int signal = 0;
  std::vector<json> events;  // each line of stdout, parsed (discarded when not JSON)
  std::string out;
  std::string err;  // standard error: the developers' log
  // Returns copies in output order. The is_object test has to come first, because looking up a key
  // on a discarded or non-object value throws.
  std::vector<json> of(const std::string& kind) const {
    std::vector<json> v;
    for (const auto& e : events)
      if (e.is_object() && e["event"] == kind) v.push_back(e);
    return v;
  }
};

// Runs corvantile-run with `args`, standard input from `in` (a path), for at most `seconds`.
Ran runPlayer(const std::vector<std::string>& args, const std::string& in = "/dev/null", int seconds = 120,
              rlim_t fileSizeLimit = RLIM_INFINITY) {
  // The child's output goes to files here and not to pipes, so nothing has to drain it during the
  // wait; a child with much to print would block on a full pipe.
  const fs::path dir = test::freshDir("ran");
  const std::string outPath = (dir / "out").string();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int i = open(in.c_str(), O_RDONLY);
    const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open((outPath + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    // Set in the child, so the test process keeps its own limit, and kept across exec. It covers
    // every file the player writes, its redirected output and log included.
    if (fileSizeLimit != RLIM_INFINITY) {
      rlimit lim{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    // execv wants an array of mutable char pointers, the program first and a null last. The
    // pointers lead into args, which lives until exec replaces the process.
    std::vector<char*> argv{const_cast<char*>(CORVANTILE_RUN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(CORVANTILE_RUN, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffers copied from the
    // test process, and 127 matches neither the 0 nor the 2 that the tests expect.
    _exit(127);
  }
  Ran r;
  int status = 0;
  rusage usage{};
  // The steady clock does not move when the system time is set, so the limit keeps its length.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // With WNOHANG wait4 returns 0 while the child still runs, so this loop polls every 20 ms and
  // can notice the deadline; a blocking wait could not.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      // SIGKILL cannot be caught or ignored, so the blocking wait4 that follows comes back and
      // leaves no zombie.
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      r.out = test::slurp(outPath);
      fs::remove_all(dir);
      return r;  // neither exited nor killed by a signal of its own
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.exited = WIFEXITED(status);
  // The exit code means something only after a normal exit, and the signal number only after a
  // death by signal, so each is read behind its own test.
  r.status = r.exited ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.out = test::slurp(outPath);
  r.err = test::slurp(outPath + ".err");
  std::istringstream lines(r.out);
  // The false turns exceptions off: a line that is not JSON becomes a discarded value and keeps
  // its place, which lets a test check that each line was an object.
  for (std::string line; std::getline(lines, line);) r.events.push_back(json::parse(line, nullptr, false));
  fs::remove_all(dir);
  return r;
}

// The output is cut at 600 bytes to keep a failure message readable when a run printed a great
// deal.
std::string describe(const Ran& r) {
  std::string s = r.exited ? "exit " + std::to_string(r.status)
                           : (r.signal ? "killed by signal " + std::to_string(r.signal) : "still running at the limit");
  return s + "; output: " + r.out.substr(0, 600);
}

// --- scripts ------------------------------------------------------------------------------------

struct BadScript {
  const char* name;
  // A std::string and not a C string, because one row is made of NUL bytes and needs its length
  // kept.
  std::string bytes;
  int line;             // the line the error names
  const char* message;  // part of its message
};

// googletest finds this overload by the argument's type; without it a failing row would be shown
// as raw bytes.
void PrintTo(const BadScript& row, std::ostream* os) { *os << row.name; }

const BadScript kBadScripts[] = {
    {"a byte that is not UTF-8 in a command", "x\xff\n", 1, "not UTF-8"},
    {"a byte that is not UTF-8 in a name", "frames 1\ntap \xff\n", 2, "not UTF-8"},
    {"an overlong encoding", "tap \xc0\xaf\n", 1, "not UTF-8"},
    {"a count past the maximum", "frames 4000000000\n", 1, "at most 100000000"},
    {"a frame limit past the maximum", "until-tappable x 999999999999\n", 1, "at most 100000000"},
    {"a line past the length limit", "frames 1\n" + std::string(5000, 'a') + "\nframes 1\n", 2, "longer than 4096"},
    {"a line of NUL bytes with no end", std::string(100000, '\0'), 1, "longer than 4096"},
    {"a comment that is not one", "frames 1 #\n" "state x # a look\n", 2, "state takes nothing"},
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, IsALocatedErrorAndExitStatus2BeforeTheFirstFrame) {
  const BadScript& row = GetParam();
  const fs::path dir = test::freshDir("script");
  test::spit(dir / "s.txt", row.bytes);
  // Each row goes through both ways in, a path and "-" for standard input, and must give the same
  // error from each.
  for (const bool fromStdin : {false, true}) {
    SCOPED_TRACE(fromStdin ? "from standard input" : "from a file");
    const Ran r = fromStdin ? runPlayer({"-"}, (dir / "s.txt").string()) : runPlayer({(dir / "s.txt").string()});
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 2) << describe(r);
    const auto errors = r.of("error");
    // ASSERT leaves the test here, so errors[0] below is not read from an empty vector.
    ASSERT_FALSE(errors.empty()) << describe(r);
    EXPECT_EQ(errors[0]["line"], row.line);
    EXPECT_NE(errors[0]["message"].get<std::string>().find(row.message), std::string::npos) << errors[0].dump();
    EXPECT_TRUE(r.of("jump").empty()) << "nothing plays";
    for (const auto& e : r.events) EXPECT_TRUE(e.is_object()) << "every line of output is JSON: " << r.out;
  }
}

// Test names may hold only ASCII letters, digits and underscores, so "a frame limit past the
// maximum" becomes a_frame_limit_past_the_maximum. They must also be unique: two rows whose names
// differ only in punctuation would clash.
std::string rowName(const char* name) {
  std::string s;
  // The cast matters because isalnum is undefined for a negative char.
  for (const char* p = name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadScriptTest, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return rowName(info.param.name); });

TEST(Scripts, ADirectoryOrAnEndlessDeviceIsNotAScript) {
  const Ran dir = runPlayer({"."});
  ASSERT_TRUE(dir.exited) << describe(dir);
  EXPECT_EQ(dir.status, 2) << describe(dir);
  ASSERT_FALSE(dir.of("error").empty());
  EXPECT_NE(dir.of("error")[0]["message"].get<std::string>().find("is a directory"), std::string::npos);

  const Ran zero = runPlayer({"/dev/zero"}, "/dev/null", 60);
  ASSERT_TRUE(zero.exited) << describe(zero);
  EXPECT_EQ(zero.status, 2) << describe(zero);
  ASSERT_FALSE(zero.of("error").empty());
  EXPECT_EQ(zero.of("error")[0]["line"], 1);
}

// A script on a pipe plays as it arrives: the first lines' events come out before the rest of the
// script is written (it was read whole, so nothing came out until the end of the input).
TEST(Scripts, AScriptOnAPipePlaysAsItArrives) {
  // The first pipe carries the script to the player, the second its output back; in each, index 0
  // is the end to read and 1 the end to write.
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int e = open("/dev/null", O_WRONLY);
    dup2(e, 2);
    // The child must drop its copy of the writing end: while it held one, its own standard input
    // would never reach the end.
    close(in[1]);
    close(out[0]);
    execl(CORVANTILE_RUN, CORVANTILE_RUN, "--seed", "1", "-", nullptr);
    _exit(127);
  }
  close(in[0]);
  // While the parent kept this writing end open, read would never report the end of the output,
  // and the last waitFor would last its full 60 s.
  close(out[1]);
  auto say = [&](const std::string& text) { return ::write(in[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()); };
  // Reads the player's output until a line holds `what`, for 60 s at most.
  std::string got;
  // Text piles up in got across calls, so something received earlier is found at once. poll waits
  // 100 ms at a time, which lets the deadline be checked while the player is silent; a read of 0
  // bytes is the end of the output.
  auto waitFor = [&](const std::string& what) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (got.find(what) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got.find(what) != std::string::npos;
  };
  // The script's pipe stays open after this write, so the player has seen no end of input when its
  // first state is awaited.
  ASSERT_TRUE(say("frames 3\nstate\n"));
  EXPECT_TRUE(waitFor("\"event\":\"state\"")) << "the first lines did not play before the rest came: " << got;
  ASSERT_TRUE(say("frames 2\nstate # and once more\n"));
  // This is the last writing end, so closing it is what gives the player its end of input.
  close(in[1]);
  waitFor("never printed");  // to the end of the output
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << got;
  size_t states = 0;
  // The increment steps off the match just found; without it find would return the same place for
  // ever.
  for (size_t at = 0; (at = got.find("\"event\":\"state\"", at)) != std::string::npos; ++at) ++states;
  EXPECT_EQ(states, 2u) << got;
  // 3 frames before the first state and 2 more before the second make frame 5. The search is on
  // raw text, so it also depends on frame being printed before event.
  EXPECT_NE(got.find("{\"frame\":5,\"event\":\"state\""), std::string::npos) << "the second state two frames on: " << got;
}

TEST(CommandLine, AnEmptySaveDirectoryIsABadCommandLine) {
  const fs::path dir = test::freshDir("empty-save-dir");
  test::spit(dir / "s.txt", "frames 1\nstate\n");
  // The script itself is a good one, so status 2 can only come from the empty argument.
  const Ran r = runPlayer({"--save-dir", "", (dir / "s.txt").string()});
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 2) << describe(r);
  EXPECT_TRUE(r.of("store").empty()) << "nothing played, no store said to be ok";
  EXPECT_TRUE(r.of("state").empty());
}

TEST(Scripts, ACommentMayFollowACommand) {
  const fs::path dir = test::freshDir("comment");
  // Three forms in one script: a space after the sign, none after it, and a comment alone on its
  // line. The state comes after 3 frames, hence frame 3 below.
  test::spit(dir / "s.txt", "frames 3 # let the splash start\nstate   #and look\n# a line of its own\n");
  const Ran r = runPlayer({(dir / "s.txt").string()});
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 0) << describe(r);
  ASSERT_EQ(r.of("state").size(), 1u) << describe(r);
  EXPECT_EQ(r.of("state")[0]["frame"], 3);
}

// --- records ------------------------------------------------------------------------------------

// A save directory whose record holds what `sql` adds to a record stored by the game.
fs::path recordWith(const std::string& name, const std::function<void(sqlite3*)>& add) {
  const fs::path dir = test::freshDir(name);
  {
    // The game's own store makes the file and its table, so the rows are added to a real record.
    // The inner block destroys the store before the same file is opened directly.
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open(std::string(kRecordName));
    r.set("totalfails", 2);
    EXPECT_TRUE(store->store(r));
    store->endRun();
  }
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((dir / "Corvantile.sqlite").c_str(), &db), SQLITE_OK);
  // One transaction for all that add inserts; otherwise SQLite would commit each of the 300000
  // rows of one test by itself, which is very slow.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  add(db);
  EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return dir;
}

void insert(sqlite3* db, const std::string& key, double value) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO record(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
  // The key is bound with its length and its bytes as they are, since SQLite does not check that
  // text is valid UTF-8. SQLITE_TRANSIENT makes it take its own copy.
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(st, 2, value);
  sqlite3_step(st);
  sqlite3_finalize(st);
}

fs::path script(const std::string& text) {
  const fs::path p = test::freshDir("script") / "s.txt";
  test::spit(p, text);
  return p;
}

TEST(Records, AKeyThatIsNotUtf8IsPrintedWithReplacementCharactersAndPlayGoesOn) {
  const fs::path dir = recordWith("key-not-utf8", [](sqlite3* db) { insert(db, "bad\xff" "key", 5); });
  const Ran r = runPlayer({"--seed", "1", "--save-dir", dir.string(),
                           script("state\nuntil-tappable playbutton\nstate\ntap playbutton\nframes 5\n").string()});
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 0) << describe(r);
  const auto states = r.of("state");
  ASSERT_EQ(states.size(), 2u) << describe(r);
  // The byte ff cannot stand in JSON text, so it is printed as U+FFFD, which is ef bf bd in UTF-8.
  // The value 5 must still be found under the changed key.
  EXPECT_EQ(states[1]["record"]["bad\xef\xbf\xbdkey"], 5) << states[1]["record"].dump();
  EXPECT_EQ(states[1]["stored"]["bad\xef\xbf\xbdkey"], 5);
  // The 2 that recordWith stored through the game: the odd key must not cost the record its other
  // values.
  EXPECT_EQ(states[1]["record"]["totalfails"], 2);
}

TEST(Records, AStateOfARecordWithManyRowsNotOursTakesLinearTime) {
  const fs::path dir = recordWith("many-rows-state", [](sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    // Prepared once and used for each row, which saves parsing the SQL 300000 times.
    sqlite3_prepare_v2(db, "INSERT INTO record(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
    for (int i = 0; i < 300000; ++i) {
      const std::string k = "junk" + std::to_string(i);
      sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, i);
      sqlite3_step(st);
      // A statement that has been stepped must be reset before new values can be bound to it.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  });
  // Quadratic, each state took minutes; the limit is a hang guard, not a speed figure.
  const Ran r = runPlayer({"--seed", "1", "--save-dir", dir.string(),
                           script("until-tappable playbutton\nstate\nstate\n").string()},
                          "/dev/null", 150);
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 0);
  const auto states = r.of("state");
  ASSERT_EQ(states.size(), 2u);
  // An exact count: rows the game does not know are kept, next to its seeded keys. It holds only
  // if totalfails, stored by recordWith, is itself one of the seeded keys.
  EXPECT_EQ(states[1]["record"].size(), 300000u + kSeededKeys.size());
  EXPECT_EQ(states[1]["stored"]["junk299999"], 299999);
}

// A write past RLIMIT_FSIZE raises SIGXFSZ, which ends a process by default, so a normal exit with
// status 0 shows that the player lives through it.
TEST(Records, AFileSizeLimitFailsStoresAndDoesNotEndThePlayer) {
  const struct {
    rlim_t limit;
    // The value of ok expected in every store event of the run, not just in the last.
    bool storesGetThrough;
  } rows[] = {
      {40 << 10, true},  // the record file fits, its WAL soon does not
      // The record (20 KB) fits, the 32 KB index of its WAL does not: every store failed.
      {28 << 10, true},
      {8 << 10, false},  // nothing fits
  };
  // The limit holds for the player's redirected output too, so in the smallest row all its events
  // must fit in 8192 bytes; a script that prints more would lose lines.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.limit) + " bytes");
    const fs::path dir = test::freshDir("fsize");
    const Ran r = runPlayer({"--seed", "1", "--save-dir", dir.string(),
                             std::string(CORVANTILE_SOURCE_DIR) + "/tests/scripts/fails_medals_ending.txt"},
                            "/dev/null", 300, row.limit);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_FALSE(r.of("state").empty());
    const auto stores = r.of("store");
    ASSERT_FALSE(stores.empty());
    for (const auto& s : stores) EXPECT_EQ(s["ok"], row.storesGetThrough) << s.dump();
    // One fault, one line (it was three).
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    fs::remove_all(dir);
  }
}

// --- content ------------------------------------------------------------------------------------

// A content of one top file: a root of one frame and the clips given.
std::string topFile(const std::string& clips, const std::string& extra = "") {
  // extra is pasted in before the clips as it stands, so when not empty it must end with its own
  // comma, as in "include": ["pipe.json"], while the comma before clips is added here.
  return R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "Root", )" + extra +
         R"("clips": {"Root": {"frames": 1})" + (clips.empty() ? "" : ", " + clips) + "}}";
}

struct BadContent {
  const char* name;
  // A function and not a text, because some rows need a FIFO or a directory beside game.json.
  std::function<void(const fs::path& dir)> write;  // writes game.json (and any more) into dir
  const char* where;    // part of the first problem's place
  const char* message;  // part of its message
};

void PrintTo(const BadContent& row, std::ostream* os) { *os << row.name; }

void writeTop(const fs::path& dir, const std::string& text) { test::spit(dir / "game.json", text); }

// Each row expects its place as exact as the fault allows: a clip's action or caption where the
// file can be read, otherwise the file. In the array row the 101st bracket is the first past a
// depth of 100, hence column 101.
const BadContent kBadContent[] = {
    {"a frame that jumps to itself",
     [](const fs::path& d) {
       writeTop(d, topFile(R"("Loop": {"frames": 3, "actions": [{"frame": 2, "do": "gotoAndPlay", "to": 2}]})"));
     },
     "clips.Loop.actions[0]", "without end"},
    {"two frames that jump to each other",
     [](const fs::path& d) {
       // The label back is frame 2, so frame 2 goes to 3 and 3 back to 2. The stop on frame 1 is
       // action 0 and harmless, so the problem is placed at action 1, where the loop begins.
       writeTop(d, topFile(R"("PingPong": {"frames": 4, "actions": [{"frame": 1, "do": "stop"},
          {"frame": 2, "do": "gotoAndStop", "to": 3}, {"frame": 3, "do": "gotoAndStop", "to": "back"}],
          "labels": {"back": 2}})"));
     },
     "clips.PingPong.actions[1]", "frames 2, 3"},
    {"objects nested 60000 deep",
     [](const fs::path& d) {
       std::string deep = std::string(60000, '[');
       std::string s;
       for (int i = 0; i < 60000; ++i) s += "{\"a\":";
       // Each opened object is closed again around the innermost 1, so the text is well-formed and
       // only its depth can be refused.
       s += "1" + std::string(60000, '}');
       writeTop(d, topFile("", R"("deep": )" + s + ", "));
     },
     "game.json", "nested more than 100"},
    {"arrays nested 1000000 deep",
     [](const fs::path& d) { writeTop(d, std::string(1000000, '[') + std::string(1000000, ']')); },
     "game.json", "line 1, column 101"},
    {"a caption of 20 MB", [](const fs::path& d) {
       // 20 MB is 20971520 bytes, over the limit for a whole file, so the place is the file and
       // not the caption.
       writeTop(d, topFile(R"("Big": {"frames": 1, "caption": ")" + std::string(20u << 20, 'x') + R"("})"));
     },
     "game.json", "larger than 4194304 bytes"},
    {"a caption of 1 MB", [](const fs::path& d) {
       // 1 MB is 1048576 bytes, under the file limit of 4194304, so the file is read and the
       // caption's own limit is the one that answers.
       writeTop(d, topFile(R"("Big": {"frames": 1, "caption": ")" + std::string(1u << 20, 'x') + R"("})"));
     },
     "clips.Big.caption", "longer than 65536 bytes"},
    {"a FIFO as an include",
     [](const fs::path& d) {
       writeTop(d, topFile("", R"("include": ["pipe.json"], )"));
       // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
       // here; a player that just opened it would hang until the run's time limit.
       ASSERT_EQ(mkfifo((d / "pipe.json").c_str(), 0644), 0);
     },
     "pipe.json", "not a regular file"},
    {"a directory as an include",
     [](const fs::path& d) {
       writeTop(d, topFile("", R"("include": ["sub.json"], )"));
       // The directory bears a file's name, so the name alone cannot give it away.
       fs::create_directories(d / "sub.json");
     },
     "sub.json", "directory"},
};

class BadContentTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(BadContentTest, IsAProblemWithItsPlaceAndNothingPlays) {
  const BadContent& row = GetParam();
  const fs::path dir = test::freshDir("content");
  row.write(dir);
  // An ASSERT that fails inside write leaves only that function, so the test has to stop itself
  // here.
  if (::testing::Test::HasFatalFailure()) return;
  const std::string top = (dir / "game.json").string();
  // The same content is tried twice: checking reports problem events with a place, playing reports
  // an error event, and both must end with status 2.
  const Ran check = runPlayer({"--check-content", "--content", top}, "/dev/null", 60);
  ASSERT_TRUE(check.exited) << describe(check);
  EXPECT_EQ(check.status, 2) << describe(check);
  const auto problems = check.of("problem");
  ASSERT_FALSE(problems.empty()) << describe(check);
  EXPECT_NE(problems[0]["where"].get<std::string>().find(row.where), std::string::npos) << problems[0].dump();
  EXPECT_NE(problems[0]["message"].get<std::string>().find(row.message), std::string::npos) << problems[0].dump();

  const Ran played = runPlayer({"--content", top, script("frames 10\n").string()}, "/dev/null", 60);
  ASSERT_TRUE(played.exited) << describe(played);
  EXPECT_EQ(played.status, 2) << describe(played);
  EXPECT_FALSE(played.of("error").empty());
  EXPECT_TRUE(played.of("jump").empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, BadContentTest, ::testing::ValuesIn(kBadContent),
                         [](const auto& info) { return rowName(info.param.name); });

// The heap in use now, as the allocator in this build counts it.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer puts its own allocator in place of glibc's, so mallinfo2 would not see these
  // blocks.
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST(Content, LoadingMemoryGrowsWithTheContentsBytesNotItsFrameCounts) {
  // 1000 clips of 100000 frames each: 42 KB of JSON. Indexed by frame, they took over 6 GB.
  std::string clips;
  for (int i = 0; i < 1000; ++i) clips += (i ? ", " : "") + std::string("\"Long") + std::to_string(i) + R"(": {"frames": 100000})";
  const std::string text = topFile(clips);
  // Taken after the text is built, so the text is not counted. loaded is still alive at the second
  // reading, so the difference is what the content keeps, not the peak while loading.
  const size_t before = heapInUse();
  const LoadResult loaded = loadContentTexts({{"content/game.json", text}}, "content");
  ASSERT_TRUE(loaded.content) << (loaded.problems.empty() ? "" : loaded.problems[0].text());
  const size_t held = heapInUse() - before;
  // The clips have 100 million frames between them, so even one byte a frame would be about 100
  // MB, while 200 times the text is under 10 MB.
  EXPECT_LT(held, 200 * text.size()) << held << " bytes held for " << text.size() << " bytes of content";

  // And the player checks it, and exits, as any other content.
  const fs::path dir = test::freshDir("long-clips");
  writeTop(dir, text);
  const Ran r = runPlayer({"--check-content", "--content", (dir / "game.json").string()}, "/dev/null", 120);
  ASSERT_TRUE(r.exited) << describe(r);
  ASSERT_FALSE(r.of("check").empty()) << describe(r);
}

}  // namespace
}  // namespace corv

// Jumps inside jumps are bounded: whatever the content check cannot see (the game's own frame
// scripts) cannot take the stack down. Past the bound the clip stops there, the dev log says so,
// and play goes on. Each case runs in a child process, since without the bound it overflowed the
// stack (SIGSEGV after 65,362 jumps).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/bind.h"
#include "platform/system.h"
#include "platform/trace.h"
#include "support/harness.h"

namespace corv {
namespace {

constexpr const char* kTop = R"({"frameRate": 24, "stage": {"width": 100, "height": 100}, "root": "R",
  "clips": {
    "R": {"frames": 10, "children": [{"class": "P", "name": "p", "from": 1, "to": "end"}]},
    "P": {"frames": 6}
  }})";

struct Case {
  const char* name;
  // Binds the scripts that jump without end on P; frame 2 is where play sends it.
  std::function<void(ClassBinder)> bind;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"a frame that jumps to itself",
     [](ClassBinder p) { p.onFrame(Frame{2}, [](Clip& c) { c.gotoAndPlay(Frame{2}); }); }},
    {"two frames that jump to each other",
     [](ClassBinder p) {
       p.onFrame(Frame{2}, [](Clip& c) { c.gotoAndStop(Frame{3}); });
       p.onFrame(Frame{3}, [](Clip& c) { c.gotoAndStop(Frame{2}); });
     }},
    // Two jumps a frame: without a halt that lasts to the outermost jump, 2^100 calls.
    {"a frame that jumps twice to frames that jump back",
     [](ClassBinder p) {
       p.onFrame(Frame{2}, [](Clip& c) {
         c.gotoAndPlay(Frame{3});
         c.gotoAndPlay(Frame{4});
       });
       p.onFrame(Frame{3}, [](Clip& c) { c.gotoAndPlay(Frame{2}); });
       p.onFrame(Frame{4}, [](Clip& c) { c.gotoAndPlay(Frame{2}); });
     }},
};

class JumpBoundTest : public ::testing::TestWithParam<Case> {};

TEST_P(JumpBoundTest, StopsTheClipWithADevLogLineAndPlayGoesOn) {
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto content = test::fixture({kTop});
    Binder binder(*content);
    GetParam().bind(binder.clip("P"));
    for (const auto& p : binder.problems()) ADD_FAILURE() << p.text();
    NullTrace trace;
    MemoryLog log;
    Stage stage(*content, binder.table(), trace);
    stage.setLog(&log);
    stage.start();
    stage.advance();  // P enters frame 2, and its scripts jump
    Clip* p = stage.root().child("p");
    EXPECT_TRUE(p && !p->isPlaying()) << "the clip is stopped";
    EXPECT_EQ(log.lines.size(), 1u);
    if (!log.lines.empty()) {
      EXPECT_NE(log.lines[0].find("root/p"), std::string::npos) << log.lines[0];
    }
    for (int i = 0; i < 20; ++i) stage.advance();
    EXPECT_EQ(stage.root().currentFrame(), Frame{2}) << "the rest of the stage plays on (10 frames, wrapped)";
    // Sent on by hand later, the clip jumps as before, and is stopped again by the bound.
    stage.deliver([&] { stage.root().child("p")->gotoAndPlay(Frame{1}); });
    stage.advance();
    EXPECT_EQ(log.lines.size(), 2u);
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child failed; its messages are above";
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpBoundTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string s;
  for (const char* c = info.param.name; *c; ++c) s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return s;
});

TEST(JumpBound, NestingBelowTheBoundIsPlayedAsBefore) {
  // A chain of 50 jumps inside each other, each to the next frame: all entered, nothing stopped.
  const std::string top = R"({"frameRate": 24, "stage": {"width": 100, "height": 100}, "root": "R",
    "clips": {"R": {"frames": 60}}})";
  auto content = test::fixture({top});
  Binder binder(*content);
  std::vector<int> entered;
  for (int f = 2; f <= 51; ++f)
    binder.clip("R").onFrame(Frame{f}, [&entered, f](Clip& c) {
      entered.push_back(f);
      if (f < 51) c.gotoAndStop(Frame{f + 1});
    });
  NullTrace trace;
  MemoryLog log;
  Stage stage(*content, binder.table(), trace);
  stage.setLog(&log);
  stage.start();
  stage.advance();
  EXPECT_EQ(entered.size(), 50u);
  EXPECT_EQ(stage.root().currentFrame(), Frame{51});
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace corv

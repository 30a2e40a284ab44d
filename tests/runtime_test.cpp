// The runtime's rules, each on a small content fixture with a recording script: tick order,
// immediate jumps, children kept inside their placement, deferred removal, handlers by name.
#include <gtest/gtest.h>

#include "platform/bind.h"
#include "platform/trace.h"
#include "support/harness.h"

namespace corv {
namespace {

// Root "R" (10 frames) with a child "K" (named "kid", frames 3..6 of R) that has its own
// 4 frames and a button "b" on all of them, and a banner-like child "T" from frame 1.
constexpr const char* kTop = R"({"frameRate": 24, "stage": {"width": 100, "height": 100}, "root": "R",
  "clips": {
    "R": {"frames": 10, "labels": {"go": 5, "back": 2},
          "children": [{"class": "K", "name": "kid", "from": 3, "to": 6},
                       {"class": "T", "name": "t", "from": 1, "to": "end"}],
          "buttons": [{"name": "rb", "from": 1, "to": 4, "rect": [0, 0, 80, 80]}]},
    "K": {"frames": 4, "buttons": [{"name": "b", "from": 1, "to": "end", "rect": [0, 0, 80, 80]}]},
    "T": {"frames": 8, "labels": {"seg": 4}, "actions": [{"frame": 1, "do": "stop"}]}
  }})";

struct Fixture {
  std::unique_ptr<Content> content = test::fixture({kTop});
  Binder binder{*content};
  NullTrace trace;
  std::vector<std::string> log;
  std::unique_ptr<Stage> stage;

  void record(const std::string& s) { log.push_back(s); }
  std::string at(Clip& c) { return c.className() + std::to_string(c.currentFrame().value); }
  void start() {
    for (const auto& p : binder.problems()) ADD_FAILURE() << p.text();
    stage = std::make_unique<Stage>(*content, binder.table(), trace);
    stage->start();
  }
  Clip& root() { return stage->root(); }
  void run(const std::function<void()>& fn) { stage->deliver(fn); }
};

TEST(Runtime, TickMovesParentsBeforeChildrenAndNewChildrenStartOnFrameOne) {
  Fixture f;
  for (int i = 1; i <= 10; ++i) f.binder.clip("R").onFrame(Frame{i}, [&f](Clip& c) { f.record(f.at(c)); });
  for (int i = 1; i <= 4; ++i) f.binder.clip("K").onFrame(Frame{i}, [&f](Clip& c) { f.record(f.at(c)); });
  f.start();
  f.log.clear();
  f.stage->advance();  // R2
  f.stage->advance();  // R3 creates K at 1: K must not also move to 2 in this tick
  f.stage->advance();  // R4, then K2
  EXPECT_EQ(f.log, (std::vector<std::string>{"R2", "R3", "K1", "R4", "K2"}));
}

TEST(Runtime, WrapsPastTheLastFrame) {
  Fixture f;
  f.start();
  for (int i = 0; i < 10; ++i) f.stage->advance();
  EXPECT_EQ(f.root().currentFrame(), Frame{1});
}

TEST(Runtime, JumpsActAtOnceAndTheCallerGoesOnAfterTheTargetScript) {
  Fixture f;
  Label go{"go", Frame{5}};
  f.binder.clip("R").onFrame(Frame{2}, [&f, go](Clip& c) {
    f.record("before");
    c.gotoAndStop(go);
    f.record("after at " + f.at(c));
  });
  f.binder.clip("R").onFrame(Frame{5}, [&f](Clip&) { f.record("script 5"); });
  f.start();
  f.stage->advance();
  EXPECT_EQ(f.log, (std::vector<std::string>{"before", "script 5", "after at R5"}));
  // A jump in a tick is its move: the clip does not also move on in that tick, and being
  // stopped it stays.
  f.stage->advance();
  EXPECT_EQ(f.root().currentFrame(), Frame{5});
}

TEST(Runtime, ChildrenKeepTheirStateInsideTheirPlacementAndComeBackFresh) {
  Fixture f;
  int scripts3 = 0;
  f.binder.clip("R").onFrame(Frame{3}, [&](Clip&) { ++scripts3; });
  f.start();
  f.run([&] { f.root().gotoAndStop(Frame{3}); });
  Clip* kid = f.root().child("kid");
  ASSERT_NE(kid, nullptr);
  for (int i = 0; i < 2; ++i) f.stage->advance();  // K runs on while R stands on 3
  EXPECT_EQ(kid->currentFrame(), Frame{3});
  // A jump to the frame the clip stands on enters it again: its script runs, the child stays.
  f.run([&] { f.root().gotoAndStop(Frame{3}); });
  EXPECT_EQ(scripts3, 2);
  EXPECT_EQ(f.root().child("kid"), kid);
  EXPECT_EQ(kid->currentFrame(), Frame{3});
  // Still inside the placement (3..6): kept. Outside it and back: a new instance at frame 1.
  f.run([&] { f.root().gotoAndStop(Frame{6}); });
  EXPECT_EQ(f.root().child("kid"), kid);
  f.run([&] { f.root().gotoAndStop(Frame{7}); });
  EXPECT_EQ(f.root().child("kid"), nullptr);
  f.run([&] { f.root().gotoAndStop(Frame{4}); });
  ASSERT_NE(f.root().child("kid"), nullptr);
  EXPECT_EQ(f.root().child("kid")->currentFrame(), Frame{1});
}

TEST(Runtime, AClipWhoseHandlerSendsItsParentAwayIsDetachedAtOnceAndDestroyedAfter) {
  Fixture f;
  bool registeredAfterwards = false;
  f.binder.clip("K")
      .onFrame(Frame{1}, [](Clip& c) { c.addHandler("b", "bClicked"); })
      .handler("bClicked", [&](Clip& c) {
        c.root().gotoAndStop(Frame{8});  // leaves K's placement: K is removed
        EXPECT_FALSE(c.attached());
        // Later steps of the removed clip do nothing.
        c.gotoAndPlay(Frame{2});
        c.addHandler("b", "bClicked");
        registeredAfterwards = c.button("b") != nullptr;
        f.record(f.at(c));  // the object is still alive while its handler runs
      });
  f.start();
  f.run([&] { f.root().gotoAndStop(Frame{3}); });
  ASSERT_TRUE(f.stage->tap("root/kid/b"));
  EXPECT_EQ(f.log, (std::vector<std::string>{"K1"}));
  EXPECT_FALSE(registeredAfterwards);
  EXPECT_EQ(f.root().child("kid"), nullptr);
  EXPECT_EQ(f.root().currentFrame(), Frame{8});
}

TEST(Runtime, HandlersAreKeyedByNameRunInOrderAndLeaveWithTheirButton) {
  Fixture f;
  f.binder.clip("R")
      .onFrame(Frame{1},
               [](Clip& c) {
                 c.addHandler("rb", "first");
                 c.addHandler("rb", "second");
                 c.addHandler("rb", "first");  // already there: adds nothing
               })
      .handler("first", [&](Clip& c) {
        f.record("first");
        c.removeHandler("rb", "second");  // the tap runs over a copy: second still runs now
      })
      .handler("second", [&](Clip&) { f.record("second"); });
  f.start();
  ASSERT_EQ(f.root().button("rb")->handlers, (std::vector<std::string>{"first", "second"}));
  f.stage->tap("root/rb");
  EXPECT_EQ(f.log, (std::vector<std::string>{"first", "second"}));
  f.log.clear();
  f.stage->tap("root/rb");
  EXPECT_EQ(f.log, (std::vector<std::string>{"first"}));
  // The button leaves the stage on frame 5 and a new instance comes back without handlers.
  f.run([&] { f.root().gotoAndStop(Frame{5}); });
  EXPECT_FALSE(f.stage->tap("root/rb"));
  f.run([&] { f.root().gotoAndStop(Frame{2}); });
  EXPECT_TRUE(f.root().button("rb")->handlers.empty());
  // Registering on a button that is not on screen does nothing.
  f.run([&] { f.root().gotoAndStop(Frame{5}); f.root().addHandler("rb", "first"); });
  f.run([&] { f.root().gotoAndStop(Frame{2}); });
  EXPECT_TRUE(f.root().button("rb")->handlers.empty());
}

TEST(Runtime, ContentActionsRunOnFramesWithoutScriptsAndAJumpedBannerStartsOnItsLabel) {
  Fixture f;
  f.start();
  Clip* t = f.root().child("t");
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->isPlaying());  // the content's stop on frame 1
  // Sent to its label during a tick (after it was visited), it is first seen on that label.
  f.binder.clip("R");  // no scripts needed: jump from outside
  f.run([&] { t->gotoAndPlay(Label{"seg", Frame{4}}); });
  EXPECT_EQ(t->currentFrame(), Frame{4});
  f.stage->advance();
  EXPECT_EQ(t->currentFrame(), Frame{5});
}

// The label a clip stands under is found when it enters a frame: it must follow the playhead
// through playing on, the wrap to frame 1, jumps either way and a restored snapshot.
TEST(Runtime, AClipKnowsTheLabelItStandsUnderWhereverItsPlayheadWent) {
  Fixture f;
  f.start();
  auto label = [&f] {
    const std::string* l = f.root().frameLabel();
    return l ? *l : std::string("-");
  };
  std::string seen = label();
  for (int i = 0; i < 11; ++i) {
    f.stage->advance();
    seen += " " + label();
  }
  // R has "back" on 2 and "go" on 5; 11 ticks go from 1 round to 2.
  EXPECT_EQ(seen, "- back back back go go go go go go - back");
  f.run([&] { f.root().gotoAndStop(Label{"go", Frame{5}}); });
  EXPECT_EQ(label(), "go");
  f.run([&] { f.root().gotoAndStop(Frame{4}); });
  EXPECT_EQ(label(), "back");
  f.run([&] { f.root().gotoAndStop(Frame{1}); });
  EXPECT_EQ(label(), "-");
  f.run([&] { f.root().gotoAndPlay(Frame{9}); });
  const StageSnapshot at9 = f.stage->snapshot();
  f.run([&] { f.root().gotoAndStop(Frame{2}); });
  f.stage->restore(at9);
  EXPECT_EQ(label(), "go");
  Clip* t = f.root().child("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->frameLabel(), nullptr);  // T's only label is on its frame 4
  f.run([&] { t->gotoAndPlay(Frame{6}); });
  ASSERT_NE(t->frameLabel(), nullptr);
  EXPECT_EQ(*t->frameLabel(), "seg");
}

TEST(Runtime, NotificationsPostedDuringATickArriveAfterIt) {
  Fixture f;
  std::vector<std::string>& log = f.log;
  f.binder.clip("R").onFrame(Frame{2}, [&f](Clip&) {
    f.stage->post([&f] { f.record("notified at " + f.at(f.root())); });
    f.record("script 2");
  });
  f.start();
  f.stage->advance();
  EXPECT_EQ(log, (std::vector<std::string>{"script 2", "notified at R2"}));
}

// --- Binding checks: content the code needs is checked when the game is bound. ---

TEST(Binding, ReportsEverythingTheCodeNeedsAndTheContentLacks) {
  auto content = test::fixture({kTop});
  Binder b(*content);
  b.clip("Missing");
  b.label("R", "nowhere");
  b.clip("R").onFrame(Frame{11}, [](Clip&) {});
  b.clip("R").onFrame(Frame{5}, [](Clip&) {}, Uses{{"rb"}, {"score"}});
  b.clip("T").onFrame(Frame{1}, [](Clip&) {});  // frame 1 of T carries a content action
  b.requireChild("R", "ghost");
  std::vector<std::string> texts;
  for (const auto& p : b.problems()) texts.push_back(p.text());
  ASSERT_EQ(texts.size(), 7u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("\"Missing\""), std::string::npos);
  EXPECT_NE(texts[1].find("fixture/game.json: clips.R.labels"), std::string::npos);
  EXPECT_NE(texts[2].find("frame 11, past the clip's 10 frames"), std::string::npos);
  EXPECT_NE(texts[3].find("button \"rb\", which is not placed on that frame"), std::string::npos);
  EXPECT_NE(texts[4].find("text field \"score\""), std::string::npos);
  EXPECT_NE(texts[5].find("content actions and a script"), std::string::npos);
  EXPECT_NE(texts[6].find("child named \"ghost\""), std::string::npos);
}

}  // namespace
}  // namespace corv

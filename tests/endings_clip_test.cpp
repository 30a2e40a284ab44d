// The four endings on the built-in content: the ending medal on its frame, inert buttons before
// their frame, the credits medal on the last frame from the first ending watched to its end,
// buttons that stop all sounds before they jump, and the fail counters in the credits.
// An ending is shown by stopping the story timeline on the frame that carries it.
#include <gtest/gtest.h>

#include <iterator>

#include "tables/endings_table.h"
#include "record/keys.h"
#include "support/harness.h"

namespace corv {
namespace {

using Play = test::Run;  // inside a TEST, Run names testing::Test::Run
using test::onStage;
using test::placeOf;
using test::show;
using test::stored;

void toFrame(Play& r, Clip& clip, Frame f) { r.frames(f.value - clip.currentFrame().value); }

std::vector<std::string> banners(const Play& r) {
  std::vector<std::string> out;
  for (const auto& e : r.trace.of("banner")) out.push_back(e["label"]);
  return out;
}

// Jumps of the story timeline (the banner's return to idle is a jump of its own).
size_t storyJumps(const Play& r) {
  size_t n = 0;
  for (const auto& e : r.trace.of("jump")) n += e["clip"] == "root";
  return n;
}

Frame storyLabel(Play& r, std::string_view label) { return *r.stage().content().root().label(label); }

// Each ending as the story has it, written out here rather than read from the endings' table, so
// a wrong frame, medal or label in a row fails.
struct Ending {
  const char* cls;
  int medalFrame;
  const char* key;
  const char* banner;
  int buttonsFrame;
  int lastFrame;
  const char* stepBack;
  const char* retry;
};
constexpr Ending kExpected[] = {
    {"CreditsAPath_762", 94, "gapiach", "GAPI", 106, 668, "powervent", "afinalchoice"},
    {"TankScene_557", 786, "rbhach", "RBH", 812, 1533, "ventroom", "cfinal"},
    {"DummiesScene_521", 647, "rpeach", "RPE", 672, 1323, "ventroom", "cfinal"},
    {"PrototypeScene_980", 1354, "pbtach", "PBT", 1354, 1882, "wingchoice", "bfinal"},
};
static_assert(std::size(kExpected) == kEndings.size());

TEST(Ending, AwardsItsMedalOnItsFrameWorksFromItsButtonsFrameAndAwardsTheCreditsMedalLast) {
  for (const Ending& row : kExpected) {
    SCOPED_TRACE(std::string(row.cls));
    Play r;
    r.toTitle();
    const Frame standing = placeOf(r.stage().content(), row.cls);
    Clip& ending = show(r, row.cls);
    r.trace.clear();

    toFrame(r, ending, Frame{row.medalFrame - 1});
    EXPECT_EQ(r.record().get(row.key), 0);
    toFrame(r, ending, Frame{row.buttonsFrame - 1});
    for (const char* b : {"menubutton", "returnstart", "stepback", "retry"}) r.tap(b);
    EXPECT_EQ(storyJumps(r), 0u);
    EXPECT_TRUE(r.trace.of("stopsounds").empty());
    EXPECT_EQ(r.root().currentFrame(), standing);

    r.frames(1);  // the buttons frame, and the medal frame at the latest
    EXPECT_EQ(r.record().get(row.key), 1);
    EXPECT_EQ(stored(r, row.key), 1);
    EXPECT_EQ(banners(r), std::vector<std::string>{std::string(row.banner)});
    EXPECT_EQ(r.handlersOf("retry"), std::vector<std::string>{"retrybuttonClicked"});

    toFrame(r, ending, Frame{row.lastFrame - 1});
    EXPECT_EQ(r.record().get("kreditach"), 0);
    EXPECT_TRUE(ending.isPlaying());
    r.frames(1);
    EXPECT_EQ(ending.currentFrame(), Frame{row.lastFrame});
    EXPECT_FALSE(ending.isPlaying());
    EXPECT_EQ(stored(r, "kreditach"), 1);
    EXPECT_EQ(banners(r), (std::vector<std::string>{std::string(row.banner), "kredit"}));
    r.frames(30);
    EXPECT_EQ(ending.currentFrame(), Frame{row.lastFrame});
    EXPECT_FALSE(r.handlersOf("menubutton").empty());  // the handlers are never removed
  }
}

// The medals of rows 1 to 3 fall before their buttons frame; the medal frame itself awards.
TEST(Ending, TheEndingMedalComesExactlyOnItsFrame) {
  for (const Ending& row : kExpected) {
    SCOPED_TRACE(std::string(row.cls));
    Play r;
    r.toTitle();
    Clip& ending = show(r, row.cls);
    toFrame(r, ending, Frame{row.medalFrame - 1});
    EXPECT_TRUE(banners(r).empty());
    r.frames(1);
    EXPECT_EQ(banners(r), std::vector<std::string>{std::string(row.banner)});
  }
}

TEST(Ending, TheCreditsMedalComesOnlyFromTheFirstEndingWatchedToItsEnd) {
  Play r;
  r.toTitle();
  // Left before its end: the ending medal stays, the credits medal is not earned.
  Clip* dummies = &show(r, "DummiesScene_521");
  toFrame(r, *dummies, Frame{1000});
  r.tap("menubutton");
  EXPECT_EQ(r.record().get("rpeach"), 1);
  EXPECT_EQ(r.record().get("kreditach"), 0);

  Clip& tank = show(r, "TankScene_557");
  toFrame(r, tank, Frame{1533});
  EXPECT_EQ(stored(r, "kreditach"), 1);

  r.trace.clear();
  dummies = &show(r, "DummiesScene_521");  // seen again to the end: no banner, no store at all
  toFrame(r, *dummies, Frame{1323});
  EXPECT_FALSE(dummies->isPlaying());
  EXPECT_TRUE(banners(r).empty());
  EXPECT_TRUE(r.trace.of("store").empty());
}

TEST(Ending, EveryButtonStopsAllSoundsThenJumpsToItsLabel) {
  for (const Ending& row : kExpected) {
    struct Case {
      const char* button;
      std::string_view label;
    } cases[] = {{"menubutton", "title"}, {"returnstart", "mainchoice"}, {"stepback", row.stepBack}, {"retry", row.retry}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(row.cls) + " " + c.button);
      Play r;
      r.toTitle();
      Clip& ending = show(r, row.cls);
      // Straight to the buttons frame: its script registers the handlers.
      r.stage().deliver([&] { ending.gotoAndPlay(Frame{row.buttonsFrame}); });
      r.frames(2);
      auto playing = [&] {
        for (const auto& s : r.stage().sounds())
          if (s.def->name == "creditsMusic") return true;
        return false;
      };
      ASSERT_TRUE(playing());
      r.trace.clear();
      r.tap(c.button);
      std::vector<std::string> order;
      for (const auto& e : r.trace.events)
        if (e["event"] == "stopsounds" || e["event"] == "jump") order.push_back(e["event"]);
      ASSERT_GE(order.size(), 2u);
      EXPECT_EQ(order[0], "stopsounds");
      EXPECT_EQ(order[1], "jump");
      const auto jump = r.trace.of("jump")[0];
      EXPECT_EQ(jump["clip"], "root");
      EXPECT_EQ(jump["to"], std::string(c.label));
      EXPECT_EQ(jump["play"], true);
      EXPECT_EQ(r.root().currentFrame(), storyLabel(r, c.label));
      EXPECT_FALSE(playing());
      EXPECT_TRUE(r.trace.of("store").empty());
    }
  }
}

// The results panel shows the counters as they are when it enters its first frame.
TEST(CreditsResults, ShowsBothCountersAsPlainNumbers) {
  struct Case {
    double total, unique;
    const char* shownTotal;
    const char* shownUnique;
  } cases[] = {{0, 0, "0", "0"}, {17, 5, "17", "5"}, {1234, 60, "1234", "60"}};
  for (const Ending& row : kExpected) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(row.cls) + " " + c.shownTotal);
      Play r;
      r.toTitle();
      r.record().set("totalfails", c.total);
      r.record().set("uniquefails", c.unique);
      Clip& ending = show(r, row.cls);
      const Placement* at = nullptr;
      for (const auto& p : ending.cls().children)
        if (p.className == kCreditsResults) at = &p;
      ASSERT_TRUE(at) << "no results panel in the credits";
      r.stage().deliver([&] { ending.gotoAndPlay(Frame{at->from.value - 1}); });
      r.frames(1);
      const Clip* results = nullptr;
      for (const auto& k : ending.children())
        if (k->className() == kCreditsResults) results = k.get();
      ASSERT_TRUE(results);
      EXPECT_EQ(results->text("total")->text, c.shownTotal);
      EXPECT_EQ(results->text("unique")->text, c.shownUnique);
      r.record().set("totalfails", c.total + 1);
      r.frames(5);
      EXPECT_EQ(results->text("total")->text, c.shownTotal);
    }
  }
}

}  // namespace
}  // namespace corv

// The title extras: the credits' way back stays inert on the way, the earlier-titles panel opens
// and closes any number of times, and the links open their pages and do nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game.h"
#include "settings.h"
#include "support/harness.h"

namespace corv::test {
namespace {

using Play = corv::test::Run;

size_t rootJumps(const Play& run) {
  size_t n = 0;
  for (const auto& j : run.trace.of("jump")) n += j["clip"] == "root";
  return n;
}

TEST(TitleCredits, ReturnIsInertOnTheWayBackToTheTitle) {
  Play run;
  run.toTitle();
  run.tap("creditsbutton");
  run.untilTappable("returnmenu", 100);
  run.frames(300);  // the credits roll and hold; the handler is there once, the story waits
  EXPECT_EQ(run.handlersOf("returnmenu"), std::vector<std::string>{"returnmenubuttonClicked"});
  EXPECT_EQ(run.root().currentFrame().value, 51);

  run.trace.clear();
  run.tap("returnmenu");
  EXPECT_EQ(rootJumps(run), 1u);
  EXPECT_EQ(run.trace.of("jump")[0]["to"], "creditsdown");
  const Clip* credits = findClip(run, "MenuCredits_115");
  ASSERT_NE(credits, nullptr) << "on screen through the way back";
  EXPECT_FALSE(credits->isPlaying());
  // Taps on the way back change nothing.
  while (findClip(run, "MenuCredits_115")) {
    run.tap("returnmenu");
    EXPECT_TRUE(run.handlersOf("returnmenu").empty());
    run.frames(1);
  }
  EXPECT_EQ(rootJumps(run), 2u) << "only the stretch's own jump back to the title";
  EXPECT_EQ(run.trace.of("jump").back()["to"], "title");
  run.untilTappable("playbutton", 20);
  EXPECT_TRUE(run.trace.of("store").empty());
}

TEST(TitlePanel, OpensAndClosesAnyNumberOfTimes) {
  Play run;
  run.toTitle();
  const auto panel = [&] { return run.root().child("previousbutton"); };
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(panel()->currentFrame().value, 1);
    EXPECT_FALSE(panel()->isPlaying());
    EXPECT_EQ(run.handlersOf("previousgames"), std::vector<std::string>{"previousgamesClicked"});
    EXPECT_EQ(findClip(run, "moreshizz_73"), nullptr);

    run.tap("previousgames");
    run.frames(6);  // the whole opening plays: 2..8, then holds open on 9
    EXPECT_EQ(panel()->currentFrame().value, 8);
    run.frames(1);
    EXPECT_EQ(panel()->currentFrame().value, 9);
    run.frames(5);
    EXPECT_EQ(panel()->currentFrame().value, 9);
    EXPECT_FALSE(panel()->isPlaying());
    EXPECT_EQ(run.handlersOf("previousgames2"), std::vector<std::string>{"previousgames2Clicked"});
    EXPECT_NE(findClip(run, "moreshizz_73"), nullptr);

    run.tap("previousgames2");
    EXPECT_EQ(panel()->currentFrame().value, 10);
    run.frames(5);  // the closing plays 10..15, and 15 sends it back to the closed frame
    EXPECT_EQ(panel()->currentFrame().value, 1);
    run.frames(5);
  }
  EXPECT_EQ(run.root().currentFrame().value, 18) << "the title holds throughout";
}

TEST(TitleLinks, EachLinkOpensItsPageAndDoesNothingElse) {
  struct Case {
    const char* button;
    std::string_view page;
  };
  const Case cases[] = {
      {"twitter", settings::makerSocialPage},
      {"quillhaven", settings::makerWebSite},
      {"orvo", settings::storeOrvo},
      {"pelk", settings::storePelk},
  };
  Play run;
  run.toTitle();
  run.tap("previousgames");
  run.untilTappable("pelk", 20);
  const RecordValues before = run.record().values();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    run.trace.clear();
    run.browser.opened.clear();
    run.tap(c.button);
    run.tap(c.button);
    EXPECT_EQ(run.browser.opened, (std::vector<std::string>{std::string(c.page), std::string(c.page)}));
    EXPECT_EQ(run.trace.events.size(), 2u) << "two opens and nothing else";
    EXPECT_EQ(run.trace.of("open").size(), 2u);
  }
  EXPECT_EQ(run.record().values(), before);
  EXPECT_EQ(run.root().currentFrame().value, 18);
}

}  // namespace
}  // namespace corv::test

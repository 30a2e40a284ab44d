// The screen as the terminal prints it, read from real play: only buttons that answer are
// listed, a timed screen counts down its seconds, and an earned medal is ticked.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/text_screen.h"
#include "support/harness.h"

namespace corv {
namespace {

using Play = test::Run;

std::vector<std::string> labels(const TextScreen& s) {
  std::vector<std::string> out;
  for (const auto& b : s.buttons) out.push_back(b.second);
  return out;
}

TEST(TextScreen, ListsOnlyButtonsThatAnswerATapNow) {
  Play r;
  r.toTitle();
  const TextScreen title = readTextScreen(*r.session);
  EXPECT_FALSE(title.buttons.empty());
  for (const auto& button : title.buttons) {
    const std::string& path = button.first;
    const DisplayList dl = r.session->display();
    const auto it = std::find_if(dl.items.begin(), dl.items.end(), [&](const DisplayItem& i) {
      return i.kind == DisplayItem::Kind::Button && r.session->pathOf(i) == path;
    });
    ASSERT_NE(it, dl.items.end());
    EXPECT_TRUE(it->hasHandlers()) << path;
  }
  EXPECT_EQ(title.secondsLeft, -1) << "the title waits";

  // A fail screen shows its buttons before they come alive on its 9th frame: none is listed.
  r.tap("playbutton");
  r.untilTappable("skipbutton");
  r.tap("skipbutton");
  r.untilTappable("stickyhand");
  r.tap("stickyhand");
  r.untilTappable("zpenergy");
  r.tap("zpenergy");
  r.untilFrame(test::placeOf(r.session->content(), "FAILZPEnergy_590").value);
  ASSERT_TRUE(r.onScreen("retry"));
  ASSERT_TRUE(r.handlersOf("retry").empty());
  EXPECT_TRUE(readTextScreen(*r.session).buttons.empty());
  r.untilTappable("retry");
  const auto alive = labels(readTextScreen(*r.session));
  EXPECT_NE(std::find(alive.begin(), alive.end(), "Retry"), alive.end());
}

TEST(TextScreen, ATimedScreenCountsDownItsSeconds) {
  struct Case {
    const char* entry;
    int window;  // frames its choices stay
  } cases[] = {{"boilerchoice", 87}, {"hallwayrun", 66}, {"records", 185}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Play r;
    r.toTitle();
    r.jump(c.entry);
    const int fps = r.session->content().frameRate;
    EXPECT_EQ(readTextScreen(*r.session).secondsLeft, (c.window + fps - 1) / fps);
    r.frames(c.window - 1);
    EXPECT_EQ(readTextScreen(*r.session).secondsLeft, 1) << "the last frame of the window";
    r.frames(1);
    EXPECT_EQ(readTextScreen(*r.session).secondsLeft, -1) << "run out";
  }
}

TEST(TextScreen, AnEarnedMedalIsTicked) {
  Play r;
  r.toTitle();
  r.record().set("gapiach", 1);
  r.tap("medalsbutton");
  r.untilTappable("rightarrow", 200);
  r.frames(2);
  const TextScreen s = readTextScreen(*r.session);
  int ticked = 0;
  for (const auto& e : s.extras)
    if (e.rfind("\u2713 ", 0) == 0) {
      ++ticked;
      EXPECT_EQ(e, "\u2713 Gun-Arm Pirate Infiltrator");
    }
  EXPECT_EQ(ticked, 1) << "only the earned medal";
  // A medal not yet earned shows how to earn it, unticked, and not its name.
  EXPECT_NE(std::find(s.extras.begin(), s.extras.end(), "Finish path B"), s.extras.end());
  EXPECT_TRUE(std::none_of(s.extras.begin(), s.extras.end(),
                           [](const std::string& e) { return e.find("Prototype Bearer") != std::string::npos; }));
}

}  // namespace
}  // namespace corv

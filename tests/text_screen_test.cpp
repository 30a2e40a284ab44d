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

namespace corv {
namespace {

// The intro narrates through its four scenes, each caption as it comes; it is not a timed screen, though
// its Skip leaves when it ends, and neither is a fail screen counting before it holds.
TEST(TextScreen, NarrationFollowsTheScenesAndOnlyTimedScreensCountDown) {
  Play r;
  r.toTitle();
  r.tap("playbutton");
  std::vector<std::string> narrated;
  for (int f = 0; f < 1400 && !r.onScreen("cannonball"); ++f) {
    r.frames(1);
    const TextScreen s = readTextScreen(*r.session);
    std::vector<std::string> said = s.narration;
    said.push_back(s.caption);
    for (const auto& n : said)
      if (!n.empty() && (n.front() == '"' || n.rfind("Headquarters", 0) == 0))  // the scenes', not the screen's
        if (std::find(narrated.begin(), narrated.end(), n) == narrated.end()) narrated.push_back(n);
    ASSERT_EQ(s.secondsLeft, -1) << "frame " << f << " of the intro: " << s.caption;
  }
  ASSERT_EQ(narrated.size(), 4u);
  EXPECT_EQ(narrated.front(), "Headquarters. The Chief calls Agent Dave in for a job.");
  EXPECT_EQ(narrated.back(), "\"Good luck, Dave. You'll need it.\"");

  r.untilTappable("stickyhand");
  r.tap("stickyhand");
  r.untilTappable("zpenergy");
  r.tap("zpenergy");
  r.untilTappable("retry");
  for (int f = 0; f < 120; ++f, r.frames(1)) ASSERT_EQ(readTextScreen(*r.session).secondsLeft, -1) << f;
}

TEST(TextScreen, ATypedLineIsANumberFromTheListAKeyOrGetsANote) {
  TextScreen three;
  three.buttons = {{"a", "A"}, {"b", "B"}, {"c", "C"}};
  const TextScreen none;
  using K = TypedLine::Kind;
  struct Case {
    const char* line;
    const TextScreen& screen;
    bool paused;
    K kind;
    size_t button;
    const char* note;  // a part of it
  } cases[] = {
      {"1", three, false, K::Tap, 0, ""},
      {" 3 \r", three, false, K::Tap, 2, ""},
      {"003", three, false, K::Tap, 2, ""},
      {"4", three, false, K::Note, 0, "No button 4 here; choose 1 to 3."},
      {"0", three, false, K::Note, 0, "No button 0 here"},
      {"99999999999999999999", three, false, K::Note, 0, "No button 99999999999999999999 here"},
      {"-1", three, false, K::Note, 0, "Type 1 to 3 and Enter"},
      {" 1x", three, false, K::Note, 0, "Type 1 to 3 and Enter"},
      {"1e308", three, false, K::Note, 0, "Type 1 to 3 and Enter"},
      {"+2", three, false, K::Note, 0, "Type 1 to 3 and Enter"},
      {"help", three, false, K::Note, 0, "p pauses, h hurries, q quits"},
      {"equip", three, false, K::Note, 0, "p pauses, h hurries, q quits"},
      {"pq", three, false, K::Note, 0, "Type 1 to 3"},
      {"1", none, false, K::Note, 0, "Nothing to choose yet; 1 is not taken."},
      {"help", none, false, K::Note, 0, "Nothing to choose yet; p pauses"},
      {"2", three, true, K::Note, 0, "Paused: p to go on, then choose."},
      {"p", three, false, K::Pause, 0, ""},
      {" P ", none, true, K::Pause, 0, ""},
      {"q", three, false, K::Quit, 0, ""},
      {"Q", none, true, K::Quit, 0, ""},
      {"h", three, false, K::Hurry, 0, ""},
      {"", three, false, K::Nothing, 0, ""},
      {"  \r", none, false, K::Nothing, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.line + "\"");
    const TypedLine t = readTypedLine(c.line, c.screen, c.paused);
    EXPECT_EQ(t.kind, c.kind);
    if (c.kind == K::Tap) {
      EXPECT_EQ(t.button, c.button);
    }
    if (c.kind == K::Note) {
      EXPECT_NE(t.note.find(c.note), std::string::npos) << t.note;
    } else {
      EXPECT_TRUE(t.note.empty()) << t.note;
    }
  }
  // A typed line is shown as the player can read it, never as codes sent to the terminal.
  EXPECT_EQ(printable("1\x1b[2J\x07 2"), "1[2J 2");
}

TextView countdown(int seconds) {
  TextView v;
  v.screen.caption = "The boiler room! The pressure gauge hits red. Choose, quick!";
  v.screen.buttons = {{"root/eject", "Eject"}, {"root/spikes", "Spikes"}};
  v.screen.secondsLeft = seconds;
  return v;
}

TEST(TextView, OnATerminalOnlyTheLinesThatChangeAreWritten) {
  const auto first = screenLines(countdown(4), "", true, 79);
  const std::string all = redrawLines({}, first);
  EXPECT_EQ(all.rfind("\x1b[H\x1b[2J", 0), 0u) << "the first draw clears the terminal";
  EXPECT_NE(all.find("Choose, quick!"), std::string::npos);

  // A second later only the countdown's line is written again, in place.
  const auto later = screenLines(countdown(3), "", true, 79);
  const std::string tick = redrawLines(first, later);
  EXPECT_NE(tick.find("3 s left"), std::string::npos) << tick;
  EXPECT_EQ(tick.find("Choose, quick!"), std::string::npos) << tick;
  EXPECT_EQ(tick.find("\x1b[2J"), std::string::npos) << tick;
  EXPECT_EQ(redrawLines(later, later), "") << "nothing changed, nothing written";

  // The countdown gone, the lines below it move up and what is left over is cleared.
  const auto out = screenLines(countdown(-1), "", true, 79);
  ASSERT_LT(out.size(), later.size());
  EXPECT_NE(redrawLines(later, out).find("\x1b[J"), std::string::npos);

  // Every line fits the width, a long caption wrapped at its words.
  TextView narrow = countdown(2);
  narrow.screen.caption += " And a caption long enough to wrap twice at least, in words.";
  const auto wrapped = screenLines(narrow, std::string(200, '7'), true, 30);
  for (const auto& l : wrapped) EXPECT_LE(l.text.size(), 30u) << l.text;
  EXPECT_NE(wrapped.back().text.find("7777"), std::string::npos) << "the end of what is typed shows";
  EXPECT_TRUE(screenLines(narrow, "", false, 79).back().text.find('>') == std::string::npos) << "no prompt";
}

TEST(TextView, PlainOutputSaysOnlyWhatIsNew) {
  TextView a = countdown(4);
  const auto all = changedLines(nullptr, a);
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0], "CORVANTILE");
  EXPECT_NE(std::find(all.begin(), all.end(), "  [2] Spikes"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "4 s left"), all.end());

  // The seconds ticking down are not news; a note, a pause and another screen are.
  EXPECT_TRUE(changedLines(&a, countdown(3)).empty());
  TextView b = countdown(3);
  b.note = "No button 7 here; choose 1 to 2.";
  b.paused = true;
  EXPECT_EQ(changedLines(&a, b), (std::vector<std::string>{"Paused: p to go on.", b.note}));
  TextView c;
  c.screen.caption = "FAIL";
  c.screen.buttons = {{"root/FAILTimed1_273/retry", "Retry"}};
  const auto next = changedLines(&b, c);
  EXPECT_EQ(next.front(), "FAIL");
  EXPECT_NE(std::find(next.begin(), next.end(), "  [1] Retry"), next.end());
  for (const auto& l : next) EXPECT_EQ(l.find('\x1b'), std::string::npos) << l;
}

TEST(TextView, NotesAndLinksGoWhenTheScreenChanges) {
  TextView v = countdown(4);
  v.note = "No button 7 here; choose 1 to 2.";
  v.links = {"https://example.org/"};
  v.update(countdown(3).screen);  // the same screen, a second later
  EXPECT_FALSE(v.note.empty());
  EXPECT_EQ(v.links.size(), 1u);
  TextScreen fail = countdown(-1).screen;
  fail.buttons = {{"root/FAILTimed1_273/retry", "Retry"}};
  v.update(fail);
  EXPECT_TRUE(v.note.empty());
  EXPECT_TRUE(v.links.empty());
  EXPECT_EQ(v.screen, fail);
}

}  // namespace
}  // namespace corv

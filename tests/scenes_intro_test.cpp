// Scenes, the intro and the briefing pages on the built-in content: every scene's hand-over,
// the vacuum scene's debug lines, the skip, the draws and hand-over of a watched intro, and the
// pages showing the drawn variants until the next new game.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/harness.h"

namespace corv {
namespace {

using Play = test::Run;  // inside a TEST, Run names testing::Test::Run
using test::onStage;

// Plays the built-in content through the harness and compares the trace, the clips on stage and
// the game state with written-out frames and labels. The tests reach the title first, then jump or
// tap to the place under test, clear the trace there and step play frame by frame, so that what
// the trace holds afterwards belongs to the step being checked. The intro tests follow three drawn
// numbers from the game state to the frames of three page clips; expectPages makes that last
// comparison for them and for the briefing test.
Frame at(const std::string& label) { return *test::builtIn().root().label(label); }

// Jumps of other clips and jumps to a bare frame number are left out, so a comparison with a
// one-label list still holds when such events lie in between.
std::vector<std::string> rootJumps(const Play& r) {
  std::vector<std::string> out;
  for (const auto& e : r.trace.of("jump"))
    if (e["clip"] == "root" && e["to"].is_string()) out.push_back(e["to"]);
  return out;
}

bool playing(Play& r, std::string_view sound) {
  for (const auto& p : r.stage().sounds())
    if (p.def->name == sound) return true;
  return false;
}

constexpr std::array<const char*, 3> kPages = {"Page1Content_131", "Page2Content_138", "Page3Content_142"};

// Each page stands still on the frame of its variant: 0, 1, 2 show frames 2, 6, 10.
void expectPages(Play& r, const std::array<double, 3>& picks) {
  // A missing page ends this helper only, not the calling test: ASSERT_NE returns from the
  // function it stands in.
  for (size_t i = 0; i < kPages.size(); ++i) {
    const Clip* page = onStage(r, kPages[i]);
    ASSERT_NE(page, nullptr) << kPages[i];
    // The picks are doubles holding whole numbers, so the cast loses nothing: pick 1 gives 2 + 4 *
    // 1 = 6.
    EXPECT_EQ(page->currentFrame(), Frame{2 + 4 * static_cast<int>(picks[i])}) << kPages[i];
    EXPECT_FALSE(page->isPlaying()) << kPages[i];
  }
}

TEST(SceneClips, EachHandsPlayToItsTargetOnItsJumpFrameWithoutStoppingSounds) {
  // jumpFrame counts on the scene clip's own timeline, not on the root's, which stands still
  // meanwhile.
  struct Case {
    const char* option;
    const char* cls;
    int jumpFrame;
    const char* target;
  } cases[] = {
      {"earpiece", "EarpiecePemrodLand_599", 294, "a1"},
      {"cannonball", "CannonballScene_169", 334, "path1start"},
      {"shand", "StickyHandScene_578", 136, "shandtrans"},
      {"chair", "ChairScene_234", 502, "boilerchoice"},
      {"rocketjump", "RocketJumpScene_356", 251, "5cbegin"},
      {"glider", "GliderScene_478", 822, "cfinal"},
      {"vacuum", "VaccuumScene_621", 631, "boardroomstart"},
      {"glue", "GlueScene_638", 459, "enginetrans"},
      {"robobuddy", "RoboBuddyScene_661", 328, "ramproomtrans"},
      {"bonemelt", "BoneMeltScene_682", 239, "records"},
      {"spook", "SpookScene_697", 514, "powervent"},
      {"forcegun", "ForceGunScene_751", 587, "acredits"},
      {"wait", "WaitScene_793", 221, "monitorroomstart"},
      {"compvent", "VentScene_821", 171, "b3trans"},
      {"paperizor", "PaperizorScene_874", 453, "rubytrans"},
      {"shrinkgrow", "ShrinkGrowScene_898", 993, "airwingtrans"},
      {"powerarmor", "PowerArmorScene_924", 1072, "ccc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    Play r;
    r.toTitle();
    r.jump(c.option);
    // The limit of 400 keeps a stretch that never stops from hanging the test; the checks on the
    // scene below then judge where play got to.
    for (int i = 0; i < 400 && r.root().isPlaying(); ++i) r.frames(1);
    const Clip* scene = onStage(r, c.cls);
    ASSERT_NE(scene, nullptr) << "the option's stretch stops under its scene";
    // Frame 1 is the base of the count below, so the scene must not have advanced while the root
    // came to its stop.
    EXPECT_EQ(scene->currentFrame(), Frame{1});
    const Frame held = r.root().currentFrame();
    r.trace.clear();
    int played = 0;
    // Leaving the held frame is the sign of the hand-over. The limit of 2000 lies well above the
    // longest scene here, which jumps on frame 1072.
    while (r.root().currentFrame() == held && played < 2000) {
      r.frames(1);
      ++played;
    }
    // The scene already stands on frame 1, so frame 294 is reached after 293 steps, and the jump
    // has to come within that last step.
    EXPECT_EQ(played, c.jumpFrame - 1) << "the hand-over comes on the scene's frame " << c.jumpFrame;
    EXPECT_EQ(rootJumps(r), std::vector<std::string>{c.target});
    EXPECT_EQ(r.trace.of("jump")[0]["play"], true);
    EXPECT_EQ(r.root().currentFrame(), at(c.target));
    // Looked up again by class, since the jump may have taken the clip that scene points to off
    // the stage.
    EXPECT_EQ(onStage(r, c.cls), nullptr);
    EXPECT_TRUE(r.trace.of("stopsounds").empty());
  }
}

TEST(SceneClips, TheVacuumSceneWritesCodelearnThenGoronokOnItsFrame40) {
  // lines is what the trace gets and devLog what the developer log gets: an absent key reads
  // "undefined" in the first and "is not set" in the second.
  struct Case {
    const char* name;
    RecordValues set;
    std::vector<std::string> lines, devLog;
  } cases[] = {
      {"quest not begun", {}, {"undefined", "undefined"}, {"codelearn is not set", "goronok is not set"}},
      {"code learned", {{"codelearn", 1}}, {"1", "undefined"}, {"codelearn is 1", "goronok is not set"}},
      {"door opened", {{"codelearn", 1}, {"goronok", 1}}, {"1", "1"}, {"codelearn is 1", "goronok is 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play r;
    r.toTitle();
    // Set after the title visit, because that visit loads or seeds the record.
    for (const auto& [k, v] : c.set) r.record().set(k, v);
    r.jump("vacuum");
    for (int i = 0; i < 100 && r.root().isPlaying(); ++i) r.frames(1);
    const Clip* scene = onStage(r, "VaccuumScene_621");
    ASSERT_NE(scene, nullptr);
    r.trace.clear();
    r.log.lines.clear();
    // From frame 1, 38 steps lead to frame 39, one short of the writing frame. The single step
    // after the check must then produce both lines, in order.
    r.frames(38);
    EXPECT_EQ(scene->currentFrame(), Frame{39});
    EXPECT_TRUE(r.trace.of("log").empty());
    r.frames(1);
    std::vector<std::string> lines;
    for (const auto& e : r.trace.of("log")) lines.push_back(e["text"]);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(r.log.lines, c.devLog);
  }
}

TEST(Intro, ASkipBeforeTheDrawsStopsSoundsThenLeavesForTheMainChoiceWithFirstVariants) {
  Play r;
  r.toTitle();
  r.tap("playbutton");
  r.untilTappable("skipbutton", 200);
  const Clip* intro = onStage(r, "Intro_120");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->currentFrame(), Frame{102}) << "the skip is offered from frame 102 on";
  EXPECT_TRUE(playing(r, "introMusic"));

  r.trace.clear();
  r.tap("skipbutton");
  // Guards the two indexed reads below, which pin the order of the events and not just their
  // presence.
  ASSERT_GE(r.trace.events.size(), 2u);
  EXPECT_EQ(r.trace.events[0]["event"], "stopsounds");
  EXPECT_EQ(r.trace.events[1]["event"], "jump");
  EXPECT_EQ(r.trace.events[1]["to"], "mainchoice");
  EXPECT_FALSE(playing(r, "introMusic"));
  EXPECT_EQ(onStage(r, "Intro_120"), nullptr);
  // The intro was left on frame 102, before its draws, so the picks still have the zeros of the
  // title visit.
  EXPECT_EQ(r.game().state.intro, (std::array<double, 3>{0, 0, 0}));
  expectPages(r, {0, 0, 0});

  // Longer than a whole intro, whose hand-over comes on frame 1288. The trace was not cleared
  // after the skip, so a late hand-over would show as a second jump.
  r.frames(1300);  // the intro's own hand-over never comes
  EXPECT_EQ(rootJumps(r), std::vector<std::string>{"mainchoice"});
  EXPECT_EQ(r.root().currentFrame(), at("mainchoice"));
}

TEST(Intro, TheSkipIsShownOnlyFromTheFrameItsHandlerComes) {
  Play r;
  r.toTitle();
  r.tap("playbutton");
  r.untilFrame(test::placeOf(r.session->content(), "Intro_120").value, 200);
  const Clip* intro = onStage(r, "Intro_120");
  ASSERT_NE(intro, nullptr);
  // A button drawn before it answers would invite taps that do nothing.
  while (intro->currentFrame() < Frame{102}) {
    ASSERT_FALSE(r.onScreen("skipbutton")) << "shown on the intro's frame " << intro->currentFrame().value;
    r.frames(1);
    // Fetched and asserted anew after each step, because the loop condition reads through the
    // pointer next.
    intro = onStage(r, "Intro_120");
    ASSERT_NE(intro, nullptr);
  }
  EXPECT_EQ(r.handlersOf("skipbutton"), std::vector<std::string>{"skipbuttonClicked"});
}

// The intro is the only user of random numbers, so a twin of the run's generator knows the draws.
// The seed is one whose two games draw different picks, and whose first and third picks differ
// so that drawing them out of order shows.
TEST(Intro, EachNewGameDrawsAnewAndAReturnToTheMainChoiceKeepsTheDraws) {
  uint64_t seed = 1;
  std::array<double, 3> first{}, second{};
  for (;; ++seed) {
    // The twin is read six times: the first three numbers belong to the first game, the next three
    // to the second. A number of 0.5 becomes floor(1.5) = 1.
    SeededRandom twin(seed);
    for (auto& v : first) v = std::floor(twin.next() * 3);
    for (auto& v : second) v = std::floor(twin.next() * 3);
    if (first != second && first[0] != first[2]) break;
  }
  Play r(test::builtIn(), "offline", seed);
  r.toTitle();

  // Both games are played in the same run, so its generator moves on from one to the next. Each
  // pass has to end at the title, where the next one taps the play button.
  for (const auto& picks : {first, second}) {
    r.tap("playbutton");
    r.trace.clear();
    for (int i = 0; i < 1400 && rootJumps(r).empty(); ++i) r.frames(1);
    ASSERT_EQ(rootJumps(r), std::vector<std::string>{"maincstart"});
    const Clip* intro = onStage(r, "Intro_120");
    ASSERT_NE(intro, nullptr);
    // The hand-over leaves the intro on the stage, five frames before its last.
    EXPECT_EQ(intro->currentFrame(), Frame{1288});
    EXPECT_EQ(r.game().state.intro, picks);
    EXPECT_TRUE(r.trace.of("stopsounds").empty());
    EXPECT_TRUE(playing(r, "introMusic")) << "the hand-over leaves the music playing";

    // Ten steps from 1288 would pass the end at 1293, so standing there shows that the clip stops
    // and does not start over.
    r.frames(10);  // the intro holds on its last frame while the story plays on
    EXPECT_EQ(intro->currentFrame(), Frame{1293});
    EXPECT_FALSE(intro->isPlaying());
    EXPECT_TRUE(r.root().isPlaying());
    r.untilLabel("mainchoice", 200);
    EXPECT_EQ(onStage(r, "Intro_120"), nullptr);
    expectPages(r, picks);

    // A fail screen's return to start shows the same pages; its menu button leads to a new game.
    r.jump("laser");
    r.untilTappable("returnstart", 100);
    r.tap("returnstart");
    EXPECT_EQ(r.game().state.intro, picks);
    expectPages(r, picks);
    // The return to start has left the fail screen, so it is entered a second time to try its
    // other button.
    r.jump("laser");
    r.untilTappable("menubutton", 100);
    r.tap("menubutton");
    r.untilTappable("playbutton", 100);
    // The title clears the picks, so the second pass cannot succeed on values left over from the
    // first.
    EXPECT_EQ(r.game().state.intro, (std::array<double, 3>{0, 0, 0}));
  }
}

TEST(BriefingPages, EachShowsTheVariantOfItsOwnPick) {
  // The three sets are rotations of one another: each page meets every variant once, and within a
  // set no two pages share a pick, so a page reading its neighbour's pick fails.
  for (const auto& picks : {std::array<double, 3>{0, 1, 2}, std::array<double, 3>{2, 0, 1}, std::array<double, 3>{1, 2, 0}}) {
    SCOPED_TRACE(::testing::PrintToString(picks));
    Play r;
    r.toTitle();
    // Written straight into the state, without an intro, and after the title visit, which would
    // set the picks back to 0.
    r.game().state.intro = picks;
    r.jump("mainchoice");
    expectPages(r, picks);
    // Checked again after 20 frames to tell pages that stand still from pages that merely pass the
    // right frame.
    r.frames(20);
    expectPages(r, picks);
  }
}

}  // namespace
}  // namespace corv

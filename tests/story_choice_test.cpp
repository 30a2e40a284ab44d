// The story's own frames on the built-in content: every choice screen's options, one click per
// visit, the timed windows left alone, the branch at 747, the end of the biggoron sequence, the
// monitor room's debug lines and the door-code screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "record/keys.h"
#include "story/labels.h"
#include "support/harness.h"

namespace corv {
namespace {

using Play = test::Run;  // inside a TEST, Run names testing::Test::Run
using test::onStage;
using test::stored;

// Drives the story's own frames on the built-in content: it jumps to a label, plays or taps, and
// reads the result from the trace, the record, the device's stored values and the root timeline.
// Tables in the code supply the choice screens and their options, while the frame numbers tested
// are written out here. The last two tests leave play aside and ask findFrames how labels and clip
// placements turn into the frames of screens and held clips.
Frame at(const std::string& label) { return *test::builtIn().root().label(label); }

// Jumps to a bare frame are kept as decimal text, so a test that sends play to a frame itself
// finds that jump in the list too.
std::vector<std::string> rootJumps(const Play& r) {
  std::vector<std::string> out;
  for (const auto& e : r.trace.of("jump"))
    if (e["clip"] == "root") out.push_back(e["to"].is_string() ? e["to"].get<std::string>() : std::to_string(e["to"].get<int>()));
  return out;
}

std::vector<std::string> logLines(const Play& r) {
  std::vector<std::string> out;
  for (const auto& e : r.trace.of("log")) out.push_back(e["text"]);
  return out;
}

// Options without a button are left out, as they cannot be tapped. The pointers lead into
// s.options, so the screen must outlive the result.
std::vector<const story::Option*> optionsOf(const story::ChoiceScreen& s) {
  std::vector<const story::Option*> out;
  for (const auto& o : s.options)
    if (!o.button.empty()) out.push_back(&o);
  return out;
}

// Compares the whole handler list, so a handler added a second time on a repeated arrival fails
// just as a missing one does.
void expectOffered(Play& r, const story::ChoiceScreen& s) {
  for (const auto* o : optionsOf(s))
    EXPECT_EQ(r.handlersOf(std::string(o->button)), std::vector<std::string>{std::string(o->handler)}) << o->button;
}

// Every screen: arriving offers each option once (arriving twice adds nothing), two quick taps
// on two options jump once, and arriving again offers the options anew.
TEST(ChoiceScreens, OneClickPerVisitOnEveryScreen) {
  for (const auto& s : story::kChoiceScreens) {
    SCOPED_TRACE(std::string(s.entry));
    Play r;
    r.toTitle();
    r.jump(std::string(s.entry));
    // The second arrival is intended: it would double the handlers if a visit added them without
    // regard to those already there.
    r.jump(std::string(s.entry));
    EXPECT_EQ(r.root().currentFrame(), at(std::string(s.entry)));  // the screen stands on its entry label
    EXPECT_EQ(r.root().isPlaying(), s.timed()) << "only the timed screens play on";
    expectOffered(r, s);

    const auto options = optionsOf(s);
    // Both paths are taken before the taps, since the first jump may remove the buttons. This
    // needs at least two options with a button on every screen.
    const std::string first = r.pathOf(std::string(options[0]->button));
    const std::string second = r.pathOf(std::string(options[1]->button));
    r.trace.clear();
    // Both taps go into one delivery with no frame between them, so the second arrives before play
    // could move on by itself.
    r.stage().deliver([&] {
      r.stage().tap(first);
      r.stage().tap(second);
    });
    EXPECT_EQ(rootJumps(r), std::vector<std::string>{std::string(options[0]->label)});
    EXPECT_EQ(r.root().currentFrame(), at(std::string(options[0]->label)));

    r.jump(std::string(s.entry));
    expectOffered(r, s);
    // Clears the jump that brought play back, so that only the tap's own jump is compared. Taking
    // the second option here shows that it failed to jump before because of the first tap, not
    // because it does nothing.
    r.trace.clear();
    r.tap(std::string(options[1]->button));
    EXPECT_EQ(rootJumps(r), std::vector<std::string>{std::string(options[1]->label)});
  }
}

TEST(ChoiceScreens, ATimedScreenLeftAloneStopsOnItsTimedOutFailScreen) {
  // window is the number of steps from the entry frame to the stop: 414 + 87 = 501 for the boiler
  // choice.
  struct Case {
    const char* entry;
    int frame, window;
    const char* timedOut;
    const char* button;
    const char* handler;
  } cases[] = {
      {"boilerchoice", 414, 87, "FAILTimed1_273", "spikes", "spikesClicked"},
      {"hallwayrun", 1298, 66, "FAILTimed2_311", "warp", "warpClicked"},
      {"records", 3430, 185, "FAILRecordsTimed_690", "spook", "spookClicked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Play r;
    r.toTitle();
    r.jump(c.entry);
    ASSERT_EQ(r.root().currentFrame(), Frame{c.frame});
    int played = 0;
    // The limit of 1000 ends the loop if a screen never stops; the count below then differs from
    // the window.
    while (r.root().isPlaying() && played < 1000) {
      r.frames(1);
      ++played;
      // The options still work on the last frame of the window.
      if (played == c.window - 1) {
        // After 86 of 87 steps the boiler choice stands on frame 500, one before the fail screen.
        EXPECT_EQ(r.handlersOf(c.button), std::vector<std::string>{c.handler});
      }
    }
    EXPECT_EQ(played, c.window);
    // The stop has to be the frame right after the window: 1298 + 66 = 1364 and 3430 + 185 = 3615.
    EXPECT_EQ(r.root().currentFrame(), Frame{c.frame + c.window});
    EXPECT_NE(onStage(r, c.timedOut), nullptr);
    EXPECT_FALSE(r.onScreen(c.button)) << "the options are gone over the timed-out fail screen";
  }
}

TEST(StoryBranch, Frame747SendsPlayByGoronok) {
  // An empty goronok leaves the key out of the record, which must lead the same way as a stored 0.
  struct Case {
    const char* name;
    std::optional<double> goronok;
    const char* target;
  } cases[] = {{"absent", std::nullopt, "hallwayrun"}, {"0", 0, "hallwayrun"}, {"1", 1, "biggoron"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play r;
    r.toTitle();
    // Has to follow the title visit, which loads or seeds the record, and come before the jump
    // whose stretch reads it.
    if (c.goronok) r.record().set("goronok", *c.goronok);
    r.jump("eject");
    r.trace.clear();
    // Stops at the first jump, so later jumps of the story do not enter the comparison.
    for (int i = 0; i < 100 && rootJumps(r).empty(); ++i) r.frames(1);
    EXPECT_EQ(rootJumps(r), std::vector<std::string>{c.target});
    EXPECT_EQ(r.root().currentFrame(), at(c.target));
    EXPECT_EQ(r.trace.of("jump")[0]["play"], true);
  }
}

TEST(StoryBranch, TheBiggoronEndAwardsOnceAndItsButtonsAlwaysWork) {
  Play r;
  r.toTitle();
  // With goronok at 1 the stretch from eject branches to the biggoron sequence; without it play
  // would go to hallwayrun and not reach the end frame.
  r.record().set("goronok", 1);
  r.jump("eject");
  r.untilFrame(story::kBiggoronEnd, 500);
  EXPECT_FALSE(r.root().isPlaying());
  EXPECT_EQ(r.record().get("biggoronach"), 1);
  // Read from the device as well as from memory: the award must have been stored by the time play
  // stops here.
  EXPECT_EQ(stored(r, "biggoronach"), 1);
  // Fatal on a wrong count, since the next line reads the first entry.
  ASSERT_EQ(r.trace.of("banner").size(), 1u);
  EXPECT_EQ(r.trace.of("banner")[0]["label"], "biggoron");
  // The banner's "biggoron" is the banner's own segment: the story stays where it is.
  EXPECT_EQ(r.root().child("ach")->currentFrame(), *r.stage().content().find("MedalBanner")->label("biggoron"));
  // The banner's segment has the same name as a label of the story, so a jump sent to the wrong
  // timeline would show here.
  EXPECT_EQ(r.root().currentFrame(), Frame{story::kBiggoronEnd});
  // The award leaves the branching key as it was and writes nothing under the similar name
  // biggoronok.
  EXPECT_EQ(r.record().get("goronok"), 1);
  EXPECT_FALSE(r.record().has("biggoronok"));

  struct Way {
    const char* button;
    const char* handler;
    const char* target;
  } ways[] = {{"retry", "retryClicked", "hallwayrun"},
              {"returnstart", "returnstartClicked", "mainchoice"},
              {"menu", "menuClicked", "title"}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.button);
    r.trace.clear();
    // Entering the frame again runs its script again, now with the award already in the record.
    // That is the case in which the buttons must work with no new banner and no store.
    r.stage().deliver([&] { r.root().gotoAndPlay(Frame{story::kBiggoronEnd}); });
    EXPECT_EQ(r.handlersOf(w.button), std::vector<std::string>{w.handler});
    r.tap(w.button);
    // The first entry is the test's own jump to the end frame, as text; the second is the
    // button's.
    EXPECT_EQ(rootJumps(r), (std::vector<std::string>{std::to_string(story::kBiggoronEnd), w.target}));
    EXPECT_TRUE(r.trace.of("store").empty());
    EXPECT_TRUE(r.trace.of("banner").empty());
  }
}

TEST(StoryFrames, TheMonitorRoomWritesGoronkeyThenPolicefree) {
  struct Case {
    const char* name;
    // The values matter as well as their presence: policefree at 0 must read "0" and not count as
    // unset.
    RecordValues set;
    std::vector<std::string> lines, devLog;
  } cases[] = {
      {"neither written", {}, {"undefined", "undefined"}, {"goronkey is not set", "policefree is not set"}},
      {"both written", {{"goronkey", 1}, {"policefree", 0}}, {"1", "0"}, {"goronkey is 1", "policefree is 0"}},
      {"only policefree", {{"policefree", 1}}, {"undefined", "1"}, {"goronkey is not set", "policefree is 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play r;
    r.toTitle();
    for (const auto& [k, v] : c.set) r.record().set(k, v);
    // Cleared before the jump and not after it, because arriving on the frame is what writes the
    // lines.
    r.trace.clear();
    r.log.lines.clear();
    r.jump("monitorroom");
    EXPECT_EQ(logLines(r), c.lines);
    EXPECT_EQ(r.log.lines, c.devLog);
    EXPECT_FALSE(r.root().isPlaying());
    EXPECT_EQ(r.handlersOf("compvent"), std::vector<std::string>{"compventClicked"});
  }
}

TEST(StoryFrames, TheDoorCodeScreenShowsTheCodeAndLearnsItInMemoryOnly) {
  Play r;
  r.toTitle();
  r.jump("cccpassword");
  r.untilFrame(story::kDoorCodeScreen, 50);
  EXPECT_FALSE(r.root().isPlaying());
  // Read from the scene's data in the content, so the test holds whatever the code is. A missing
  // entry makes at() throw.
  const std::string code = r.stage().content().find("CodeEnterScene_642")->data.at("code");
  ASSERT_NE(r.root().text("doorcode"), nullptr);
  EXPECT_EQ(r.root().text("doorcode")->text, code);

  r.trace.clear();
  r.tap("secretback");
  EXPECT_EQ(r.record().get("codelearn"), 1);
  // An empty optional means the device has no such key yet, while the record in memory already
  // says 1.
  EXPECT_EQ(stored(r, "codelearn"), std::nullopt);
  EXPECT_TRUE(r.trace.of("store").empty());
  EXPECT_EQ(rootJumps(r), std::vector<std::string>{"bfinal"});

  // The next store takes it to the device.
  r.tap("lasercut");
  // The fail that follows lasercut stores the record, and codelearn goes along with the rest
  // although that button did not set it.
  r.untilTappable("retry", 200);
  EXPECT_EQ(stored(r, "codelearn"), 1);
}

// The story's frames come from the content: a screen stands on its entry label, a held frame is
// the last frame its clip is placed on. The frames here are written out from the story.
TEST(StoryFrames, ScreensStandOnTheirEntryLabelsAndHeldFramesWhereTheirClipsArePlaced) {
  const story::StoryFrames f = story::findFrames(test::builtIn().root());
  struct At {
    const char* name;
    int frame;
  };
  // Screens are found by their entry label: boilerchoice at 414 is the same frame the timed test
  // starts from.
  for (const At& c : {At{"mainchoice", 203}, At{"boilerchoice", 414}, At{"records", 3430}, At{"bfinal", 4724}})
    EXPECT_EQ(f.screen(c.name), c.frame) << c.name;
  // FAILTimed1_273 at 501 agrees with the timed test too: entry 414 plus a window of 87.
  for (const At& c : {At{"CannonballScene_169", 213}, At{"FAILTimed1_273", 501}, At{"FAILAcid_620", 2568},
                      At{"MEPowerScene_699", 3643}, At{"PrototypeScene_980", 4756}})
    EXPECT_EQ(f.heldOf(c.name), c.frame) << c.name;
  // 0 is the answer for a name that is no screen, even when a label of that name exists, as it
  // does for acid.
  EXPECT_EQ(f.screen("acid"), 0) << "an option is no screen";
  const auto held = f.heldFrames();
  EXPECT_EQ(held.size(), story::kHeldClips.size()) << "each held clip on a frame of its own";
  EXPECT_TRUE(std::is_sorted(held.begin(), held.end()));
  EXPECT_TRUE(f.isHeld(2568));
  // The frame next to a held one, so a check that accepted a whole stretch would fail.
  EXPECT_FALSE(f.isHeld(2567));
}

TEST(StoryFrames, AMovedLabelOrPlacementMovesItsFrame) {
  // The edited content is only loaded, not passed to checkStory, which would report a held clip
  // placed on several frames or a held frame with two clips.
  auto loaded = loadContentTexts(test::builtInWithStory([](nlohmann::ordered_json& st) {
                                   // Both edits go into one load. Only the start of the acid
                                   // clip's placement moves, to 2566; its end stays at 2568, and
                                   // that is the frame expected below.
                                   st["labels"]["vault"] = 4550;
                                   for (auto& kid : st["children"])
                                     if (kid["class"] == "FAILAcid_620") kid["from"] = 2566;
                                   // A second placement does not move it: the first one counts.
                                   st["children"].push_back({{"class", "FAILAcid_620"}, {"from", 2557}, {"to", 2557}});
                                 }),
                                 "content");
  ASSERT_TRUE(loaded.content);
  const story::StoryFrames f = story::findFrames(loaded.content->root());
  EXPECT_EQ(f.screen("vault"), 4550);
  EXPECT_EQ(f.heldOf("FAILAcid_620"), 2568) << "the last frame it stands on, where play holds";
}

}  // namespace
}  // namespace corv

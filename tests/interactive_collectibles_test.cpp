// The prison branch: the key, the leap's choice of way in, the alternative prison freeing the
// police once, the prison pictures, the flash drive offered only between freeing the police and
// taking it, and its button. None of these flag writes stores the record.
#include <optional>

#include "interactive_support.h"
#include "record/keys.h"

namespace corv {
namespace {

// Follows the prison branch by setting flags in the record, showing a story frame and checking
// which clip frame, button or story jump results. start prepares the record and empties the trace,
// showHeld brings up the screen, and storyJump reports where the root went next. Flags have to be
// set before the screen that depends on them is shown. Several tests end by checking that the
// trace holds no store, so the flags changed in memory only.
constexpr int kMonitorRoom = 4099;
constexpr int kLeap = 4321;
constexpr int kPrisonB = 4468;
constexpr int kHackFail = 4485;
constexpr int kPowerGloveFail = 4500;
constexpr int kBFinal = 4724;
constexpr int kElsewhere = 4129;  // a frame with nothing of the quest on it

using Flag = std::optional<double>;

// An empty value means the flag was never written, which the cases try separately from 0. Brace
// lists go by position, so {1, 1, nullopt} is key taken, police free, drive untouched.
struct Flags {
  Flag goronkey, policefree, flashdrive;
};

// Writes just the flags that have a value, then drops the events of reaching the title, so later
// checks see only what the test causes.
void start(test::Run& run, const Flags& f) {
  run.toTitle();
  if (f.goronkey) run.record().set("goronkey", *f.goronkey);
  if (f.policefree) run.record().set("policefree", *f.policefree);
  if (f.flashdrive) run.record().set("flashdrive", *f.flashdrive);
  run.trace.clear();
}

// Gives the first root jump to a named label and passes over jumps to frame numbers. It looks
// before it steps, so a max of 0 sees only what the trace already holds. Old jumps are found too,
// which is why callers clear the trace first. Returns an empty string when no jump comes.
std::string storyJump(test::Run& run, int max) {
  for (int i = 0; i <= max; ++i) {
    for (const auto& e : run.trace.of("jump"))
      if (e["clip"] == "root" && e["to"].is_string()) return e["to"];
    run.frames(1);
  }
  return "";
}

// Reads the stored record, not the one in memory; having no stored record counts as not having the
// key.
bool storedHas(test::Run& run, const char* key) {
  auto v = run.store->readStored(std::string(kRecordName));
  return v && v->contains(key);
}

TEST(PrisonKey, IsOfferedUntilTakenAndThenShownTaken) {
  test::Run run;
  start(run, {});
  test::showHeld(run, kMonitorRoom);
  run.untilTappable("keyy", 5);
  run.tap("keyy");
  EXPECT_TRUE(run.record().is("goronkey", 1));
  const Clip* key = test::untilHeld(run, "BGS_Keymain_798", 100);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->currentFrame().value, 22);
  // Leaving for a frame without the quest forces the room to be shown anew.
  test::showHeld(run, kElsewhere);
  test::showHeld(run, kMonitorRoom);
  run.frames(2);
  // After two frames the clip already stands on 22, the frame it took the whole taking to reach
  // before.
  EXPECT_EQ(test::frameOf(run, "BGS_Keymain_798"), 22);
  EXPECT_FALSE(run.onScreen("keyy"));
  EXPECT_TRUE(run.trace.of("store").empty());
}

TEST(Leap, TakesTheSideDoorOnlyWithTheKeyWhileThePoliceAreLockedUp) {
  struct Case {
    Flags flags;
    const char* way;
  };
  // The side door needs goronkey at 1 and policefree at anything but 1; a flag at 0 acts like one
  // never written.
  const Case cases[] = {
      {{}, "bprisontrans"},
      {{1, std::nullopt, std::nullopt}, "bprisonalt"},
      {{1, 0, std::nullopt}, "bprisonalt"},
      {{1, 1, std::nullopt}, "bprisontrans"},
      {{0, std::nullopt, std::nullopt}, "bprisontrans"},
      {{std::nullopt, 1, std::nullopt}, "bprisontrans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    test::Run run;
    start(run, c.flags);
    test::showHeld(run, kLeap);
    // Drops jumps made while bringing up the leap, which would otherwise be returned first.
    run.trace.clear();
    EXPECT_EQ(storyJump(run, 400), c.way);
  }
}

TEST(AlternativePrison, FreesThePoliceOnceAndJoinsTheStoryAtTheTransition) {
  test::Run run;
  start(run, {1, std::nullopt, std::nullopt});
  test::showHeld(run, kLeap);
  run.trace.clear();
  ASSERT_EQ(storyJump(run, 400), "bprisonalt");
  // Without this the next call would find "bprisonalt" again.
  run.trace.clear();
  EXPECT_EQ(storyJump(run, 400), "bprisontrans");
  EXPECT_TRUE(run.record().is("policefree", 1));
  EXPECT_TRUE(run.trace.of("store").empty());
  EXPECT_FALSE(storedHas(run, "policefree"));
  // The next leap goes straight to the transition: the side door plays once per record.
  test::showHeld(run, kLeap);
  run.trace.clear();
  EXPECT_EQ(storyJump(run, 400), "bprisontrans");
}

TEST(PrisonPictures, ShowWhetherThePoliceAreFree) {
  struct Picture {
    int storyFrame;
    const char* cls;
    int lockedUp, freed;  // the frame each state holds on
  };
  const Picture pictures[] = {
      {kPrisonB, "DavePrisonB_856", 1, 2},
      {kHackFail, "DavePrisonHack_866", 56, 57},
      {kPowerGloveFail, "DavePrisonPGlove_872", 56, 57},
  };
  // Never written, 0 and 1. An empty flag differs from Flag{1}, so the first two both expect the
  // locked-up frame, 56 on the hack screen, and only the last expects 57.
  for (const Flag policefree : {Flag{}, Flag{0}, Flag{1}}) {
    for (const auto& p : pictures) {
      SCOPED_TRACE(testing::Message() << p.cls << ", policefree " << (policefree ? *policefree : -1));
      test::Run run;
      start(run, {std::nullopt, policefree, std::nullopt});
      test::showHeld(run, p.storyFrame);
      const Clip* c = test::untilHeld(run, p.cls, 100);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->currentFrame().value, policefree == Flag{1} ? p.freed : p.lockedUp);
    }
  }
}

TEST(FlashDrive, IsOfferedFromFreeingThePoliceUntilItIsTaken) {
  struct Case {
    Flags flags;
    bool offered;
  };
  // Offered when policefree is 1 and flashdrive is not 1; a drive flag of 0 still offers it.
  const Case cases[] = {
      {{}, false},
      {{1, std::nullopt, std::nullopt}, false},
      {{1, 1, std::nullopt}, true},
      {{1, 1, 0}, true},
      {{1, 1, 1}, false},
      {{std::nullopt, std::nullopt, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "offered " << c.offered);
    test::Run run;
    start(run, c.flags);
    test::showHeld(run, kPrisonB);
    run.frames(2);
    // The holder stands on frame 2 while it offers the drive and on 1 otherwise, and the button's
    // handlers must agree.
    EXPECT_EQ(test::frameOf(run, "asd_880"), c.offered ? 2 : 1);
    EXPECT_EQ(!run.handlersOf("fd").empty(), c.offered);
  }
}

TEST(FlashDrive, TakenOnceThenTheHolderOffersNothing) {
  test::Run run;
  start(run, {1, 1, std::nullopt});
  test::showHeld(run, kPrisonB);
  run.untilTappable("fd", 5);
  run.tap("fd");
  EXPECT_TRUE(run.record().is("flashdrive", 1));
  const Clip* drive = test::untilHeld(run, "BGS_Flashdrive_882", 100);
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->currentFrame().value, 28);
  test::showHeld(run, kElsewhere);
  test::showHeld(run, kPrisonB);
  run.frames(2);
  // The holder is back on its empty frame, whereas the key in the monitor room stays on its taken
  // one.
  EXPECT_EQ(test::frameOf(run, "asd_880"), 1);
  EXPECT_FALSE(run.onScreen("fd"));
  EXPECT_TRUE(run.trace.of("store").empty());
}

TEST(DriveButton, WorksOnEveryShowingOnceTheDriveIsTaken) {
  {
    // A fresh record first: the button must be absent. The block ends this Run before the next
    // begins.
    test::Run run;
    start(run, {});
    test::showHeld(run, kBFinal);
    run.frames(2);
    EXPECT_FALSE(run.onScreen("fdb"));
  }
  test::Run run;
  start(run, {1, 1, 1});
  // Shown twice, to prove that using the button does not use it up.
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(testing::Message() << "showing " << showing);
    test::showHeld(run, kElsewhere);
    test::showHeld(run, kBFinal);
    run.untilTappable("fdb", 5);
    run.trace.clear();
    run.tap("fdb");
    // With a max of 0 the jump must be in the trace as soon as the tap returns.
    EXPECT_EQ(storyJump(run, 0), "cccpassword");
  }
}

TEST(DaveFall, SetsItsFlagWithoutStoring) {
  test::Run run;
  start(run, {});
  // Enters by label and then waits for the fall to come to rest on frame 39, by which time the
  // flag must be set.
  run.jump("paperizor");
  const Clip* fall = test::untilHeld(run, "BGS_DaveFall_881", 400);
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->currentFrame().value, 39);
  EXPECT_TRUE(run.record().is("davefall", 1));
  EXPECT_TRUE(run.trace.of("store").empty());
}

}  // namespace
}  // namespace corv

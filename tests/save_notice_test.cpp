// The host's one-time notice that progress cannot be saved: shown in the display list as a band
// of the top layer when the record's device first refuses, for a few seconds, and never again in
// the session; play and its trace go on as they would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "support/harness.h"

namespace corv {
namespace {

// The notice bands on screen now, and whether any covers a button or caption of the stage.
struct Shown {
  int notices = 0;
  bool coversSomething = false;
};
Shown shown(test::Run& r) {
  Shown s;
  const DisplayList dl = r.session->display();
  for (const auto& it : dl.items) {
    if (it.kind != DisplayItem::Kind::Band || r.session->pathOf(it) != "notice") continue;
    ++s.notices;
    EXPECT_EQ(dl.line(it, 0).substr(0, 8), "Progress");
    for (const auto& other : dl.items)
      if (&other != &it && (other.kind == DisplayItem::Kind::Button || other.kind == DisplayItem::Kind::Band) &&
          other.rect.x < it.rect.x + it.rect.w && it.rect.x < other.rect.x + other.rect.w &&
          other.rect.y < it.rect.y + it.rect.h && it.rect.y < other.rect.y + other.rect.h)
        s.coversSomething = true;
  }
  return s;
}

void toFirstFail(test::Run& r) {
  r.toTitle();
  for (const char* b : {"playbutton", "skipbutton", "cannonball", "chair", "eject", "beans", "rocketjump", "dirk", "fight"}) {
    r.untilTappable(b);
    r.tap(b);
  }
  r.untilTappable("retry");
}

TEST(SaveNotice, AFailedStoreIsToldOnceForAFewSecondsAndPlayGoesOn) {
  FailingStore store;
  store.failAll(true);
  test::Run r(store);
  test::Run plain;
  toFirstFail(plain);
  toFirstFail(r);
  ASSERT_EQ(r.session->notice(), Session::kCannotSave);
  const Shown s = shown(r);
  EXPECT_EQ(s.notices, 1);
  EXPECT_FALSE(s.coversSomething) << "placed where no button or caption is";
  // The same play, apart from what the stores answered.
  auto played = [](test::Run& run) {
    auto events = run.trace.events;
    for (auto& e : events) e.erase("ok");
    return events;
  };
  EXPECT_EQ(played(r), played(plain)) << "the notice changes nothing of play";

  r.frames(Session::kNoticeSeconds * r.session->content().frameRate);
  EXPECT_TRUE(r.session->notice().empty());
  EXPECT_EQ(shown(r).notices, 0);
  // Another failure in the same session says nothing more.
  for (const char* b : {"retry", "yoyo", "bash"}) {
    r.untilTappable(b);
    r.tap(b);
  }
  r.untilTappable("retry");
  EXPECT_EQ(store.writes(), 2);
  EXPECT_EQ(shown(r).notices, 0);
}

TEST(SaveNotice, NotShownWhileStoresGetThrough) {
  test::Run r;
  toFirstFail(r);
  EXPECT_TRUE(r.session->notice().empty());
  EXPECT_EQ(shown(r).notices, 0);
}

// A save directory the game may not write: known when the record is opened at the title.
TEST(SaveNotice, AReadOnlySaveDirectoryIsToldAtTheTitle) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  const auto dir = std::filesystem::temp_directory_path() / ("corv-notice-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    auto seed = makeSqliteStore(dir.string());
    Record& rec = seed->open("Corvantile");
    rec.set("totalfails", 3);
    ASSERT_TRUE(seed->store(rec));
  }
  chmod(dir.c_str(), 0555);
  {
    auto store = makeSqliteStore(dir.string());
    test::Run r(*store);
    r.toTitle();
    EXPECT_EQ(r.session->notice(), Session::kCannotSave);
    EXPECT_EQ(r.record().get("totalfails"), 3) << "plays on the stored progress";
  }
  chmod(dir.c_str(), 0755);
  std::filesystem::remove_all(dir);
}

// A save directory that cannot be made (a file stands where it would go): the same, even for root.
TEST(SaveNotice, ASaveDirectoryThatCannotBeMadeIsToldAtTheTitle) {
  const auto file = std::filesystem::temp_directory_path() / ("corv-notice-file-" + std::to_string(getpid()));
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
  {
    auto store = makeSqliteStore((file / "save").string());
    test::Run r(*store);
    r.toTitle();
    EXPECT_EQ(r.session->notice(), Session::kCannotSave);
  }
  std::filesystem::remove(file);
}

// A second game on one save directory plays on the stored record and stores nothing.
TEST(SaveNotice, ASecondGameOnOneSaveDirectoryIsToldAtTheTitle) {
  const auto dir = std::filesystem::temp_directory_path() / ("corv-notice-two-" + std::to_string(getpid()));
  {
    auto first = makeSqliteStore(dir.string()), second = makeSqliteStore(dir.string());
    test::Run one(*first), two(*second);
    one.toTitle();
    two.toTitle();
    EXPECT_TRUE(one.session->notice().empty());
    EXPECT_EQ(two.session->notice(), Session::kCannotSave);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corv

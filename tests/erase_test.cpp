// The data erase on the title: No closes at once and changes nothing; Yes writes 0 under the
// keys of the erase list and nothing else, stores nothing itself, and plays its notice back to
// the closed control. The device catches up with the next store or when the application ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game.h"
#include "record/award.h"
#include "record/keys.h"
#include "support/harness.h"

namespace corv::test {
namespace {

using Play = corv::test::Run;

const std::string kName(kRecordName);

// A device record with progress everywhere: every key of the erase list set, and some keys the
// erase must leave alone.
RecordValues playedRecord() {
  RecordValues v;
  double n = 1;
  for (auto k : kSeededKeys) v[std::string(k)] = 1;
  v["totalfails"] = 140;
  v["uniquefails"] = 60;
  for (auto k : kErasedStoryFlags) v[std::string(k)] = n++;
  v["davefall"] = 1;
  v["biggoronok"] = 0;
  v["laserfail"] = 0;  // already 0: written again all the same
  return v;
}

Clip& control(Play& run) { return *run.root().child("deletebutton"); }

void openConfirmation(Play& run) {
  run.tap("deletemain");
  run.untilTappable("deleteyes", 60);
  EXPECT_EQ(control(run).currentFrame().value, 28);
  EXPECT_FALSE(control(run).isPlaying());
}

TEST(DataErase, NoClosesAtOnceAndChangesNothing) {
  Play run;
  run.ownStore.put(kName, playedRecord());
  run.toTitle();
  const RecordValues before = run.record().values();
  openConfirmation(run);
  run.trace.clear();
  run.tap("deleteno");
  EXPECT_EQ(control(run).currentFrame().value, 1);
  EXPECT_FALSE(control(run).isPlaying());
  EXPECT_FALSE(run.onScreen("deleteyes"));
  EXPECT_EQ(run.handlersOf("deletemain"), std::vector<std::string>{"deletemainbuttonClicked"});
  EXPECT_EQ(run.record().values(), before);
  EXPECT_TRUE(run.trace.of("store").empty());
  // Closed and open again any number of times.
  openConfirmation(run);
  run.tap("deleteno");
  EXPECT_EQ(control(run).currentFrame().value, 1);
}

TEST(DataErase, YesZeroesTheEraseListOnlyAndStoresNothing) {
  Play run;
  const RecordValues device = playedRecord();
  run.ownStore.put(kName, device);
  run.toTitle();
  openConfirmation(run);
  run.trace.clear();
  run.tap("deleteyes");

  const Record& r = run.record();
  for (auto k : kSeededKeys) EXPECT_TRUE(r.is(k, 0)) << k;
  for (auto k : kErasedStoryFlags) EXPECT_TRUE(r.is(k, 0)) << k;
  EXPECT_EQ(r.get("davefall"), 1.0);
  EXPECT_EQ(r.get("biggoronok"), 0.0);
  EXPECT_EQ(r.values().size(), device.size()) << "no key added";
  // The game's own fields are not the erase's business.
  EXPECT_EQ(run.game().state.copies[0], 140.0);

  EXPECT_TRUE(run.trace.of("store").empty());
  EXPECT_EQ(run.store->readStored(kName), device) << "the device keeps the old values until the next store";
  ASSERT_EQ(run.trace.of("jump").size(), 1u);
  EXPECT_EQ(run.trace.of("jump")[0]["to"], "deleted");
  EXPECT_EQ(run.trace.of("jump")[0]["clip"], "root/deletebutton");
}

// On a fresh record the story flags are absent: the erase writes them as 0 all the same, and
// the notice plays at every erase, back to the closed control each time.
TEST(DataErase, EveryYesWritesAndPlaysTheNoticeBackToClosed) {
  Play run;
  run.toTitle();
  for (int erase = 1; erase <= 2; ++erase) {
    SCOPED_TRACE(erase);
    openConfirmation(run);
    run.trace.clear();
    run.tap("deleteyes");
    for (auto k : kErasedStoryFlags) EXPECT_TRUE(run.record().is(k, 0)) << k;
    EXPECT_FALSE(run.record().has("davefall"));
    EXPECT_EQ(control(run).currentFrame().value, 29);
    EXPECT_TRUE(control(run).isPlaying());
    EXPECT_FALSE(run.onScreen("deletemain"));
    run.untilTappable("deletemain", 30);
    EXPECT_EQ(control(run).currentFrame().value, 1);
    EXPECT_FALSE(control(run).isPlaying());
    run.frames(10);
    EXPECT_EQ(control(run).currentFrame().value, 1) << "holds closed";
  }
}

// Everything read from the record starts over: the medals screen shows zeros and no medal, and
// the next fail screen counts 1 and 1 and stores the erase together with its own change.
TEST(DataErase, AfterAnEraseTheMedalsScreenIsEmptyAndFailuresCountAfresh) {
  Play run;
  run.ownStore.put(kName, playedRecord());
  run.toTitle();
  openConfirmation(run);
  run.tap("deleteyes");

  run.tap("medalsbutton");
  run.untilTappable("rightarrow", 200);
  const Clip* screen = nullptr;
  auto look = [&] {
    int earned = 0;
    run.stage().forEachClip([&](const Clip& c, const std::string&, int) {
      if (c.className() == "MedalsScreen_85") screen = &c;
      for (const MedalRow& m : kMedals) earned += c.className() == m.icon && c.currentFrame().value != 1;
    });
    return earned;
  };
  run.frames(3);
  EXPECT_EQ(look(), 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->text("total")->text, "0");
  EXPECT_EQ(screen->text("unique")->text, "0");
  run.tap("rightarrow");
  run.frames(3);
  EXPECT_EQ(look(), 0);
  run.tap("returnmenu");
  run.untilTappable("playbutton", 100);

  run.trace.clear();
  run.jump("acid");
  run.untilTappable("retry", 400);
  const Record& r = run.record();
  EXPECT_EQ(r.get("totalfails"), 1.0);
  EXPECT_EQ(r.get("uniquefails"), 1.0);
  ASSERT_EQ(run.trace.of("store").size(), 1u);
  const RecordValues stored = *run.store->readStored(kName);
  EXPECT_EQ(stored.at("totalfails"), 1.0);
  EXPECT_EQ(stored.at("uniquefails"), 1.0);
  EXPECT_EQ(stored.at("acidfail"), 1.0);
  EXPECT_EQ(stored.at("gapiach"), 0.0) << "the erase reached the device with the fail screen's store";
  EXPECT_EQ(stored.at("goronkey"), 0.0);
  EXPECT_EQ(stored.at("davefall"), 1.0);
}

std::string slurp(const std::string& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last "state" event of a headless run.
nlohmann::json lastState(const std::string& trace) {
  std::istringstream in(trace);
  nlohmann::json last;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j["event"] == "state") last = j;
  }
  return last;
}

// The headless player on a real database: quitting right after an erase leaves the erase on the
// device, since the storage layer writes what is pending when the application ends.
TEST(DataErase, QuittingRightAfterAnEraseKeepsItOnTheDevice) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "erase-quit";
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    auto store = makeSqliteStore(dir.string());
    Record& r = store->open(kName);
    for (const auto& [k, v] : playedRecord()) r.set(k, v);
    ASSERT_TRUE(store->store(r));
  }
  const std::string script = (dir / "erase.txt").string(), out = (dir / "erase.jsonl").string();
  std::ofstream(script) << "until-tappable deletemain\n"
                           "tap deletemain\n"
                           "until-tappable deleteyes 60\n"
                           "tap deleteyes\n"
                           "state\n";
  const std::string cmd =
      std::string(CORVANTILE_RUN) + " --seed 1 --save-dir " + dir.string() + " " + script + " > " + out;
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << slurp(out);

  const auto state = lastState(slurp(out));
  ASSERT_TRUE(state.is_object()) << slurp(out);
  EXPECT_EQ(state["record"]["totalfails"], 0);
  EXPECT_EQ(state["stored"]["totalfails"], 140) << "right after Yes the device still holds the old values";
  EXPECT_EQ(state["stored"]["gapiach"], 1);
  EXPECT_EQ(slurp(out).find("\"event\":\"store\""), std::string::npos);

  auto store = makeSqliteStore(dir.string());
  const auto after = store->readStored(kName);
  ASSERT_TRUE(after);
  for (auto k : kSeededKeys) EXPECT_EQ(after->at(std::string(k)), 0.0) << k;
  for (auto k : kErasedStoryFlags) EXPECT_EQ(after->at(std::string(k)), 0.0) << k;
  EXPECT_EQ(after->at("davefall"), 1.0);
}

}  // namespace
}  // namespace corv::test

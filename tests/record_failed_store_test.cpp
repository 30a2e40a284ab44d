// A store that fails, at each store of a real playthrough in turn (fail screens, medals, an
// ending, a new launch): the game plays on exactly as it would have, the values stay in memory,
// and the next store that succeeds puts the whole record on the device, so the playthrough ends
// with the same device as one where every store succeeded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/record.h"
#include "record/keys.h"
#include "support/harness.h"

namespace corv {
namespace {

using ojson = nlohmann::ordered_json;

// Plays a tests/scripts playthrough of the headless player in the harness (its state lines are
// snapshots for the player's own output and are passed over here).
void playScript(test::Run& run, const std::string& script) {
  std::ifstream in(std::string(CORVANTILE_SOURCE_DIR) + "/tests/scripts/" + script);
  ASSERT_TRUE(in) << script;
  run.toTitle();
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string verb, arg;
    words >> verb >> arg;
    if (verb.empty() || verb[0] == '#' || verb == "state") continue;
    SCOPED_TRACE(line);
    if (verb == "until-tappable" && arg == "playbutton") continue;  // toTitle and restart wait for it
    if (verb == "until-tappable") run.untilTappable(arg);
    else if (verb == "tap") run.tap(arg);
    else if (verb == "frames") run.frames(std::stoi(arg));
    else if (verb == "until-label") run.untilLabel(arg);
    else if (verb == "restart") {
      run.session->restart();
      run.untilTappable("playbutton", 2000);
    } else FAIL() << "the harness does not play \"" << verb << "\"";
    if (::testing::Test::HasFatalFailure()) return;
  }
  run.session->end();
}

struct Played {
  std::vector<ojson> trace;
  std::optional<RecordValues> device;  // at the end
  std::vector<int> storeWrites;        // for each store of the game, the write it was
  int writes = 0;                      // every write, the end of each run's pending ones too
  std::vector<std::string> log;
};

// Plays the playthrough with the n-th write failing (0: none). Right after the first store that
// succeeds after the failure, the device must hold exactly the record in memory.
Played play(int failing) {
  FailingStore store;
  test::Run run(store);
  Played p;
  bool failed = false, checked = false;
  run.trace.onEvent = [&](const ojson& e) {
    if (e["event"] != "store") return;
    p.storeWrites.push_back(store.writes());
    if (e["ok"] == false) failed = true;
    if (e["ok"] == true && failed && !checked) {
      checked = true;
      EXPECT_EQ(store.readStored(std::string(kRecordName)), run.record().values())
          << "the store after the failed one left the device short of the record in memory";
    }
  };
  store.failWriteNumber(failing);
  playScript(run, "fails_medals_ending.txt");
  p.trace = run.trace.events;
  p.device = store.readStored(std::string(kRecordName));
  p.writes = store.writes();
  p.log = run.log.lines;
  return p;
}

TEST(FailedStore, AtEachStoreOfAPlaythroughTheGamePlaysOnAndTheNextStoreWritesEverything) {
  const Played clean = play(0);
  ASSERT_GE(clean.storeWrites.size(), 6u) << "the playthrough stores for fails, medals and an ending";
  ASSERT_TRUE(clean.device);
  for (int n = 1; n <= clean.writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    const Played p = play(n);
    // The same playthrough, event for event; only that store's outcome differs.
    std::vector<ojson> expected = clean.trace;
    size_t stores = 0;
    for (auto& e : expected)
      if (e["event"] == "store" && clean.storeWrites[stores++] == n) e["ok"] = false;
    EXPECT_EQ(p.trace.size(), expected.size());
    for (size_t i = 0; i < std::min(p.trace.size(), expected.size()); ++i)
      if (p.trace[i] != expected[i]) {
        ADD_FAILURE() << "event " << i << " is " << p.trace[i].dump() << ", not " << expected[i].dump();
        break;
      }
    EXPECT_EQ(p.device, clean.device) << "the playthrough ends with another device";
    const std::string line = "storing the record \"Corvantile\" failed; its values stay in memory";
    EXPECT_NE(std::find(p.log.begin(), p.log.end(), line), p.log.end());
  }
}

}  // namespace
}  // namespace corv

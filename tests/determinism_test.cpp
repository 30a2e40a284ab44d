// The same content, seed and script give the same game: every playthrough in tests/scripts, back
// to back with a new launch between them, played twice by the headless player on SQLite stores in
// two directories, gives the same JSON Lines byte for byte and the same stored record, both the
// rows read back and the bytes of the database file once the player has closed it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/record.h"
#include "record/keys.h"
#include "support/device.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// Every script of tests/scripts in name order, each after a restart of the game.
std::string longPlaythrough() {
  std::vector<fs::path> scripts;
  for (const auto& e : fs::directory_iterator(fs::path(CORVANTILE_SOURCE_DIR) / "tests" / "scripts"))
    if (e.path().extension() == ".txt") scripts.push_back(e.path());
  std::sort(scripts.begin(), scripts.end());
  std::string all;
  for (const auto& s : scripts) {
    if (!all.empty()) all += "restart\n";
    all += "# " + s.filename().string() + "\n" + test::slurp(s);
  }
  return all;
}

struct Player {
  fs::path dir;
  FILE* pipe = nullptr;
  Player(const fs::path& script, const std::string& seed, const std::string& name) : dir(test::freshDir(name)) {
    const std::string cmd = std::string(CORVANTILE_RUN) + " --seed " + seed + " --save-dir " + (dir / "save").string() +
                            " " + script.string() + " > " + (dir / "trace.jsonl").string() + " 2> " +
                            (dir / "stderr").string();
    pipe = popen(cmd.c_str(), "w");
  }
  // Waits for the player; returns its exit status.
  int finish() {
    const int rc = pipe ? pclose(pipe) : -1;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string trace() const { return test::slurp(dir / "trace.jsonl"); }
};

TEST(Determinism, SameContentSeedAndScriptGiveTheSameTraceAndStoredRecordByteForByte) {
  const fs::path work = test::freshDir("determinism");
  const fs::path script = work / "long.txt";
  test::spit(script, longPlaythrough());
  // The two players run at once.
  Player a(script, "4242", "determinism-a"), b(script, "4242", "determinism-b");
  ASSERT_EQ(a.finish(), 0) << test::slurp(a.dir / "stderr");
  ASSERT_EQ(b.finish(), 0) << test::slurp(b.dir / "stderr");

  const std::string trace = a.trace();
  EXPECT_EQ(trace.find("\"event\":\"error\""), std::string::npos) << "the playthrough went astray";
  // Played to the end: a snapshot for every state line of the scripts.
  const std::string text = test::slurp(script);
  size_t states = 0, snapshots = 0;
  for (size_t at = 0; (at = text.find("\nstate\n", at)) != std::string::npos; ++at) ++states;
  for (size_t at = 0; (at = trace.find("\"event\":\"state\"", at)) != std::string::npos; ++at) ++snapshots;
  EXPECT_GT(states, 5u);
  EXPECT_EQ(snapshots, states);
  EXPECT_NE(trace.find("\"event\":\"store\""), std::string::npos);
  EXPECT_TRUE(trace == b.trace()) << "the two traces differ";

  // The files: closed by the player, so no WAL is left beside the database, and its bytes agree
  // (SQLite's WAL salts are random, but the WAL is emptied into the file and removed at close).
  const auto filesA = test::filesIn(a.dir / "save"), filesB = test::filesIn(b.dir / "save");
  std::vector<std::string> namesA;
  for (const auto& [name, bytes] : filesA) namesA.push_back(name);
  EXPECT_EQ(namesA, std::vector<std::string>{"Corvantile.sqlite"});
  EXPECT_TRUE(filesA == filesB) << "the database files differ";

  // The rows the device holds, read back.
  const auto rowsA = makeSqliteStore((a.dir / "save").string())->readStored(std::string(kRecordName));
  const auto rowsB = makeSqliteStore((b.dir / "save").string())->readStored(std::string(kRecordName));
  ASSERT_TRUE(rowsA);
  EXPECT_GT(rowsA->at("totalfails"), 0);
  EXPECT_EQ(rowsA, rowsB);

}

}  // namespace
}  // namespace corv

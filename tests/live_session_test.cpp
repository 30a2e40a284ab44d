// A session played on content from disk, reloaded when the content is edited: it comes back to
// the same frame, label and record on the new content, stores nothing of its own while it
// replays, keeps the last good content playing through an edit that does not load, and writes
// what the player did as a script the headless player replays to the same state.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/live.h"
#include "platform/record.h"
#include "platform/system.h"
#include "support/failing_store.h"
#include "support/headless.h"
#include "record/keys.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Counts what reaches the device.
class CountingStore final : public MemoryStore {
 public:
  int writes = 0;

 protected:
  bool write(const std::string& name, const RecordValues& values) override {
    ++writes;
    return MemoryStore::write(name, values);
  }
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the one `from` in the file with `to`.
void edit(const fs::path& p, const std::string& from, const std::string& to) {
  std::string text = readFile(p);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in " << p;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from << " is in " << p << " more than once";
  text.replace(at, from.size(), to);
  writeFile(p, text);
}

// A copy of the game's content to edit, in a folder of the test's own.
fs::path copyOfContent(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("live-" + name);
  fs::remove_all(dir);
  fs::copy(fs::path(CORVANTILE_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
  return dir;
}

struct Devices {
  CountingStore store;
  RecordingBrowser browser;
  MemoryLog log;
  NullTrace trace;
};

std::unique_ptr<LiveSession> liveOn(Devices& d, const fs::path& top, uint64_t seed = 11) {
  LoadResult loaded = loadContentFile(top);
  EXPECT_TRUE(loaded.content) << (loaded.problems.empty() ? "" : loaded.problems[0].text());
  return std::make_unique<LiveSession>(std::move(loaded.content),
                                       LiveSession::Setup{d.store, d.browser, d.log, d.trace, "offline", seed, top});
}

std::string lastSegment(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// What the player does in the window: taps the button of that name drawn on the display list.
bool tapDrawn(Session& s, const std::string& name) {
  const DisplayList dl = s.display();
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && it.hasHandlers() && lastSegment(s.pathOf(it)) == name) return s.tapItem(it);
  return false;
}

bool drawnWithHandlers(Session& s, const std::string& name) {
  const DisplayList dl = s.display();
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && it.hasHandlers() && lastSegment(s.pathOf(it)) == name) return true;
  return false;
}

void playUntilTappable(Session& s, const std::string& name, int max = 5000) {
  for (int i = 0; i < max && !drawnWithHandlers(s, name); ++i) s.step();
  ASSERT_TRUE(drawnWithHandlers(s, name)) << name << " never came";
}

// Plays on to a tappable button and taps it.
void playAndTap(Session& s, const std::string& name) {
  playUntilTappable(s, name);
  ASSERT_TRUE(tapDrawn(s, name)) << name;
}

bool showsText(Session& s, const std::string& text) {
  const DisplayList dl = s.display();
  for (const auto& it : dl.items)
    if (it.text == text) return true;
  return false;
}

std::string rootLabel(Session& s) {
  const std::string* l = s.stage().root().frameLabel();
  return l ? *l : "";
}

// The laser fail screen's caption once it has counted, as the content has it.
std::string laserCaption(const fs::path& contentDir) {
  const json fails = json::parse(readFile(contentDir / "fails.json"));
  return fails["clips"]["FAILLaser_213"]["captions"][0]["text"].get<std::string>();
}
const std::string kBeamEdited = "FAIL! The beam bounces back and Dave's eyebrows are gone for good.";

// From the start to the laser's fail screen, held, with a focus change on the way; `atStart`
// runs on the first frame.
void toTheLaserFail(Session& s, const std::function<void()>& atStart = {}) {
  s.start();
  if (atStart) atStart();
  playAndTap(s, "playbutton");
  for (int i = 0; i < 10; ++i) s.step();
  s.focus(false);
  for (int i = 0; i < 7; ++i) s.step();
  s.focus(true);
  // Past the intro's random picks before the skip.
  playUntilTappable(s, "skipbutton");
  for (int i = 0; i < 90; ++i) s.step();
  ASSERT_TRUE(tapDrawn(s, "skipbutton"));
  playAndTap(s, "cannonball");
  playAndTap(s, "laser");
  playUntilTappable(s, "retry");
  for (int i = 0; i < 20; ++i) s.step();
}

TEST(LiveSession, AnEditedCaptionIsShownAtTheSameFrameLabelAndRecordAndTheReplayStoresNothing) {
  const fs::path dir = copyOfContent("caption");
  Devices d;
  auto live = liveOn(d, dir / "game.json");
  Session& s = live->session();
  const std::string beam = laserCaption(dir);
  toTheLaserFail(s);
  ASSERT_TRUE(showsText(s, beam));
  const uint64_t frame = s.frame();
  const std::string label = rootLabel(s);
  const RecordValues record = s.game().state.ia->values();
  const auto intro = s.game().state.intro;
  const double volume = s.stage().volume();
  const int writes = d.store.writes;
  const size_t lines = d.log.lines.size();
  const auto stored = d.store.readStored(std::string(kRecordName));
  ASSERT_EQ(writes, 1) << "the fail screen stores once";
  ASSERT_EQ(stored->at("totalfails"), 1);

  edit(dir / "fails.json", beam, kBeamEdited);
  const LiveSession::Outcome out = live->reload();
  ASSERT_TRUE(out.reloaded) << (out.problems.empty() ? "" : out.problems[0].text());
  EXPECT_EQ(out.missedTaps, 0u);
  EXPECT_EQ(live->reloads(), 1u);
  EXPECT_TRUE(showsText(s, kBeamEdited));
  EXPECT_FALSE(showsText(s, beam));
  EXPECT_EQ(s.frame(), frame);
  EXPECT_EQ(rootLabel(s), label);
  EXPECT_EQ(s.game().state.ia->values(), record);
  EXPECT_EQ(s.game().state.intro, intro) << "the replay drew other random numbers";
  EXPECT_EQ(s.stage().volume(), volume);
  EXPECT_TRUE(drawnWithHandlers(s, "retry"));
  EXPECT_EQ(d.store.writes, writes) << "the replay stored what play had stored already";
  EXPECT_EQ(d.store.readStored(std::string(kRecordName)), stored);
  EXPECT_EQ(d.log.lines.size(), lines) << "the replay wrote debug lines again";

  // Play goes on with the real store: the next fail is counted and stored on the device.
  ASSERT_TRUE(tapDrawn(s, "retry"));
  playAndTap(s, "laser");
  playUntilTappable(s, "retry");
  EXPECT_EQ(d.store.writes, writes + 1);
  EXPECT_EQ(d.store.readStored(std::string(kRecordName))->at("totalfails"), 2);
  EXPECT_TRUE(showsText(s, kBeamEdited));
}

// Whether progress can be saved is the device's to say, not the replay's, whose stores all get
// through to its copy: the player is told once, when the device first refuses, and a reload
// neither forgets it nor tells it again.
TEST(LiveSession, AReloadKeepsWhetherProgressCanBeSavedAndTellsItNoMore) {
  const fs::path dir = copyOfContent("cannot-save");
  const fs::path notADir = dir / "a-file";
  writeFile(notADir, "");
  struct Case {
    const char* name;
    std::function<std::unique_ptr<RecordStore>()> store;
    bool cannotSave, toldAtStart, toldAtTheFail;
  };
  const Case cases[] = {
      {"stores get through", [] { return std::make_unique<MemoryStore>(); }, false, false, false},
      {"every store fails",
       [] {
         auto f = std::make_unique<FailingStore>();
         f->failAll(true);
         return f;
       },
       true, false, true},
      // Known when the record is read, as play starts; told then, and gone by the fail screen.
      {"a save directory that cannot be made", [&] { return makeSqliteStore((notADir / "save").string()); }, true, true,
       false},
  };
  const std::string beam = laserCaption(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "fails.json", readFile(fs::path(CORVANTILE_SOURCE_DIR) / "content" / "fails.json"));
    auto store = c.store();
    RecordingBrowser browser;
    MemoryLog log;
    NullTrace trace;
    LoadResult loaded = loadContentFile(dir / "game.json");
    ASSERT_TRUE(loaded.content);
    LiveSession live(std::move(loaded.content),
                     LiveSession::Setup{*store, browser, log, trace, "offline", 11, dir / "game.json"});
    Session& s = live.session();
    toTheLaserFail(s, [&] {
      s.step();
      EXPECT_EQ(s.notice() == Session::kCannotSave, c.toldAtStart);
    });
    ASSERT_TRUE(showsText(s, beam));
    EXPECT_EQ(live.records().cannotSave(), c.cannotSave);
    EXPECT_EQ(s.notice() == Session::kCannotSave, c.toldAtTheFail);

    edit(dir / "fails.json", beam, kBeamEdited);
    ASSERT_TRUE(live.reload().reloaded);
    ASSERT_TRUE(showsText(s, kBeamEdited));
    EXPECT_EQ(live.records().cannotSave(), c.cannotSave) << "the replay's stores got through to its copy";
    EXPECT_EQ(s.notice() == Session::kCannotSave, c.toldAtTheFail) << "the notice goes on as it stood";

    // Once said, never again: not after the notice's time, nor after another reload, nor at the
    // next store the device refuses.
    for (int i = 0; i < Session::kNoticeSeconds * s.content().frameRate; ++i) s.step();
    edit(dir / "fails.json", kBeamEdited, beam);
    ASSERT_TRUE(live.reload().reloaded);
    EXPECT_EQ(live.records().cannotSave(), c.cannotSave);
    EXPECT_TRUE(s.notice().empty());
    ASSERT_TRUE(tapDrawn(s, "retry"));
    playAndTap(s, "laser");
    playUntilTappable(s, "retry");
    EXPECT_EQ(live.records().cannotSave(), c.cannotSave);
    EXPECT_TRUE(s.notice().empty());
  }
}

TEST(LiveSession, ContentThatDoesNotLoadKeepsTheLastGoodPlayingUntilASaveThatLoads) {
  const fs::path dir = copyOfContent("broken");
  Devices d;
  auto live = liveOn(d, dir / "game.json");
  Session& s = live->session();
  s.start();
  playUntilTappable(s, "playbutton");
  EXPECT_FALSE(live->changed()) << "nothing was edited";

  struct Case {
    const char* what;
    const char* file;
    std::string from, to;
    const char* where;  // what the first problem's place names
  };
  const Case cases[] = {
      {"text that is not JSON", "title.json", "\"text\": \"Erase data\",", "\"text\": \"Erase data\",,", "title.json"},
      {"a piece that is not there", "title.json", "\"picture\": \"fx/boom.svg\"", "\"picture\": \"fx/no-such-piece.svg\"", "title.json"},
      {"a button the title's code needs, renamed", "story.json", "\"name\": \"playbutton\"", "\"name\": \"playbutten\"",
       "StoryTimeline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string good = readFile(dir / c.file);
    const uint64_t frame = s.frame();
    const uint64_t reloads = live->reloads();
    edit(dir / c.file, c.from, c.to);
    // The change is seen, and taken once it has stood still for one asking.
    const bool seenAtOnce = live->changed();
    EXPECT_FALSE(seenAtOnce);
    EXPECT_TRUE(live->changed());
    const LiveSession::Outcome out = live->reload();
    EXPECT_FALSE(out.reloaded);
    ASSERT_FALSE(out.problems.empty());
    EXPECT_NE(out.problems[0].where.find(c.where), std::string::npos) << out.problems[0].text();
    EXPECT_EQ(live->problems().size(), out.problems.size());
    EXPECT_EQ(live->reloads(), reloads);
    // The last good content plays on, and the player's taps still land.
    EXPECT_EQ(s.frame(), frame);
    EXPECT_TRUE(showsText(s, "Erase data"));
    for (int i = 0; i < 5; ++i) s.step();
    EXPECT_EQ(s.frame(), frame + 5);
    EXPECT_FALSE(live->changed());

    writeFile(dir / c.file, good);
    EXPECT_FALSE(live->changed());
    EXPECT_TRUE(live->changed());
    EXPECT_TRUE(live->reload().reloaded);
    EXPECT_TRUE(live->problems().empty()) << "a save that loads takes the problems away";
    EXPECT_EQ(s.frame(), frame + 5);
    EXPECT_EQ(rootLabel(s), "title");
  }
  EXPECT_EQ(live->reloads(), 3u);
}

TEST(LiveSession, TheSessionWrittenAsAScriptReplaysInTheHeadlessPlayerToTheSameState) {
  struct Case {
    const char* what;
    std::optional<RecordValues> before;  // the record on the device when the session begins
  };
  const Case cases[] = {
      {"a new record", std::nullopt},
      {"a record played before", RecordValues{{"totalfails", 4}, {"uniquefails", 2}, {"acidfail", 1}, {"laserfail", 1}, {"gapiach", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Devices d;
    const fs::path dir = fs::path(testing::TempDir()) / "live-script";
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.before) {
      d.store.put(std::string(kRecordName), *c.before);
      // The copy of the save directory the script's opening comments ask for.
      auto sqlite = makeSqliteStore((dir / "save").string());
      Record& r = sqlite->open(std::string(kRecordName));
      for (const auto& [k, v] : *c.before) r.set(k, v);
      ASSERT_TRUE(sqlite->store(r));
    }
    LoadResult loaded = loadBuiltInContent();
    LiveSession live(std::move(loaded.content), LiveSession::Setup{d.store, d.browser, d.log, d.trace, "offline", 11, {}});
    Session& s = live.session();
    toTheLaserFail(s);
    ASSERT_TRUE(tapDrawn(s, "retry"));
    for (int i = 0; i < 3; ++i) s.step();
    s.focus(false);
    playAndTap(s, "chair");
    for (int i = 0; i < 40; ++i) s.step();

    const std::string script = live.script();
    EXPECT_NE(script.find("\nfocus lost\n"), std::string::npos);
    EXPECT_NE(script.find("\ntap root/"), std::string::npos);
    EXPECT_EQ(script.substr(script.size() - 7), "\nstate\n");
    writeFile(dir / "session.script", script);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(script, m, std::regex("#   corvantile-run (.*) THIS-FILE\n"))) << script.substr(0, 400);
    std::string command = std::string(CORVANTILE_RUN) + " " + m[1].str() + " " + (dir / "session.script").string();
    if (c.before) {
      EXPECT_NE(script.find("give --save-dir a copy"), std::string::npos);
      command += " --save-dir " + (dir / "save").string();
    }
    const json state = test::lastStateLine(command);
    ASSERT_TRUE(state.is_object()) << command;
    EXPECT_EQ(state["frame"], s.frame());
    EXPECT_EQ(state["root"]["frame"], s.stage().root().currentFrame().value);
    EXPECT_EQ(state["root"]["label"], rootLabel(s));
    EXPECT_EQ(state["record"], test::recordJson(s.game().state.ia->values()));
    EXPECT_EQ(state["stored"], test::recordJson(*d.store.readStored(std::string(kRecordName))));
    EXPECT_EQ(state["intro"], json(s.game().state.intro));
    EXPECT_EQ(state["volume"], s.stage().volume());
    EXPECT_EQ(s.game().state.ia->get("totalfails"), (c.before ? 4 : 0) + 1);
  }
}

TEST(LiveSession, APieceSavedOrAFileNewToTheArtFolderIsSeenAndThePieceReloaded) {
  const fs::path dir = copyOfContent("pieces");
  Devices d;
  auto live = liveOn(d, dir / "game.json");
  live->session().start();
  const fs::path piece = dir / "art" / "icons" / "play.svg";
  std::string svg = readFile(piece);
  const size_t end = svg.rfind("</svg>");
  ASSERT_NE(end, std::string::npos);
  svg.insert(end, "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\" fill=\"#123456\"/>");
  const std::function<void()> edits[] = {
      [&] { writeFile(piece, svg); },
      [&] { writeFile(dir / "art" / "icons" / "new-piece.svg", svg); },
  };
  for (const auto& change : edits) {
    change();
    EXPECT_FALSE(live->changed());
    EXPECT_TRUE(live->changed());
    ASSERT_TRUE(live->reload().reloaded);
    EXPECT_FALSE(live->changed());
  }
  const auto it = live->session().content().pieceByFile.find("icons/play.svg");
  ASSERT_NE(it, live->session().content().pieceByFile.end());
  EXPECT_NE(it->second->svg.find("#123456"), std::string::npos) << "the piece plays as saved";
}

// A content path is the player's: whatever it holds stays within its comment line, and the
// script stays one the headless player reads.
TEST(LiveSession, AContentPathWithALineBreakOrBytesThatAreNotUtf8StaysInItsComment) {
  const fs::path dir = fs::path(testing::TempDir()) / "live-path";
  fs::create_directories(dir);
  PlayLog log;
  log.focus(3, false);
  for (const std::string& path : {std::string("/tmp/a\ntap root/creditsbutton\n/game.json"), std::string("/tmp/\xff\xfe/game.json")}) {
    ScriptOrigin origin;
    origin.content = path;
    const std::string script = writeScript(log, 10, origin);
    EXPECT_EQ(script.find("\ntap root/creditsbutton"), std::string::npos);
    writeFile(dir / "s.script", script);
    const json state = test::lastStateLine(std::string(CORVANTILE_RUN) + " --seed 1 " + (dir / "s.script").string());
    ASSERT_TRUE(state.is_object()) << script;
    EXPECT_EQ(state["frame"], 10);
    EXPECT_EQ(state["volume"], 0) << "the focus line was played";
  }
}

}  // namespace
}  // namespace corv

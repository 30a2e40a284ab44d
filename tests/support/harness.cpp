/*
 * Builds game content for tests and drives a session through it frame by frame. Content comes from
 * the embedded files, optionally with an edited story, or from short fixture texts, and any
 * loading problem becomes a test failure. A Run ties a session to a record store, steps it until a
 * label, frame or button turns up, and taps buttons by name. The free functions at the end put a
 * clip on stage, look clips up and read back what was stored.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/embedded.h"
#include "record/keys.h"

namespace corv::test {

std::vector<SourceFile> builtInWithStory(const std::function<void(nlohmann::ordered_json&)>& edit) {
  std::vector<SourceFile> files;
  for (const auto& f : embeddedContent()) {
    if (f.name.starts_with("art/")) continue;  // the pieces come from the built-in art
    std::string text(f.text);
    if (f.name == "story.json") {
      auto j = nlohmann::ordered_json::parse(text);
      edit(j["clips"]["StoryTimeline"]);
      text = j.dump(1);
    }
    SourceFile s{"content/" + std::string(f.name), text, std::string(f.art)};
    // game.json goes to the front whatever its place in the embedded list, matching fixture(),
    // where the first text takes that name.
    if (f.name == "game.json") files.insert(files.begin(), std::move(s));
    else files.push_back(std::move(s));
  }
  return files;
}

// The first text becomes fixture/game.json and the others are numbered by position, so the second
// is fixture/part1.json.
std::unique_ptr<Content> fixture(const std::vector<std::string>& texts) {
  std::vector<SourceFile> files;
  for (size_t i = 0; i < texts.size(); ++i)
    files.push_back({i == 0 ? "fixture/game.json" : "fixture/part" + std::to_string(i) + ".json", texts[i]});
  auto r = loadContentTexts(files, "fixture");
  for (const auto& p : r.problems) ADD_FAILURE() << p.text();
  return std::move(r.content);
}

// Loaded once and shared by every caller in the process, which is why it is handed out as const.
const Content& builtIn() {
  static std::unique_ptr<Content> c = [] {
    auto r = loadBuiltInContent();
    for (const auto& p : r.problems) ADD_FAILURE() << p.text();
    return std::move(r.content);
  }();
  return *c;
}

std::vector<nlohmann::ordered_json> MemoryTrace::of(const std::string& event) const {
  std::vector<nlohmann::ordered_json> out;
  for (const auto& e : events)
    if (e["event"] == event) out.push_back(e);
  return out;
}

Run::Run(const Content& content, std::string ads, uint64_t seed) : store(&ownStore), random(seed) {
  session = std::make_unique<Session>(content, SessionSetup{*store, browser, random, log, trace, std::move(ads)});
  for (const auto& p : session->problems()) ADD_FAILURE() << p.text();
}

// The store stays the caller's and must outlive this Run. Giving the same store to a second Run
// lets a test see what the first one saved.
Run::Run(RecordStore& s, const Content& content, std::string ads) : store(&s) {
  session = std::make_unique<Session>(content, SessionSetup{*store, browser, random, log, trace, std::move(ads)});
  for (const auto& p : session->problems()) ADD_FAILURE() << p.text();
}

void Run::frames(int n) {
  for (int i = 0; i < n; ++i) session->step();
}

void Run::untilLabel(const std::string& label, int max) {
  auto f = stage().content().root().label(label);
  ASSERT_TRUE(f) << "no label " << label;
  // The position is checked before each step and once more after the last, so max is the number of
  // steps allowed. With max 0 only the current frame is tested.
  for (int i = 0; i <= max; ++i) {
    if (root().currentFrame() == *f) return;
    session->step();
  }
  FAIL() << "never reached \"" << label << "\" (stands on " << root().currentFrame().value << ")";
}

void Run::untilFrame(int frame, int max) {
  for (int i = 0; i <= max; ++i) {
    if (root().currentFrame().value == frame) return;
    session->step();
  }
  FAIL() << "never reached frame " << frame << " (stands on " << root().currentFrame().value << ")";
}

// A name containing a slash must equal the whole path. Otherwise only the last part counts,
// without its # suffix: "playbutton" matches "menu/playbutton#2". A path without a slash works
// too, since npos + 1 wraps to 0.
static bool matches(const std::string& path, const std::string& name) {
  if (name.find('/') != std::string::npos) return path == name;
  std::string last = path.substr(path.rfind('/') + 1);
  return last.substr(0, last.find('#')) == name;
}

// Gives the path only when exactly one button matches. None and several both give an empty string,
// so tap() refuses an ambiguous name instead of picking one.
std::string Run::pathOf(const std::string& name) const {
  const auto dl = session->display();
  std::string found;
  int n = 0;
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && matches(session->pathOf(it), name)) {
      found = session->pathOf(it);
      ++n;
    }
  return n == 1 ? found : "";
}

// Being displayed is not enough here: the button must also have handlers. Unlike pathOf(), this
// accepts the first match, so a tap() that follows can still fail when two buttons share the name.
void Run::untilTappable(const std::string& name, int max) {
  for (int i = 0; i <= max; ++i) {
    const auto dl = session->display();
    for (const auto& it : dl.items)
      if (it.kind == DisplayItem::Kind::Button && it.hasHandlers() && matches(session->pathOf(it), name)) return;
    session->step();
  }
  FAIL() << "button " << name << " never became tappable (story on frame " << root().currentFrame().value << ")";
}

void Run::tap(const std::string& name) {
  const std::string p = pathOf(name);
  ASSERT_FALSE(p.empty()) << "not exactly one button " << name << " on screen";
  ASSERT_TRUE(session->tap(p));
}

bool Run::onScreen(const std::string& name) const { return !pathOf(name).empty(); }

// An empty result covers both a missing button and one without handlers; onScreen() can tell
// whether exactly one is displayed.
std::vector<std::string> Run::handlersOf(const std::string& name) const {
  const auto dl = session->display();
  for (const auto& it : dl.items)
    if (it.kind == DisplayItem::Kind::Button && matches(session->pathOf(it), name))
      return it.handlers ? *it.handlers : std::vector<std::string>{};
  return {};
}

void Run::toTitle() {
  session->start();
  untilTappable("playbutton", 2000);
}

void Run::jump(const std::string& label) {
  // The label is resolved before anything is delivered, so an unknown one fails the test without
  // moving the timeline.
  auto f = stage().content().root().label(label);
  ASSERT_TRUE(f) << "no label " << label;
  stage().deliver([&] { root().gotoAndPlay(Label{label, *f}); });
}

Frame placeOf(const Content& c, std::string_view cls) {
  for (const auto& p : c.root().children)
    if (p.className == cls) return p.from;
  ADD_FAILURE() << cls << " is not placed on the story timeline";
  // The failure is already recorded; frame 1 just gives the caller something valid to go on with.
  return Frame{1};
}

// Looks only at the root's direct children and skips detached ones, whereas findClip() goes
// through the stage's own walk over its clips.
Clip* onStage(Run& r, std::string_view cls) {
  for (const auto& k : r.root().children())
    if (k->className() == cls && k->attached()) return k.get();
  return nullptr;
}

const Clip* findClip(Run& r, std::string_view cls) {
  const Clip* found = nullptr;
  r.stage().forEachClip([&](const Clip& c, const std::string&, int) {
    // The walk is not cut short, so the check on found is what keeps the first match.
    if (!found && c.className() == cls) found = &c;
  });
  return found;
}

Clip& show(Run& r, std::string_view cls) {
  const Frame f = placeOf(r.stage().content(), cls);
  r.stage().deliver([&] {
    // Stopping one frame earlier first makes the timeline move onto the target even if it already
    // stood there. A clip placed from frame 120 is reached by way of 119.
    r.root().gotoAndStop(Frame{f.value - 1});
    r.root().gotoAndStop(f);
  });
  Clip* c = onStage(r, cls);
  // gtest reports the exception as this test's failure and goes on with the next test.
  if (!c) throw std::runtime_error(std::string(cls) + " is not on screen on its frame " + std::to_string(f.value));
  EXPECT_EQ(c->currentFrame(), Frame{1});
  return *c;
}

// No value comes back either when the record cannot be read or when it lacks the key, so a test
// cannot tell the two apart from this result.
std::optional<double> stored(Run& r, std::string_view key) {
  auto v = r.store->readStored(std::string(kRecordName));
  if (!v) return std::nullopt;
  auto it = v->find(key);
  return it == v->end() ? std::nullopt : std::optional<double>(it->second);
}

}  // namespace corv::test

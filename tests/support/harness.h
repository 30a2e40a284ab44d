// Test helpers: a game session on real (or fixture) content with in-memory services, and small
// content fixtures written inline as JSON.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/session.h"
#include "host/trace_json.h"
#include "platform/content.h"
#include "platform/record.h"
#include "support/failing_store.h"

namespace corv::test {

// Loads a content fixture from JSON texts; the first is the top file. Fails the test on problems.
std::unique_ptr<Content> fixture(const std::vector<std::string>& texts);
// The built-in content, loaded once for the whole test program.
const Content& builtIn();
// The built-in content's files, top file first, with story.json's StoryTimeline changed by `edit`.
std::vector<SourceFile> builtInWithStory(const std::function<void(nlohmann::ordered_json&)>& edit);

// A trace that keeps every event in memory, for assertions on order.
class MemoryTrace final : public TraceSink {
 public:
  MemoryTrace() : TraceSink(true) {}
  std::vector<nlohmann::ordered_json> events;
  // Events of one kind, in order.
  std::vector<nlohmann::ordered_json> of(const std::string& event) const;
  void clear() { events.clear(); }
  // Called with each event as it happens, for checks at that very moment (right after a store).
  std::function<void(const nlohmann::ordered_json&)> onEvent;

 private:
  void write(const char* event, TraceFields fields) override {
    nlohmann::ordered_json o = traceJson(fields);
    o["event"] = event;
    events.push_back(std::move(o));
    if (onEvent) onEvent(events.back());
  }
};

// A whole game run on the built-in content (or a fixture) with in-memory storage.
struct Run {
  explicit Run(const Content& content = builtIn(), std::string ads = "offline", uint64_t seed = 7);
  explicit Run(RecordStore& store, const Content& content = builtIn(), std::string ads = "offline");
  MemoryStore ownStore;
  RecordStore* store;
  RecordingBrowser browser;
  SeededRandom random{7};
  MemoryLog log;
  MemoryTrace trace;
  std::unique_ptr<Session> session;

  Stage& stage() { return session->stage(); }
  Game& game() { return session->game(); }
  Clip& root() { return session->stage().root(); }
  Record& record() { return session->game().record(); }

  void frames(int n);
  // Plays until the story timeline stands on the label's frame; fails the test after `max` frames.
  void untilLabel(const std::string& label, int max = 20000);
  void untilFrame(int frame, int max = 20000);
  // Plays until a button of that name (or path) is on screen with a handler.
  void untilTappable(const std::string& name, int max = 20000);
  // Taps the one button of that name (or path) on screen; fails the test when there is not exactly one.
  void tap(const std::string& name);
  bool onScreen(const std::string& name) const;
  std::vector<std::string> handlersOf(const std::string& name) const;
  // From frame 1 through the (offline) ad gate to the title, record open.
  void toTitle();
  // Sends the story timeline to a label from outside any script, as a test shortcut.
  void jump(const std::string& label);
  // Finds the path of the one button named `name` on screen, or "" when there is not exactly one.
  std::string pathOf(const std::string& name) const;
};

// Inside a TEST body the bare name Run means testing::Test::Run; tests use this alias.
using Play = Run;

// The story frame whose placement carries the clip class.
Frame placeOf(const Content& c, std::string_view cls);
// The root's child of that class on screen now, or null.
Clip* onStage(Run& r, std::string_view cls);
// The first clip of that class anywhere on screen, or null.
const Clip* findClip(Run& r, std::string_view cls);
// Shows the clip's frame of the story afresh (stepping onto the frame before it first, so a clip
// already shown leaves and comes anew) and returns the clip, on its frame 1.
Clip& show(Run& r, std::string_view cls);
// What the storage holds under a key of the record now.
std::optional<double> stored(Run& r, std::string_view key);

}  // namespace corv::test

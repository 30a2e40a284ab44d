// The game's context: the device services a run plays against, the stage it plays on, the open
// record and the little state the story timeline keeps outside it. It knows no subsystem: the
// bind list (bindings.h) binds their scripts to the content through it. One Game per run.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads.h"
#include "platform/bind.h"
#include "platform/record.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/trace.h"

namespace corv {

// The story timeline: the root clip of the content, which every script of the game reaches.
inline constexpr std::string_view kStoryTimeline = "StoryTimeline";

// The device services a run plays against.
struct Services {
  RecordStore& records;
  AdService& ads;
  Browser& browser;
  Random& random;
  DevLog& log;
  AppShell& shell;
  TraceSink& trace;
};

// What play keeps between frames apart from the stage: the open record `ia` and the story
// timeline's own fields. It is one struct so that a snapshot of it holds all of it: a field added
// here is in every snapshot the explorer takes.
struct PlayState {
  Record* ia = nullptr;
  std::vector<double> copies;    // of the seeded keys, in seeding order; the title sizes them
  std::array<double, 3> intro{};  // intro1, intro2, intro3

  struct Snapshot {
    Record record;  // the open record's values
    std::vector<double> copies;
    std::array<double, 3> intro;
  };
  // None before the record is open: until then there is nothing but the stage to put back.
  std::optional<Snapshot> snapshot() const;
  // Puts back a snapshot of the same run's state; the record must be open.
  void restore(const Snapshot& s);
};

class Game {
 public:
  // Opens and seeds the record; the progress subsystem's, set by the bind list.
  using RecordOpener = void (*)(Game&);

  Game(const Content& content, Services& services);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Binder& binder() { return binder_; }
  const std::vector<Problem>& problems() const { return binder_.problems(); }
  const BehaviourTable& behaviours() const { return binder_.table(); }
  const Content& content() const { return content_; }
  Services& services() { return services_; }

  void attach(Stage& stage) { stage_ = &stage; }
  Stage& stage() { return *stage_; }
  Clip& root() { return stage_->root(); }

  // The open record `ia`. Every way into play passes the title, which opens it; a script that
  // reaches it earlier (content that skips the title, a test jumping deep into the story) opens
  // it here, with a dev-log line, through the opener the bind list set.
  Record& record();
  void setRecordOpener(RecordOpener open) { openRecord_ = open; }
  // A debug line: the development log only, never the player.
  void log(const std::string& text);
  // A debug line of a record value. The trace carries the value as debugValue writes it, which
  // scripts compare; the development log names the key and says plainly when it holds nothing.
  void logValue(std::string_view key);
  // Opens a page in a new browser window.
  void openUrl(std::string_view url);

  PlayState state;

  // Banner labels of the MedalBanner, resolved when the game is bound.
  std::map<std::string, Label, std::less<>> bannerLabels;

 private:
  const Content& content_;
  Services& services_;
  Binder binder_;
  Stage* stage_ = nullptr;
  RecordOpener openRecord_ = nullptr;
};

// How debug lines write a record value: an absent key as "undefined", a value as a plain number.
std::string debugValue(std::optional<double> v);
// A whole number as plain decimal digits ("0", "17"); other values as the shortest decimal.
std::string plainNumber(double v);

}  // namespace corv

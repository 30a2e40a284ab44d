// The game: every script of every subsystem bound to the content's clip classes, and the little
// state the story timeline keeps outside the progress record (the open record `ia`, the copies of
// the seeded keys and the three intro picks). One Game per run of the application.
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
#include "platform/services.h"
#include "platform/trace.h"
#include "progress/keys.h"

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

class Game {
 public:
  Game(const Content& content, Services& services);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  const std::vector<Problem>& problems() const { return binder_.problems(); }
  const BehaviourTable& behaviours() const { return binder_.table(); }
  const Content& content() const { return content_; }
  Services& services() { return services_; }

  void attach(Stage& stage) { stage_ = &stage; }
  Stage& stage() { return *stage_; }
  Clip& root() { return stage_->root(); }

  // The open record `ia`. Every way into play passes the title, which opens it; a script that
  // reaches it earlier (a test jumping deep into the story) opens it here, with a dev-log line.
  Record& record();
  // A debug line: the development log only, never the player.
  void log(const std::string& text);
  // Opens a page in a new browser window.
  void openUrl(std::string_view url);

  // The story timeline's fields outside the record.
  Record* ia = nullptr;
  std::array<double, kSeededKeys.size()> copies{};
  std::array<double, 3> intro{};  // intro1, intro2, intro3

  // Banner labels of the MedalBanner, resolved when the game is bound.
  std::map<std::string, Label, std::less<>> bannerLabels;

 private:
  const Content& content_;
  Services& services_;
  Binder binder_;
  Stage* stage_ = nullptr;
};

// How debug lines write a record value: an absent key as "undefined", a value as a plain number.
std::string debugValue(std::optional<double> v);
// A whole number as plain decimal digits ("0", "17"); other values as the shortest decimal.
std::string plainNumber(double v);

}  // namespace corv

// One application run as every front end hosts it: the game bound to the content, the stage it
// plays on and the services it calls. Front ends only tick, tap, pass focus changes and draw.
// The headless player's JSON Lines trace is host/json_lines.h, which no other front end links.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <string>

#include "bindings/bindings.h"
#include "platform/display.h"

namespace corv {

class PlayLog;

// What a front end hands a session: the devices it plays against and how to set up the rest.
// The session builds the game's Services from it.
struct SessionSetup {
  RecordStore& records;
  Browser& browser;
  Random& random;
  DevLog& log;
  TraceSink& trace;
  std::string adsMode = "offline";
  // Read the progress record from the device when the session starts, during the splash, so
  // the title frame finds it in memory instead of waiting on the disk inside its frame.
  bool readRecordAhead = false;
};

class Session {
 public:
  Session(const Content& content, SessionSetup services);
  ~Session();

  // Problems between the content and the game's code; a session with problems cannot start.
  const std::vector<Problem>& problems() const { return game_->problems(); }

  void start();               // frame 1 of the root, entered
  void step();                // one frame
  bool tap(const std::string& path);
  bool tapAt(float x, float y);  // the topmost button under a point of the stage
  // Taps the button an item of the list built since the last tick stands for.
  bool tapItem(const DisplayItem& it);
  void focus(bool gained);
  // Whether any button on screen answers a tap now (the house ad's close button included).
  bool anyTappable() const;
  // Whether play waits for the player now: a button answers that is not a bonus (a choice, a set
  // piece, a fail screen's buttons, a timed window, the house ad). The intro's skip, the hidden
  // gags and the credits' music links are bonuses: play goes on without them.
  bool waitsForPlayer() const;
  // The clip classes whose buttons are bonuses, by name.
  static std::span<const std::string_view> bonusClips();
  // The one-time notice of the host ("Progress can't be saved on this device"): set the first
  // time the record's device refuses progress, shown for kNoticeSeconds of play and never again
  // in this session. Empty when nothing is to be said now.
  std::string_view notice() const;
  static constexpr int kNoticeSeconds = 6;
  static constexpr std::string_view kCannotSave = "Progress can't be saved on this device";
  // The application ends: the storage layer stores what is pending.
  void end();
  // Ends and starts again on the same storage, from frame 1.
  void restart();
  // Plays `content` from here on: a new game and stage on the same devices, not yet started,
  // at frame 0. Nothing is stored; the caller has the records forget what they held open.
  void playOn(const Content& content);
  // Every tap that found its button and every focus change from here on goes into `log`, with
  // the frame it came on (null: none). The log outlives the session or is taken off first.
  void keepLog(PlayLog* log) { log_ = log; }

  Stage& stage() { return *stage_; }
  const Stage& stage() const { return *stage_; }
  Game& game() { return *game_; }
  AdService& ads() { return *ads_; }
  // The stage's list, with the host's notice (a band in the top layer) while it shows.
  DisplayList display() const;
  // Rebuilds `out` in place: the per-frame form, which does not allocate once warm.
  void display(DisplayList& out) const;
  std::string pathOf(const DisplayItem& it) const { return itemPath(*stage_, it); }
  const Content& content() const { return *content_; }
  // Frames played since the first start, across restarts.
  uint64_t frame() const { return frameBase_ + (stage_ ? stage_->tick() : 0); }

 private:
  void build();
  void watchStore();

  const Content* content_;
  SessionSetup host_;
  PlayLog* log_ = nullptr;
  AppShell shell_;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Stage> stage_;
  uint64_t frameBase_ = 0;
  std::optional<uint64_t> noticeFrom_;  // the frame the notice was first shown on
};

}  // namespace corv

// The timeline runtime: clip instances of the content's classes, with frames, named children,
// buttons with handlers registered by name, text fields and sounds, played one tick at a time on
// one thread. The game's scripts are bound per class (Behaviour) and run when a frame is entered
// or a button is tapped. This file is the contract every other part of the game stands on.
//
// Rules of the runtime, each pinned by a test in tests/runtime_test.cpp:
//  1. Tick: every playing clip, parent before children, moves one frame (past its last frame it
//     wraps to frame 1) and enters it. A clip moves at most once per tick, and a clip created or
//     jumped earlier in the same tick does not also move in it.
//  2. Entering a frame (by a tick or a jump): first the clip's children, buttons and text fields
//     are brought in line with the frame (those whose placement no longer covers it go, those
//     newly covered are created, the rest keep their state); then the frame's script or content
//     actions run; then the children just created enter their frame 1 (parent first).
//  3. Jumps act at once and always enter their target, even the frame the clip stands on: the
//     children inside their placement stay and the frame's script runs again. The caller's
//     remaining steps run after the target frame's script.
//  4. Removal is deferred: a clip removed while a script or handler runs is detached at once (its
//     later jumps and registrations do nothing; it is neither drawn nor ticked) and destroyed when
//     the outermost tick, tap or notification has finished.
//  5. Buttons: handlers are registered by name; registering a name already present adds nothing;
//     a tap runs the registered handlers in registration order over a copy of the list. A button
//     that leaves the stage takes its handlers with it. Registering on, or removing from, a
//     button that is not on screen does nothing.
//  6. Taps and service notifications are delivered between ticks, one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content.h"
#include "platform/frame.h"

namespace corv {

class Clip;
class DevLog;
class Stage;
class TraceSink;

using Script = std::function<void(Clip&)>;

// Where service notifications wait until the current frame or tap has finished.
class NotificationQueue {
 public:
  virtual ~NotificationQueue() = default;
  virtual void post(std::function<void()> notification) = 0;
};

// The code bound to one clip class: frame scripts and named click handlers.
struct Behaviour {
  std::vector<std::pair<Frame, Script>> frameScripts;  // sorted by frame: add them with addFrameScript
  std::vector<std::pair<std::string, Script>> handlers;
  const Script* scriptAt(Frame f) const;
  void addFrameScript(Frame f, Script s);
  const Script* handler(std::string_view name) const;
};

// Behaviours indexed by ClipClass::index; a class with none has a null entry.
using BehaviourTable = std::vector<const Behaviour*>;

struct ButtonInstance {
  const ButtonDef* def;
  std::vector<std::string> handlers;  // registration order
};

struct TextInstance {
  const TextDef* def;
  std::string text;
};

class Clip {
 public:
  Clip(Stage& stage, const ClipClass& cls, Clip* parent, int placement, uint64_t tick);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const ClipClass& cls() const { return *cls_; }
  const std::string& className() const { return cls_->name; }
  // The instance name, or empty for a clip placed without one.
  const std::string& instanceName() const;
  Frame currentFrame() const { return frame_; }
  // Ticks since it entered its current frame (0 on the tick it entered it): a held screen's art
  // breathes by it.
  uint32_t heldTicks() const;
  // Unique on its stage for the stage's life: a tap by handle finds the clip by it.
  uint64_t serial() const { return serial_; }
  bool isPlaying() const { return playing_; }
  bool attached() const { return attached_; }
  Clip* parent() const { return parent_; }
  Stage& stage() const { return *stage_; }
  Clip& root();
  // A named child on screen now, or null.
  Clip* child(std::string_view instanceName) const;

  void stop() { playing_ = false; }
  void play() { if (attached_) playing_ = true; }
  void gotoAndPlay(Frame f) { jump(f, nullptr, true); }
  void gotoAndStop(Frame f) { jump(f, nullptr, false); }
  void gotoAndPlay(const Label& l) { jump(l.frame, &l.name, true); }
  void gotoAndStop(const Label& l) { jump(l.frame, &l.name, false); }

  void addHandler(std::string_view button, std::string_view handler);
  void removeHandler(std::string_view button, std::string_view handler);
  void setText(std::string_view field, std::string text);

  const std::vector<std::unique_ptr<Clip>>& children() const { return children_; }
  const std::vector<ButtonInstance>& buttons() const { return buttons_; }
  const std::vector<TextInstance>& texts() const { return texts_; }
  const ButtonInstance* button(std::string_view name) const;
  const TextInstance* text(std::string_view name) const;
  int placement() const { return placement_; }

 private:
  friend class Stage;
  void jump(Frame f, const std::string* label, bool play);

  Stage* stage_;
  const ClipClass* cls_;
  Clip* parent_;
  int placement_;  // index into the parent's class children, -1 for the root
  Frame frame_{1};
  bool playing_ = true;
  bool attached_ = true;
  uint64_t movedTick_;  // the tick of its creation, its last move or its last jump
  uint64_t serial_;
  uint32_t span_ = UINT32_MAX;  // the span of frames its children, buttons and fields match
  uint64_t haltedIn_ = 0;       // the dispatch in which it went past the jump nesting bound
  std::vector<std::unique_ptr<Clip>> children_;  // in placement order
  std::vector<ButtonInstance> buttons_;
  std::vector<TextInstance> texts_;
};

struct PlayingSound {
  uint64_t id;
  const SoundDef* def;
  int32_t remaining;  // frames left; loops restart
};

// Everything on a stage that play changes, copied between ticks (Stage::snapshot). Restoring it
// puts the same clips back on the same frames with the same handlers, texts and sounds; the
// explorer returns to positions it has reached this way instead of replaying them from frame 1.
struct StageSnapshot {
  struct ClipState {
    const ClipClass* cls;
    int placement;
    Frame frame;
    bool playing;
    uint64_t movedTick;
    uint32_t span;
    std::vector<ButtonInstance> buttons;
    std::vector<TextInstance> texts;
    size_t children;  // how many children it has; their states follow it, each before its own
  };
  std::vector<ClipState> clips;  // preorder from the root; empty before start()
  uint64_t tick = 0;
  std::vector<PlayingSound> sounds;
  uint64_t nextSoundId = 1;
  double volume = 1;
};

class Stage final : public NotificationQueue {
 public:
  friend class Clip;
  Stage(const Content& content, const BehaviourTable& behaviours, TraceSink& trace);
  ~Stage() override;

  // Creates the root clip at frame 1 and enters it.
  void start();
  // One tick, then the notifications that arrived during it.
  void advance();
  // Taps the button at `path` ("root/FAILAcid_620/retry"). False when no such button is on screen.
  bool tap(std::string_view path);
  // Taps button `index` of the clip with this serial (from a display list). False when the clip
  // or that button is no longer on screen.
  bool tapButton(uint64_t clipSerial, size_t index, const ButtonDef* def);
  const Clip* clipBySerial(uint64_t serial) const;
  // Delivers a notification (focus, ads) now, between ticks.
  void deliver(const std::function<void()>& notification);
  void post(std::function<void()> notification) override;

  Clip& root() { return *root_; }
  const Clip* rootOrNull() const { return root_.get(); }

  // Only between ticks, taps and notifications, when nothing is queued or waiting for removal.
  StageSnapshot snapshot() const;
  void restore(const StageSnapshot& s);
  const Content& content() const { return content_; }
  uint64_t tick() const { return tick_; }
  TraceSink& trace() { return trace_; }
  // Where the runtime reports content that misbehaves at run time (jumps without end).
  void setLog(DevLog* log) { log_ = log; }
  // Jumps nested inside jumps before the jumping clip is stopped: far past any real content,
  // and far below what the stack holds on every player (the web player's too).
  static constexpr int kMaxJumpNesting = 100;

  // Sound: a global volume (1 or 0) for every sound playing now or later, and a stop for all.
  void stopAllSounds();
  void setVolume(double v);
  double volume() const { return volume_; }
  const std::vector<PlayingSound>& sounds() const { return sounds_; }
  // How many times every sound was stopped at once; the host's own music stops with them.
  uint64_t soundStops() const { return soundStops_; }

  // The path of a clip ("root/MEPower/MEChoices_700"); of a button or text field on it, with
  // its name appended.
  std::string pathOf(const Clip& c) const;
  std::string pathOf(const Clip& c, const ButtonInstance& b) const;
  std::string pathOf(const Clip& c, const TextInstance& t) const;
  // Walks every clip on screen, parent before children, in drawing order.
  void forEachClip(const std::function<void(const Clip&, const std::string& path, int depth)>& fn) const;

  // Called by Clip.
  void enter(Clip& c);
  void detach(Clip& c);
  const Behaviour* behaviourOf(const ClipClass& cls) const;
  void traceJump(const Clip& c, Frame f, const std::string* label, bool play);
  bool halted(const Clip& c) const;
  void halt(Clip& c);

 private:
  friend class Clip;
  class Dispatch;  // one outermost tick, tap or notification
  void step(Clip& c);
  void drain();
  bool tapNow(std::string_view path);
  void runHandlers(Clip& owner, const ButtonInstance& button);
  void runFrame(Clip& c);
  void syncChildren(Clip& c, std::vector<Clip*>& created);
  void startSounds(const Clip& c);
  void runActions(Clip& c, Frame f);
  std::string childSegment(const Clip& parent, std::string_view name, const void* item) const;

  const Content& content_;
  const BehaviourTable& behaviours_;
  TraceSink& trace_;
  std::unique_ptr<Clip> root_;
  uint64_t tick_ = 0;
  int depth_ = 0;
  bool draining_ = false;
  std::vector<std::unique_ptr<Clip>> graveyard_;
  std::vector<Clip*> walk_;  // the tick's snapshots of children, one level above the other
  std::vector<std::function<void()>> queue_;
  std::vector<PlayingSound> sounds_;
  uint64_t nextSoundId_ = 1;
  uint64_t soundStops_ = 0;
  double volume_ = 1;
  uint64_t nextSerial_ = 1;
  DevLog* log_ = nullptr;
  int jumpDepth_ = 0;     // jumps inside jumps now
  uint64_t jumpRun_ = 0;  // counts outermost dispatches (or jumps outside one): a halt ends with its own
};

}  // namespace corv

// The runtime's frame lifecycle, jumps, deferred removal, buttons and sounds (rules in runtime.h).
#include "platform/runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/system.h"
#include "platform/trace.h"

namespace corv {

const Script* Behaviour::scriptAt(Frame f) const {
  auto it = std::lower_bound(frameScripts.begin(), frameScripts.end(), f,
                             [](const auto& entry, Frame x) { return entry.first < x; });
  return it != frameScripts.end() && it->first == f ? &it->second : nullptr;
}

void Behaviour::addFrameScript(Frame f, Script s) {
  auto it = std::lower_bound(frameScripts.begin(), frameScripts.end(), f,
                             [](const auto& entry, Frame x) { return entry.first < x; });
  frameScripts.emplace(it, f, std::move(s));
}

const Script* Behaviour::handler(std::string_view name) const {
  for (const auto& [n, s] : handlers)
    if (n == name) return &s;
  return nullptr;
}

// --- Clip -------------------------------------------------------------------------------------

Clip::Clip(Stage& stage, const ClipClass& cls, Clip* parent, int placement, uint64_t tick)
    : stage_(&stage), cls_(&cls), parent_(parent), placement_(placement), movedTick_(tick),
      serial_(stage.nextSerial_++) {
  label_ = cls.labelIndexAt(frame_);
}

void Clip::setFrame(Frame f) {
  const auto& labels = cls_->labelByFrame;
  const auto next = static_cast<size_t>(label_ + 1);
  if (f.value == frame_.value + 1 && (next >= labels.size() || labels[next].first > f.value)) {
    frame_ = f;
    return;
  }
  frame_ = f;
  label_ = cls_->labelIndexAt(f);
}

uint32_t Clip::heldTicks() const {
  const uint64_t now = stage_->tick();
  return now > movedTick_ ? static_cast<uint32_t>(std::min<uint64_t>(now - movedTick_, UINT32_MAX)) : 0;
}

Clip::~Clip() = default;

const std::string& Clip::instanceName() const {
  static const std::string none;
  if (!parent_ || placement_ < 0) return none;
  return parent_->cls_->children[placement_].name;
}

Clip& Clip::root() {
  Clip* c = this;
  while (c->parent_) c = c->parent_;
  return *c;
}

Clip* Clip::child(std::string_view name) const {
  for (const auto& k : children_)
    if (k->instanceName() == name) return k.get();
  return nullptr;
}

const ButtonInstance* Clip::button(std::string_view name) const {
  for (const auto& b : buttons_)
    if (b.def->name == name) return &b;
  return nullptr;
}

const TextInstance* Clip::text(std::string_view name) const {
  for (const auto& t : texts_)
    if (t.def->name == name) return &t;
  return nullptr;
}

void Clip::addHandler(std::string_view button, std::string_view handler) {
  if (!attached_) return;
  for (auto& b : buttons_) {
    if (b.def->name != button) continue;
    if (std::find(b.handlers.begin(), b.handlers.end(), handler) == b.handlers.end())
      b.handlers.emplace_back(handler);
    return;
  }
}

void Clip::removeHandler(std::string_view button, std::string_view handler) {
  if (!attached_) return;
  for (auto& b : buttons_) {
    if (b.def->name != button) continue;
    std::erase(b.handlers, handler);
    return;
  }
}

void Clip::setText(std::string_view field, std::string text) {
  if (!attached_) return;
  for (auto& t : texts_)
    if (t.def->name == field) {
      t.text = std::move(text);
      return;
    }
}

// Jump rules (runtime.h, rule 3):
//  1. The playhead moves and the target frame is entered at once, even when it is the frame the
//     clip already stands on: children inside their placement stay, the frame's script runs again.
//  2. The jumped clip does not also move forward in the tick in which it jumped.
//  3. A detached clip ignores jumps: it left the stage while a script was still running.
//  4. Jumps inside jumps are bounded (kMaxJumpNesting): past the bound the clip stops, its jumps
//     and actions do nothing until the tick, tap or notification (or the outermost jump, outside
//     of one) has ended, and the dev log says so. The
//     content check refuses content actions that would get there; this is the guard for the rest.
void Clip::jump(Frame f, const std::string* label, bool play) {
  if (!attached_ || stage_->halted(*this)) return;
  if (stage_->jumpDepth_ >= Stage::kMaxJumpNesting) {
    stage_->halt(*this);
    return;
  }
  f = Frame{std::clamp(f.value, 1, cls_->frames)};
  stage_->traceJump(*this, f, label, play);
  setFrame(f);
  playing_ = play;
  movedTick_ = stage_->tick();
  if (stage_->jumpDepth_++ == 0 && stage_->depth_ == 0) ++stage_->jumpRun_;
  stage_->enter(*this);
  --stage_->jumpDepth_;
}

// --- Stage ------------------------------------------------------------------------------------

// Removed clips are destroyed only when the outermost tick, tap or notification has finished.
class Stage::Dispatch {
 public:
  explicit Dispatch(Stage& s) : s_(s) {
    if (s_.depth_++ == 0 && s_.jumpDepth_ == 0) ++s_.jumpRun_;  // a halt lasts to the end of it
  }
  ~Dispatch() {
    if (--s_.depth_ == 0) s_.graveyard_.clear();
  }

 private:
  Stage& s_;
};

Stage::Stage(const Content& content, const BehaviourTable& behaviours, TraceSink& trace)
    : content_(content), behaviours_(behaviours), trace_(trace) {}

Stage::~Stage() = default;

const Behaviour* Stage::behaviourOf(const ClipClass& cls) const {
  return cls.index < behaviours_.size() ? behaviours_[cls.index] : nullptr;
}

void Stage::start() {
  {
    Dispatch d(*this);
    root_ = std::make_unique<Clip>(*this, content_.root(), nullptr, -1, tick_);
    enter(*root_);
  }
  drain();
}

void Stage::advance() {
  {
    Dispatch d(*this);
    ++tick_;
    if (root_) step(*root_);
    for (auto it = sounds_.begin(); it != sounds_.end();) {
      if (--it->remaining > 0) {
        ++it;
      } else if (it->def->loop) {
        it->remaining = it->def->frames;
        ++it;
      } else {
        it = sounds_.erase(it);
      }
    }
  }
  drain();
}

// Notifications that arrived during a tick, tap or notification reach the game only after it,
// one at a time.
void Stage::drain() {
  if (depth_ > 0 || draining_) return;
  draining_ = true;
  while (!queue_.empty()) {
    auto n = std::move(queue_.front());
    queue_.erase(queue_.begin());
    Dispatch d(*this);
    n();
  }
  draining_ = false;
}

void Stage::step(Clip& c) {
  if (c.playing_ && c.movedTick_ != tick_) {
    c.setFrame(c.frame_.value >= c.cls_->frames ? Frame{1} : Frame{c.frame_.value + 1});
    c.movedTick_ = tick_;
    enter(c);
  }
  if (!c.attached_ || c.children_.empty()) return;
  // A snapshot: a sibling's script may remove or add children while we walk them. Each level
  // keeps its own at the top of one shared stack; removed clips live until the tick has ended.
  const size_t base = walk_.size();
  for (auto& k : c.children_) walk_.push_back(k.get());
  const size_t end = walk_.size();
  for (size_t i = base; i < end; ++i)
    if (walk_[i]->attached_) step(*walk_[i]);
  walk_.resize(base);
}

// Entering a frame (runtime.h, rule 2), in three phases:
//  1. children, buttons and text fields are brought in line with the frame;
//  2. the frame's script runs, or its content actions; its sound cues start;
//  3. the children created in phase 1 enter their frame 1, each in placement order.
void Stage::enter(Clip& c) {
  std::vector<Clip*> created;
  syncChildren(c, created);
  startSounds(c);
  runFrame(c);
  for (Clip* k : created)
    if (k->attached_ && k->parent_ == &c) enter(*k);
}

// Within a span of frames nothing comes or goes, so a clip that enters a frame of the span it
// already stands in keeps everything as it is; otherwise the span's lists say what covers it.
void Stage::syncChildren(Clip& c, std::vector<Clip*>& created) {
  const ClipClass& cls = *c.cls_;
  const uint32_t span = cls.spanAt(c.frame_, c.span_);
  if (span == c.span_) return;
  c.span_ = span;
  const ClipClass::Span& covered = cls.spans[span];
  auto isCovered = [](const std::vector<uint32_t>& list, size_t i) {
    return std::binary_search(list.begin(), list.end(), static_cast<uint32_t>(i));
  };

  // Children: keep those still covered, detach the others, create the newly covered ones.
  for (size_t i = 0; i < c.children_.size();) {
    Clip& k = *c.children_[i];
    if (isCovered(covered.children, static_cast<size_t>(k.placement_))) {
      ++i;
    } else {
      detach(k);  // removes it from children_
    }
  }
  if (c.children_.size() != covered.children.size()) {
    std::vector<std::unique_ptr<Clip>> next;
    next.reserve(covered.children.size());
    size_t have = 0;
    for (uint32_t p : covered.children) {
      if (have < c.children_.size() && c.children_[have]->placement_ == static_cast<int>(p)) {
        next.push_back(std::move(c.children_[have++]));
        continue;
      }
      const Placement& pl = cls.children[p];
      if (!pl.cls) continue;
      auto k = std::make_unique<Clip>(*this, *pl.cls, &c, static_cast<int>(p), tick_);
      created.push_back(k.get());
      next.push_back(std::move(k));
    }
    c.children_ = std::move(next);
  }

  // Buttons and text fields, likewise, in the class's order: those that stay keep their
  // handlers and text.
  std::erase_if(c.buttons_, [&](const ButtonInstance& b) { return !isCovered(covered.buttons, b.def - cls.buttons.data()); });
  if (c.buttons_.size() != covered.buttons.size()) {
    std::vector<ButtonInstance> next;
    next.reserve(covered.buttons.size());
    size_t have = 0;
    for (uint32_t i : covered.buttons) {
      if (have < c.buttons_.size() && c.buttons_[have].def == &cls.buttons[i]) next.push_back(std::move(c.buttons_[have++]));
      else next.push_back({&cls.buttons[i], {}});
    }
    c.buttons_ = std::move(next);
  }
  std::erase_if(c.texts_, [&](const TextInstance& t) { return !isCovered(covered.texts, t.def - cls.texts.data()); });
  if (c.texts_.size() != covered.texts.size()) {
    std::vector<TextInstance> next;
    next.reserve(covered.texts.size());
    size_t have = 0;
    for (uint32_t i : covered.texts) {
      if (have < c.texts_.size() && c.texts_[have].def == &cls.texts[i]) next.push_back(std::move(c.texts_[have++]));
      else next.push_back({&cls.texts[i], cls.texts[i].text});
    }
    c.texts_ = std::move(next);
  }
}

void Stage::startSounds(const Clip& c) {
  if (!c.attached_) return;
  const auto [first, last] = c.cls_->soundsAt(c.frame_);
  for (const SoundCue* const* at = first; at != last; ++at) {
    const SoundCue* cue = *at;
    auto it = content_.sounds.find(cue->sound);
    if (it == content_.sounds.end()) continue;
    sounds_.push_back({nextSoundId_++, &it->second, it->second.frames});
  }
}

void Stage::runFrame(Clip& c) {
  if (!c.attached_) return;
  const Frame f = c.frame_;
  if (const Behaviour* b = behaviourOf(*c.cls_))
    if (const Script* s = b->scriptAt(f)) {
      (*s)(c);
      return;
    }
  runActions(c, f);
}

void Stage::runActions(Clip& c, Frame f) {
  const auto [first, last] = c.cls_->actionsAt(f);
  for (const Action* const* at = first; at != last; ++at) {
    const Action* a = *at;
    if (!c.attached_ || halted(c)) return;
    switch (a->kind) {
      case Action::Kind::Stop: c.stop(); break;
      case Action::Kind::Play: c.play(); break;
      case Action::Kind::GotoAndPlay: c.jump(a->target, a->label ? &*a->label : nullptr, true); break;
      case Action::Kind::GotoAndStop: c.jump(a->target, a->label ? &*a->label : nullptr, false); break;
    }
  }
}

// Removal rule (runtime.h, rule 4): detached at once, destroyed when the dispatch ends.
void Stage::detach(Clip& c) {
  std::function<void(Clip&)> mark = [&](Clip& x) {
    x.attached_ = false;
    x.playing_ = false;
    x.buttons_.clear();
    x.texts_.clear();
    for (auto& k : x.children_) mark(*k);
  };
  mark(c);
  Clip* parent = c.parent_;
  if (!parent) return;
  auto& kids = parent->children_;
  auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == &c; });
  if (it == kids.end()) return;
  std::unique_ptr<Clip> owned = std::move(*it);
  kids.erase(it);
  if (depth_ > 0) graveyard_.push_back(std::move(owned));
}

bool Stage::tap(std::string_view path) {
  const bool found = tapNow(path);
  drain();
  return found;
}

bool Stage::tapNow(std::string_view path) {
  Dispatch d(*this);
  Clip* owner = nullptr;
  const ButtonInstance* button = nullptr;
  forEachClip([&](const Clip& c, const std::string&, int) {
    if (button) return;
    for (const auto& b : c.buttons_)
      if (pathOf(c, b) == path) {
        owner = const_cast<Clip*>(&c);
        button = &b;
        return;
      }
  });
  if (!button) return false;
  runHandlers(*owner, *button);
  return true;
}

void Stage::runHandlers(Clip& owner, const ButtonInstance& button) {
  const std::vector<std::string> handlers = button.handlers;  // the list may change as they run
  const Behaviour* beh = behaviourOf(*owner.cls_);
  for (const auto& name : handlers) {
    if (!owner.attached_) break;
    if (const Script* s = beh ? beh->handler(name) : nullptr) (*s)(owner);
  }
}

const Clip* Stage::clipBySerial(uint64_t serial) const {
  const Clip* found = nullptr;
  std::vector<const Clip*> todo;
  if (root_) todo.push_back(root_.get());
  while (!todo.empty() && !found) {
    const Clip* c = todo.back();
    todo.pop_back();
    if (c->serial_ == serial) found = c;
    for (const auto& k : c->children_) todo.push_back(k.get());
  }
  return found;
}

bool Stage::tapButton(uint64_t clipSerial, size_t index, const ButtonDef* def) {
  bool found = false;
  {
    Dispatch d(*this);
    Clip* owner = const_cast<Clip*>(clipBySerial(clipSerial));
    if (owner && owner->attached_ && index < owner->buttons_.size() && owner->buttons_[index].def == def) {
      found = true;
      runHandlers(*owner, owner->buttons_[index]);
    }
  }
  drain();
  return found;
}

void Stage::deliver(const std::function<void()>& notification) {
  {
    Dispatch d(*this);
    notification();
  }
  drain();
}

void Stage::post(std::function<void()> notification) {
  queue_.push_back(std::move(notification));
}

void Stage::stopAllSounds() {
  sounds_.clear();
  ++soundStops_;
  trace_.emit("stopsounds");
}

void Stage::setVolume(double v) {
  if (v == volume_) return;
  volume_ = v;
  // Whole numbers are traced without a fraction.
  if (v == static_cast<int>(v)) trace_.emit("volume", {{"value", static_cast<int>(v)}});
  else trace_.emit("volume", {{"value", v}});
}

// Paths name each clip by its instance name, or its class for a clip placed without one; a later
// sibling (clip, button or text field) of the same name gets "#2", "#3" and so on.
std::string Stage::childSegment(const Clip& parent, std::string_view name, const void* item) const {
  int seen = 0;
  auto count = [&](std::string_view n, const void* p) {
    if (n == name) ++seen;
    return p == item;
  };
  bool done = false;
  for (const auto& k : parent.children_) {
    const std::string& n = k->instanceName().empty() ? k->className() : k->instanceName();
    if ((done = count(n, k.get()))) break;
  }
  if (!done)
    for (const auto& b : parent.buttons_)
      if ((done = count(b.def->name, &b))) break;
  if (!done)
    for (const auto& t : parent.texts_)
      if ((done = count(t.def->name, &t))) break;
  std::string s(name);
  if (seen > 1) {
    s.push_back('#');
    s.append(std::to_string(seen));
  }
  return s;
}

std::string Stage::pathOf(const Clip& c) const {
  if (!c.parent_) return "root";
  const std::string& n = c.instanceName().empty() ? c.className() : c.instanceName();
  return pathOf(*c.parent_) + "/" + childSegment(*c.parent_, n, &c);
}

std::string Stage::pathOf(const Clip& c, const ButtonInstance& b) const {
  return pathOf(c) + "/" + childSegment(c, b.def->name, &b);
}

std::string Stage::pathOf(const Clip& c, const TextInstance& t) const {
  return pathOf(c) + "/" + childSegment(c, t.def->name, &t);
}

void Stage::forEachClip(const std::function<void(const Clip&, const std::string&, int)>& fn) const {
  if (!root_) return;
  std::function<void(const Clip&, const std::string&, int)> walk = [&](const Clip& c, const std::string& p, int d) {
    fn(c, p, d);
    for (const auto& k : c.children_) {
      const std::string& n = k->instanceName().empty() ? k->className() : k->instanceName();
      walk(*k, p + "/" + childSegment(c, n, k.get()), d + 1);
    }
  };
  walk(*root_, "root", 0);
}

// Snapshots copy the clip tree by value; restoring builds it anew, so no clip of the old tree
// survives a restore (nothing outside the stage keeps a clip between dispatches).
StageSnapshot Stage::snapshot() const {
  assert(depth_ == 0 && queue_.empty());
  StageSnapshot s;
  std::function<void(const Clip&)> save = [&](const Clip& c) {
    s.clips.push_back(
        {c.cls_, c.placement_, c.frame_, c.playing_, c.movedTick_, c.span_, c.buttons_, c.texts_, c.children_.size()});
    for (const auto& k : c.children_) save(*k);
  };
  if (root_) save(*root_);
  s.tick = tick_;
  s.sounds = sounds_;
  s.nextSoundId = nextSoundId_;
  s.volume = volume_;
  return s;
}

void Stage::restore(const StageSnapshot& s) {
  assert(depth_ == 0 && queue_.empty());
  size_t next = 0;
  std::function<std::unique_ptr<Clip>(Clip*)> build = [&](Clip* parent) {
    const auto& st = s.clips[next++];
    auto c = std::make_unique<Clip>(*this, *st.cls, parent, st.placement, st.movedTick);
    c->setFrame(st.frame);
    c->playing_ = st.playing;
    c->span_ = st.span;
    c->buttons_ = st.buttons;
    c->texts_ = st.texts;
    c->children_.reserve(st.children);
    for (size_t k = 0; k < st.children; ++k) c->children_.push_back(build(c.get()));
    return c;
  };
  root_ = s.clips.empty() ? nullptr : build(nullptr);
  tick_ = s.tick;
  sounds_ = s.sounds;
  nextSoundId_ = s.nextSoundId;
  volume_ = s.volume;
}

bool Stage::halted(const Clip& c) const { return (depth_ > 0 || jumpDepth_ > 0) && c.haltedIn_ == jumpRun_; }

void Stage::halt(Clip& c) {
  c.haltedIn_ = jumpRun_;
  c.playing_ = false;
  if (log_)
    log_->line("the clip " + pathOf(c) + " jumped " + std::to_string(kMaxJumpNesting) +
               " times inside its own jumps (frame " + std::to_string(c.frame_.value) +
               "): it is stopped there, as jumps without end would overflow the stack");
}

void Stage::traceJump(const Clip& c, Frame f, const std::string* label, bool play) {
  if (!trace_.enabled()) return;
  if (label) trace_.emit("jump", {{"clip", pathOf(c)}, {"to", *label}, {"play", play}});
  else trace_.emit("jump", {{"clip", pathOf(c)}, {"to", f.value}, {"play", play}});
}

}  // namespace corv

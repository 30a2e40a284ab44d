/*
 * Works out afresh on each update which sounds should play, from the stage's own sounds and the
 * score entries matching clips now on it, and hands the synth the full list. Clicks bypass that
 * list and start directly.
 */
#include "host/sound.h"

#include "host/session.h"

namespace corv {

namespace {
// Keys of the host's own voices, apart from the stage's sound ids.
constexpr uint64_t kScoreKey = 1ULL << 62, kClickKey = 1ULL << 61;
}  // namespace

SoundHost::SoundHost(const Content& content, int sampleRate)
    : content_(content), synth_(content.frameRate, sampleRate) {
  if (auto it = content.sounds.find("uiClick"); it != content.sounds.end()) click_ = &it->second;
  byClass_.resize(content.classes.size());
  for (const auto& e : content.score) {
    // Skipped entries make score_ shorter than content.score, so byClass_ holds positions in
    // score_.
    if (!e.cls || !e.def) continue;
    byClass_[e.cls->index].push_back(score_.size());
    score_.push_back({&e});
  }
}

void SoundHost::update(Session& session) {
  const Stage& stage = session.stage();
  want_.clear();
  for (const auto& p : stage.sounds())
    if (p.def) want_.push_back({p.id, p.def});

  // The score: which entries' clips stand on their stretches now.
  std::vector<bool> now(score_.size(), false);
  if (!score_.empty()) {
    std::vector<const Clip*> todo;
    if (const Clip* root = stage.rootOrNull()) todo.push_back(root);
    while (!todo.empty()) {
      const Clip* c = todo.back();
      todo.pop_back();
      if (!c->attached()) continue;
      for (size_t i : byClass_[c->cls().index])
        if (score_[i].entry->from <= c->currentFrame() && c->currentFrame() <= score_[i].entry->to) now[i] = true;
      for (const auto& child : c->children()) todo.push_back(child.get());
    }
  }
  const bool stoppedAll = stage.soundStops() != stops_;
  stops_ = stage.soundStops();
  for (size_t i = 0; i < score_.size(); ++i) {
    Cue& q = score_[i];
    // Entering wins over a stop seen in the same update, so a cue just entered still plays; one
    // already active falls silent.
    if (now[i] && !q.active) ++q.times, q.stopped = false;
    else if (now[i] && stoppedAll) q.stopped = true;
    q.active = now[i];
    // The entry count is part of the key, so re-entering asks for a new voice: cue 2 entered a
    // third time has 2 in bits 32 and up, and 3 below.
    if (q.active && !q.stopped) want_.push_back({kScoreKey | (static_cast<uint64_t>(i) << 32) | (q.times & 0xffffffffu), q.entry->def});
  }
  volume_ = stage.volume();
  synth_.sync(want_);
  synth_.setGain(muted_ ? 0 : volume_);
}

void SoundHost::click() {
  // The counter gives every click its own key.
  if (click_) synth_.start(kClickKey | clicks_++, click_);
}

void SoundHost::setMuted(bool muted) {
  muted_ = muted;
  synth_.setGain(muted_ ? 0 : volume_);
}

}  // namespace corv

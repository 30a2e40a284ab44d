// The story explorer. A position is where play stands (the clips on stage and their frames,
// playing or stopped, and the handlers on their buttons) plus the story flags; the counters, the
// fail and medal flags, the banner, sounds, texts and the intro's picks do not make a position
// new, since they change nothing about where play can go. From each position the explorer taps
// every button that has a handler and, separately, lets play run on until the set of tappable
// buttons changes (a new position) or the stage settles into a state it has already shown. It
// returns to a position through a snapshot of the stage and the record (or, before the title has
// opened the record, by playing the way there again) and goes on until no new position is left.
// On every frame it plays and after every tap it also lays the stage out and checks that nothing
// covers a text or a button (the medal banner may pass over buttons).
#include "host/explore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "endings/endings_table.h"
#include "fails/fail_table.h"
#include "host/session.h"
#include "medals/award.h"
#include "platform/display.h"
#include "platform/record.h"
#include "progress/keys.h"
#include "shell/labels.h"

namespace corv {
namespace {

using ojson = nlohmann::ordered_json;

constexpr double kMilestoneTotal = 100;  // the failure count of the second milestone medal
constexpr size_t kNotesPerKind = 10;     // detail lines per kind; the figures count them all

class NullBrowser final : public Browser {
  void open(const std::string&) override {}
};

class NullLog final : public DevLog {
  void line(const std::string&) override {}
};

// splitmix64: its whole state is one number, so a snapshot can keep it.
class CountingRandom final : public Random {
 public:
  explicit CountingRandom(uint64_t seed) : state(seed) {}
  double next() override {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
  uint64_t state;
};

class Explorer;

// Every store of the record is checked on its way to the (memory) device.
class WatchedStore final : public MemoryStore {
 public:
  explicit WatchedStore(Explorer& e) : e_(e) {}

 protected:
  bool write(const std::string& name, const RecordValues& values) override;

 private:
  Explorer& e_;
};

// Watches the story timeline's jumps, for the labels play is sent to.
class WatchTrace final : public TraceSink {
 public:
  explicit WatchTrace(Explorer& e) : TraceSink(true), e_(e) {}

 private:
  void write(const char* event, ojson fields) override;
  Explorer& e_;
};

// One run of the game with the explorer's services.
struct Lane {
  Lane(Explorer& e, const Content& content, const std::string& adsMode, uint64_t seed)
      : store(e), trace(e), random(seed), ads(adsMode),
        session(content, HostServices{store, browser, random, log, trace, adsMode}) {}
  WatchedStore store;
  NullBrowser browser;
  NullLog log;
  WatchTrace trace;
  CountingRandom random;
  std::string ads;
  Session session;
  int at = -1;             // the position the lane stands on now, or -1
  bool pastTitle = false;  // has stood on the title; before it, the ad gate may still decide
};

// What a return to a position puts back.
struct Snapshot {
  StageSnapshot stage;
  PlayState::Snapshot play;
  uint64_t random;
  bool pastTitle;
};

struct Node {
  const std::string* key;  // as stored in the explorer's index
  int lane;
  int parentEdge = -1;  // the edge play first reached it by; -1 for a start
  int rootFrame;
  std::vector<std::string> taps;   // buttons with handlers, by path
  std::unique_ptr<Snapshot> snap;  // kept until the position is expanded; null before the title
};

struct Edge {
  int from;
  int action;  // an index into the from-position's taps, or its number of taps for the wait
  int to;
  std::vector<int> counted;  // rows of the fail screens that counted on the way
};

enum class Waited { Moved, Settled, Unsettled };

// A set of stage hashes (those one wait has shown, the layouts checked): open addressing,
// cleared without freeing.
class StageHashes {
 public:
  // False when the hash was there already.
  bool insert(uint64_t h) {
    if (2 * (used_.size() + 1) > slots_.size()) grow();
    h |= 1;  // 0 marks an empty slot
    for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == h) return false;
      if (slots_[i] == 0) {
        slots_[i] = h;
        used_.push_back(i);
        return true;
      }
    }
  }
  void clear() {
    for (size_t i : used_) slots_[i] = 0;
    used_.clear();
  }

 private:
  void grow() {
    std::vector<uint64_t> old;
    for (size_t i : used_) old.push_back(slots_[i]);
    slots_.assign(std::max<size_t>(1024, slots_.size() * 2), 0);
    used_.clear();
    for (uint64_t h : old) insert(h);
  }
  std::vector<uint64_t> slots_;
  std::vector<size_t> used_;
};

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v * 0xff51afd7ed558ccdull;
  h = (h << 29) | (h >> 35);
  return h * 0xc4ceb9fe1a85ec53ull;
}

class Explorer {
 public:
  Explorer(const Content& content, const ExploreOptions& options) : content_(content), options_(options) {
    const ClipClass& root = content.root();
    // The held frames in frame order, named by their frame (by their clip if it is not placed).
    const story::StoryFrames frames = story::findFrames(root);
    std::vector<std::pair<int, std::string_view>> held;
    for (size_t i = 0; i < story::kHeldClips.size(); ++i) held.emplace_back(frames.held[i], story::kHeldClips[i]);
    std::sort(held.begin(), held.end());
    heldIndex_.assign(root.frames + 1, -1);
    for (size_t i = 0; i < held.size(); ++i) {
      const auto [f, clip] = held[i];
      heldNames_[i] = f > 0 ? std::to_string(f) : std::string(clip);
      if (f > 0 && f <= root.frames) heldIndex_[f] = static_cast<int>(i);
    }
    labelByFrame_.assign(root.frames + 1, -1);
    for (size_t i = 0; i < story::kStoryLabels.size(); ++i) {
      labelIndex_.emplace(story::kStoryLabels[i].label, static_cast<int>(i));
      if (auto f = root.label(story::kStoryLabels[i].label)) labelByFrame_[f->value] = static_cast<int>(i);
      if (story::kStoryLabels[i].label == "title") titleFrame_ = story::kStoryLabels[i].leads.frame;
    }
    failByClass_.assign(content.classes.size(), -1);
    for (size_t i = 0; i < kFailScreens.size(); ++i)
      if (const ClipClass* c = content.find(kFailScreens[i].cls)) failByClass_[c->index] = static_cast<int>(i);
    endingByClass_.assign(content.classes.size(), -1);
    for (size_t i = 0; i < kEndings.size(); ++i)
      if (const ClipClass* c = content.find(kEndings[i].cls)) endingByClass_[c->index] = static_cast<int>(i);
    for (size_t p = 0; p < root.children.size(); ++p)
      if (root.children[p].name == "ach") bannerPlacement_ = static_cast<int>(p);
  }

  ExploreReport run() {
    const auto started = std::chrono::steady_clock::now();
    ExploreReport r;
    {
      Lane probe(*this, content_, "offline", options_.seed);
      r.problems = probe.session.problems();
    }
    if (!r.problems.empty()) return r;

    // Offline first: the whole game. Then a start-up without advertising support, which reaches
    // the title by "menu" and meets positions already explored there.
    for (const char* ads : {"offline", "none"}) {
      Lane& l = newLane(ads);
      l.session.start();
      observe(l);
      reach(static_cast<int>(lanes_.size()) - 1, -1, -1, {});
      while (!stack_.empty()) {
        const int n = stack_.back();
        stack_.pop_back();
        expand(n);
      }
    }
    milestoneRun();
    findDeadEnds();
    tellOverlapWays();
    report(r);
    r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    return r;
  }

  // --- hooks of the lanes' store and trace ----------------------------------------------------

  void onStore(const RecordValues& v) {
    auto get = [&](std::string_view k) -> std::optional<double> {
      auto it = v.find(k);
      return it == v.end() ? std::nullopt : std::optional<double>(it->second);
    };
    ++stores_;
    std::vector<std::string> wrong;
    int ones = 0;
    auto flag = [&](std::string_view k, bool seeded) {
      auto x = get(k);
      if (!x) {
        if (seeded) wrong.push_back(std::string(k) + " is missing");
        return false;
      }
      if (*x != 0 && *x != 1) wrong.push_back(std::string(k) + " is " + plainNumber(*x));
      return *x == 1;
    };
    for (size_t i = 0; i < kFailFlags.size(); ++i)
      if (flag(kFailFlags[i], true)) ++ones;
    for (size_t i = 0; i < kMedalFlags.size(); ++i)
      if (flag(kMedalFlags[i], true)) medalEarned_[i] = true;
    for (auto k : kStoryFlags) flag(k, false);
    for (size_t i = 0; i < kFailScreens.size(); ++i)
      if (auto x = get(kFailScreens[i].key); x && *x == 1) failCounted_[i] = true;
    const auto unique = get("uniquefails"), total = get("totalfails");
    if (!unique || *unique != ones)
      wrong.push_back("uniquefails is " + debugValue(unique) + " but " + std::to_string(ones) + " fail flags are 1");
    if (!total || !unique || *total < *unique)
      wrong.push_back("totalfails is " + debugValue(total) + ", below uniquefails " + debugValue(unique));
    if (!wrong.empty()) {
      ++violations_;
      if (violations_ <= kNotesPerKind) {
        ojson n = {{"event", "violation"}, {"problems", wrong}};
        if (active_) n["root"] = active_->session.stage().root().currentFrame().value;
        // Where it happened: the taps to the position it was played from, then what was played.
        if (acting_ >= 0) {
          n["taps"] = tapsAlong(pathTo(acting_));
          const Node& from = nodes_[acting_];
          n["then"] = action_ < static_cast<int>(from.taps.size()) ? from.taps[action_] : "wait";
        }
        notes_.push_back(std::move(n));
      }
    }
    // Which fail screen counted: the one standing on its counting frame while the record goes out.
    if (active_) {
      active_->session.stage().forEachClip([&](const Clip& c, const std::string&, int) {
        const int row = failByClass_[c.cls().index];
        if (row >= 0 && c.currentFrame() == kFailScreens[row].counting &&
            std::find(counted_.begin(), counted_.end(), row) == counted_.end())
          counted_.push_back(row);
      });
    }
  }

  void onJump(const ojson& fields) {
    auto clip = fields.find("clip");
    if (clip == fields.end() || *clip != "root") return;
    const ojson& to = fields["to"];
    if (to.is_string()) {
      auto it = labelIndex_.find(to.get_ref<const std::string&>());
      if (it != labelIndex_.end()) labelReached_[it->second] = true;
    } else if (to.is_number_integer()) {
      const auto f = to.get<int64_t>();
      if (f > 0 && f < static_cast<int64_t>(labelByFrame_.size()) && labelByFrame_[f] >= 0)
        labelReached_[labelByFrame_[f]] = true;
    }
  }

 private:
  Lane& newLane(const std::string& ads) {
    lanes_.push_back(std::make_unique<Lane>(*this, content_, ads, options_.seed));
    if (options_.stored) lanes_.back()->store.put(std::string(kRecordName), *options_.stored);
    return *lanes_.back();
  }

  // --- what the stage shows -------------------------------------------------------------------

  struct Scan {
    uint64_t stage = 0;  // everything on stage that makes a position
    uint64_t taps = 0;   // the buttons with handlers, where they are and which handlers
  };

  void walk(const Clip& c, uint64_t where, Scan& s, std::string* key) const {
    const ClipClass& cls = c.cls();
    s.stage = mix(s.stage, (static_cast<uint64_t>(cls.index) << 32) | static_cast<uint32_t>(c.placement() + 1));
    s.stage = mix(s.stage, (static_cast<uint64_t>(c.currentFrame().value) << 1) | (c.isPlaying() ? 1 : 0));
    if (key) {
      *key += std::to_string(cls.index) + '.' + std::to_string(c.placement()) + '@' +
              std::to_string(c.currentFrame().value) + (c.isPlaying() ? '>' : '|');
    }
    for (const auto& b : c.buttons()) {
      if (b.handlers.empty()) continue;
      const auto def = static_cast<uint64_t>(b.def - cls.buttons.data());
      uint64_t h = mix(0x6275u, def);
      for (const auto& name : b.handlers) h = mix(h, std::hash<std::string>{}(name));
      s.stage = mix(s.stage, h);
      s.taps = mix(s.taps, mix(where, h));
      if (key) {
        *key += '[' + std::to_string(def);
        for (const auto& name : b.handlers) *key += ':' + name;
        *key += ']';
      }
    }
    const bool root = c.parent() == nullptr;
    for (const auto& k : c.children()) {
      // The banner only shows what was earned; it never changes where play can go.
      if (root && k->placement() == bannerPlacement_) continue;
      s.stage = mix(s.stage, 0x28);
      if (key) *key += '(';
      walk(*k, mix(where, static_cast<uint64_t>(k->placement() + 1)), s, key);
      s.stage = mix(s.stage, 0x29);
      if (key) *key += ')';
    }
  }

  // Story flags are tested only against 1, so an absent flag and a flag at 0 are the same.
  uint64_t flags(Lane& l) const {
    const Record* r = l.session.game().state.ia;
    uint64_t bits = 0;
    if (!r) return bits;
    for (size_t i = 0; i < kStoryFlags.size(); ++i)
      if (r->is(kStoryFlags[i], 1)) bits |= uint64_t{1} << i;
    return bits;
  }

  // The position's key, or (without one) the hashes of the stage alone, for the frames of a wait.
  Scan scan(Lane& l, std::string* key = nullptr) const {
    Scan s;
    walk(l.session.stage().root(), 1, s, key);
    if (key) {
      *key += '#' + std::to_string(flags(l));
      // Before the title the lane's ad service may still decide where play goes.
      if (!l.pastTitle) *key += '#' + l.ads;
    }
    return s;
  }

  std::string keyOf(Lane& l) const {
    std::string key;
    key.reserve(512);
    scan(l, &key);
    return key;
  }

  std::vector<std::string> tappable(Lane& l) const {
    std::vector<std::string> taps;
    Stage& st = l.session.stage();
    st.forEachClip([&](const Clip& c, const std::string&, int) {
      for (const auto& b : c.buttons())
        if (!b.handlers.empty()) taps.push_back(st.pathOf(c, b));
    });
    return taps;
  }

  // After every frame and tap: the held frames, the hidden sequence's end, the endings' last frames.
  void observe(Lane& l) {
    const Clip& root = l.session.stage().root();
    const int f = root.currentFrame().value;
    if (f < static_cast<int>(heldIndex_.size()) && heldIndex_[f] >= 0) heldReached_[heldIndex_[f]] = true;
    if (f == story::kBiggoronEnd) hidden_ = true;
    if (f == titleFrame_) l.pastTitle = true;
    for (const auto& k : root.children()) {
      const int e = endingByClass_[k->cls().index];
      if (e >= 0 && k->currentFrame() == kEndings[e].lastFrame) endingWatched_[e] = true;
    }
    checkLayout(l);
  }

  // --- what covers what -------------------------------------------------------------------------

  // The stage as the front ends would paint it now: every text readable, every button free.
  // The list is a pure function of what layoutKey hashes, so a layout already checked is not
  // built again; one list is kept and rebuilt, so the check allocates nothing once it has grown.
  void checkLayout(Lane& l) {
    uint64_t key = mix(0x6c61, l.session.ads().showing() ? 1 : 0);
    if (const Clip* root = l.session.stage().rootOrNull()) layoutKey(*root, key);
    const int rootFrame = l.session.stage().rootOrNull() ? l.session.stage().rootOrNull()->currentFrame().value : 0;
    if (!layoutsSeen_.insert(key)) {
      // A layout with a noted overlap, shown again: another way there, perhaps a shorter one.
      if (!notedInLayout_.empty())
        if (auto it = notedInLayout_.find(key); it != notedInLayout_.end())
          for (size_t i : it->second) met(i, rootFrame);
      return;
    }
    l.session.display(display_);
    const std::vector<Overlap> found = findOverlaps(display_);
    if (found.empty()) return;
    const Stage& st = l.session.stage();
    for (const Overlap& o : found) {
      ojson covered = described(st, display_.items[o.covered]);
      ojson by = described(st, display_.items[o.by]);
      // The same two items meet on many frames and along many ways: each pair counts once.
      auto [it, fresh] = overlapsSeen_.try_emplace(covered.dump() + by.dump(), -1);
      if (fresh) {
        ++overlaps_;
        if (overlaps_ > kNotesPerKind) continue;
        it->second = static_cast<int>(overlapWays_.size());
        overlapNotes_.push_back(notes_.size());
        overlapWays_.emplace_back();
        notes_.push_back({{"event", "overlap"}, {"covered", std::move(covered)}, {"by", std::move(by)}});
      }
      if (it->second < 0) continue;
      notedInLayout_[key].push_back(static_cast<size_t>(it->second));
      met(static_cast<size_t>(it->second), rootFrame);
    }
  }

  // Once for each position and action it shows on, not for every frame of a wait.
  void met(size_t noted, int rootFrame) {
    auto& ways = overlapWays_[noted];
    if (ways.empty() || ways.back().node != acting_ || ways.back().action != action_)
      ways.push_back({acting_, action_, rootFrame});
  }

  // Each noted overlap with the shortest of the ways it was met on, once every way is known.
  void tellOverlapWays() {
    if (overlapWays_.empty()) return;
    const std::vector<int> via = shortestWays();
    for (size_t i = 0; i < overlapWays_.size(); ++i) {
      ojson best;
      size_t bestLength = SIZE_MAX;
      int frame = 0;
      for (const Met& m : overlapWays_[i]) {
        ojson taps = ojson::array();
        if (m.node >= 0) {
          taps = tapsAlong(wayTo(via, m.node));
          if (m.action < static_cast<int>(nodes_[m.node].taps.size())) taps.push_back(nodes_[m.node].taps[m.action]);
        }
        if (taps.size() < bestLength) {
          bestLength = taps.size();
          best = std::move(taps);
          frame = m.rootFrame;
        }
      }
      ojson& note = notes_[overlapNotes_[i]];
      note["frame"] = frame;
      note["taps"] = std::move(best);
    }
  }

  // What one clip and its children put in the display list: the clip, its caption, its buttons
  // and text fields with their texts, and, where it has art, the frame and ticks the art moves by.
  static void layoutKey(const Clip& c, uint64_t& h) {
    const ClipClass& cls = c.cls();
    const Frame f = c.currentFrame();
    h = mix(h, (static_cast<uint64_t>(cls.index) << 32) | static_cast<uint32_t>(c.placement() + 1));
    const CaptionDef* cap = cls.captionAt(f);
    h = mix(h, cap ? static_cast<uint64_t>(cap - cls.captions.data()) + 1 : 0);
    if (!cls.art.empty()) h = mix(h, (static_cast<uint64_t>(f.value) << 32) | c.heldTicks());
    for (const auto& b : c.buttons()) h = mix(h, static_cast<uint64_t>(b.def - cls.buttons.data()) + 1);
    for (const auto& t : c.texts())
      h = mix(mix(h, static_cast<uint64_t>(t.def - cls.texts.data()) + 1), std::hash<std::string>{}(t.text));
    for (const auto& k : c.children()) {
      h = mix(h, 0x28);
      layoutKey(*k, h);
      h = mix(h, 0x29);
    }
  }

  static ojson described(const Stage& st, const DisplayItem& it) {
    static constexpr const char* kKinds[] = {"clip", "button", "text", "ad", "art", "band"};
    ojson d = {{"path", itemPath(st, it)}, {"kind", kKinds[static_cast<int>(it.kind)]}};
    if (it.kind == DisplayItem::Kind::Art && it.piece) d["piece"] = it.piece->file;
    return d;
  }

  // --- playing ----------------------------------------------------------------------------------

  // Plays on until the buttons that can be tapped change, or the stage comes back to a state
  // it has already shown in this wait (it stopped, or it loops). Scripts only ever set story
  // flags during a wait (the erase is a tap), so a state seen again under the flags the wait
  // began with has been seen under the same flags all along.
  Waited wait(Lane& l) {
    const Scan start = scan(l);
    uint64_t base = flags(l);
    seen_.clear();
    seen_.insert(start.stage);
    for (int64_t i = 0; i < options_.waitLimit; ++i) {
      l.session.step();
      ++frames_;
      observe(l);
      const Scan s = scan(l);
      if (s.taps != start.taps) return Waited::Moved;
      if (!seen_.insert(s.stage)) {
        const uint64_t now = flags(l);
        if (now == base) return Waited::Settled;
        base = now;
        seen_.clear();
        seen_.insert(s.stage);
      }
    }
    return Waited::Unsettled;
  }

  // Plays one action of a position on a lane that stands there. False when play did not move
  // on to a position (a wait that settled, a button no longer on screen).
  bool perform(Lane& l, int node, int action, Waited* waited = nullptr) {
    active_ = &l;
    acting_ = node;
    action_ = action;
    counted_.clear();
    l.at = -1;
    const Node& n = nodes_[node];
    if (action < static_cast<int>(n.taps.size())) {
      const bool tapped = l.session.tap(n.taps[action]);
      observe(l);
      if (!tapped) diverged("the button " + n.taps[action] + " was not on screen to tap");
      return tapped;
    }
    const Waited w = wait(l);
    if (waited) *waited = w;
    return w == Waited::Moved;
  }

  std::unique_ptr<Snapshot> snapshot(Lane& l) const {
    std::optional<PlayState::Snapshot> play = l.session.game().state.snapshot();
    if (!play) return nullptr;
    return std::make_unique<Snapshot>(
        Snapshot{l.session.stage().snapshot(), std::move(*play), l.random.state, l.pastTitle});
  }

  void restore(Lane& l, const Snapshot& s) {
    l.session.stage().restore(s.stage);
    l.session.game().state.restore(s.play);
    l.random.state = s.random;
    l.pastTitle = s.pastTitle;
  }

  // The position the lane stands on: known, or new and waiting to be expanded.
  int reach(int lane, int from, int action, std::vector<int> counted) {
    Lane& l = *lanes_[lane];
    std::string key = keyOf(l);
    auto [it, fresh] = ids_.try_emplace(std::move(key), static_cast<int>(nodes_.size()));
    const int id = it->second;
    if (fresh) {
      Node n;
      n.key = &it->first;
      n.lane = lane;
      n.rootFrame = l.session.stage().root().currentFrame().value;
      n.taps = tappable(l);
      n.snap = snapshot(l);
      nodes_.push_back(std::move(n));
      stack_.push_back(id);
    }
    if (from >= 0) {
      edges_.push_back({from, action, id, std::move(counted)});
      if (fresh) nodes_[id].parentEdge = static_cast<int>(edges_.size()) - 1;
    }
    l.at = id;
    return id;
  }

  // The edges from a start to the position, in play order.
  std::vector<int> pathTo(int node) const {
    std::vector<int> path;
    for (int e = nodes_[node].parentEdge; e >= 0; e = nodes_[edges_[e].from].parentEdge) path.push_back(e);
    return {path.rbegin(), path.rend()};
  }

  // Puts a lane back on the position: from its snapshot, or, before the title has opened the
  // record, by playing the way there again on a new lane.
  bool returnTo(int node) {
    Node& n = nodes_[node];
    if (lanes_[n.lane]->at == node) return true;
    if (n.snap) {
      restore(*lanes_[n.lane], *n.snap);
      lanes_[n.lane]->at = node;
      return true;
    }
    const std::vector<int> path = pathTo(node);
    int start = node;
    if (!path.empty()) start = edges_[path.front()].from;
    Lane& l = newLane(lanes_[nodes_[start].lane]->ads);
    l.session.start();
    observe(l);
    for (int e : path) {
      if (!perform(l, edges_[e].from, edges_[e].action) || keyOf(l) != *nodes_[edges_[e].to].key) {
        diverged("playing the way to a position again reached another position");
        return false;
      }
    }
    n.lane = static_cast<int>(lanes_.size()) - 1;
    l.at = node;
    return true;
  }

  void expand(int node) {
    const int actions = static_cast<int>(nodes_[node].taps.size()) + 1;
    for (int a = 0; a < actions; ++a) {
      if (!returnTo(node)) break;
      const int lane = nodes_[node].lane;
      Lane& l = *lanes_[lane];
      Waited w = Waited::Moved;
      if (perform(l, node, a, &w)) {
        reach(lane, node, a, counted_);
      } else if (w == Waited::Unsettled) {
        ++unsettled_;
        if (unsettled_ <= kNotesPerKind)
          notes_.push_back(
              {{"event", "unsettled"}, {"root", nodes_[node].rootFrame}, {"taps", tapsAlong(pathTo(node))}});
      }
    }
    nodes_[node].snap.reset();
  }

  // --- the extra run for the two milestone medals ----------------------------------------------

  // Every fail screen once along the recorded ways, then failures on until the hundredth.
  void milestoneRun() {
    std::vector<std::vector<int>> out(nodes_.size());
    for (size_t e = 0; e < edges_.size(); ++e) out[edges_[e].from].push_back(static_cast<int>(e));
    Lane& l = newLane("offline");
    l.session.start();
    observe(l);
    auto known = ids_.find(keyOf(l));
    if (known == ids_.end()) return diverged("the milestone run started on a position the exploration never saw");
    int at = known->second;

    auto value = [&](std::string_view key) {
      const Record* r = l.session.game().state.ia;
      return r ? r->get(key).value_or(0) : 0.0;
    };
    auto unseen = [&](const Edge& e) {
      for (int row : e.counted)
        if (value(kFailScreens[row].key) == 0) return true;
      return false;
    };
    auto any = [](const Edge& e) { return !e.counted.empty(); };
    // Plans that end on another known position than expected are made again from there; a bound
    // keeps content whose ways keep changing from planning for ever.
    size_t plans = 0;
    for (int phase = 0; phase < 2; ++phase) {
      const std::function<bool(const Edge&)> goal = phase == 0 ? std::function<bool(const Edge&)>(unseen) : any;
      while ((phase == 0 || value("totalfails") < kMilestoneTotal) && ++plans < 100 * nodes_.size()) {
        const std::vector<int> path = shortestTo(out, at, goal);
        if (path.empty()) break;
        for (int e : path) {
          if (!perform(l, edges_[e].from, edges_[e].action))
            return diverged("the milestone run could not play a recorded action");
          auto it = ids_.find(keyOf(l));
          if (it == ids_.end()) return diverged("the milestone run left the explored positions");
          at = it->second;
          l.at = -1;
          if (at != edges_[e].to) break;  // another known position: plan again from there
        }
      }
    }
  }

  std::vector<int> shortestTo(const std::vector<std::vector<int>>& out, int from,
                              const std::function<bool(const Edge&)>& goal) const {
    std::vector<int> via(nodes_.size(), -2);
    std::deque<int> q{from};
    via[from] = -1;
    while (!q.empty()) {
      const int n = q.front();
      q.pop_front();
      for (int e : out[n]) {
        if (goal(edges_[e])) {
          std::vector<int> path{e};
          for (int x = n; via[x] >= 0; x = edges_[via[x]].from) path.push_back(via[x]);
          return {path.rbegin(), path.rend()};
        }
        const int to = edges_[e].to;
        if (via[to] == -2) {
          via[to] = e;
          q.push_back(to);
        }
      }
    }
    return {};
  }

  // --- dead ends --------------------------------------------------------------------------------

  // Positions from which no way leads back to the title, by reachability backwards from it.
  // Each is told with the shortest way there, the simplest first.
  void findDeadEnds() {
    std::vector<std::vector<int>> in(nodes_.size());
    for (const auto& e : edges_) in[e.to].push_back(e.from);
    std::vector<char> back(nodes_.size(), 0);
    std::deque<int> q;
    for (size_t n = 0; n < nodes_.size(); ++n)
      if (nodes_[n].rootFrame == titleFrame_) {
        back[n] = 1;
        q.push_back(static_cast<int>(n));
      }
    while (!q.empty()) {
      const int n = q.front();
      q.pop_front();
      for (int from : in[n])
        if (!back[from]) {
          back[from] = 1;
          q.push_back(from);
        }
    }
    std::vector<int> dead;
    for (size_t n = 0; n < nodes_.size(); ++n)
      if (!back[n]) dead.push_back(static_cast<int>(n));
    deadEnds_ = dead.size();
    const std::vector<int> via = shortestWays();
    std::vector<std::pair<size_t, int>> byLength;
    for (int n : dead) byLength.emplace_back(wayTo(via, n).size(), n);
    std::sort(byLength.begin(), byLength.end());
    if (byLength.size() > kNotesPerKind) byLength.resize(kNotesPerKind);
    for (const auto& [length, n] : byLength) {
      ojson note = {{"event", "deadend"}, {"root", nodes_[n].rootFrame}};
      const std::string* label = content_.root().labelAtOrBefore(Frame{nodes_[n].rootFrame});
      note["label"] = label ? ojson(*label) : ojson(nullptr);
      note["taps"] = tapsAlong(wayTo(via, n));
      notes_.push_back(std::move(note));
    }
  }

  // For every position the edge of its shortest way from a start (-1 for the starts themselves).
  std::vector<int> shortestWays() const {
    std::vector<std::vector<int>> out(nodes_.size());
    for (size_t e = 0; e < edges_.size(); ++e) out[edges_[e].from].push_back(static_cast<int>(e));
    std::vector<int> via(nodes_.size(), -2);
    std::deque<int> q;
    for (size_t n = 0; n < nodes_.size(); ++n)
      if (nodes_[n].parentEdge < 0) {
        via[n] = -1;
        q.push_back(static_cast<int>(n));
      }
    while (!q.empty()) {
      const int n = q.front();
      q.pop_front();
      for (int e : out[n])
        if (via[edges_[e].to] == -2) {
          via[edges_[e].to] = e;
          q.push_back(edges_[e].to);
        }
    }
    return via;
  }

  std::vector<int> wayTo(const std::vector<int>& via, int node) const {
    std::vector<int> way;
    for (int e = via[node]; e >= 0; e = via[edges_[e].from]) way.push_back(e);
    return {way.rbegin(), way.rend()};
  }

  // The buttons tapped along a way, in order (the waits between them implied).
  ojson tapsAlong(const std::vector<int>& way) const {
    ojson taps = ojson::array();
    for (int e : way) {
      const Node& from = nodes_[edges_[e].from];
      if (edges_[e].action < static_cast<int>(from.taps.size())) taps.push_back(from.taps[edges_[e].action]);
    }
    return taps;
  }

  void diverged(const std::string& what) {
    ++diverged_;
    if (diverged_ <= kNotesPerKind) notes_.push_back({{"event", "diverged"}, {"message", what}});
  }

  // --- the figures ------------------------------------------------------------------------------

  template <size_t N, typename Name>
  static Coverage cover(const std::array<bool, N>& reached, Name name) {
    Coverage c;
    c.of = N;
    for (size_t i = 0; i < N; ++i) {
      if (reached[i]) ++c.reached;
      else c.missing.push_back(name(i));
    }
    return c;
  }

  void report(ExploreReport& r) const {
    r.labels = cover(labelReached_, [](size_t i) { return std::string(story::kStoryLabels[i].label); });
    r.held = cover(heldReached_, [this](size_t i) { return heldNames_[i]; });
    r.fails = cover(failCounted_, [](size_t i) { return std::string(kFailScreens[i].cls); });
    r.endings = cover(endingWatched_, [](size_t i) { return std::string(kEndings[i].cls); });
    r.medals = cover(medalEarned_, [](size_t i) { return std::string(kMedals[i].key); });
    r.hidden = hidden_;
    r.positions = nodes_.size();
    r.frames = frames_;
    r.deadEnds = deadEnds_;
    r.stores = stores_;
    r.violations = violations_;
    r.unsettled = unsettled_;
    r.diverged = diverged_;
    r.overlaps = overlaps_;
    r.notes = notes_;
  }

  const Content& content_;
  const ExploreOptions options_;

  std::vector<int> heldIndex_, labelByFrame_, failByClass_, endingByClass_;
  std::unordered_map<std::string_view, int> labelIndex_;
  int titleFrame_ = 0;
  int bannerPlacement_ = -1;

  std::vector<std::unique_ptr<Lane>> lanes_;
  std::unordered_map<std::string, int> ids_;
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<int> stack_;
  StageHashes seen_;
  Lane* active_ = nullptr;  // the lane playing now, and the position and action it plays
  int acting_ = -1, action_ = -1;
  std::vector<int> counted_;
  DisplayList display_;
  StageHashes layoutsSeen_;  // for the whole exploration, never cleared
  // Each overlap met, by what covers what: the index of its note's ways, or -1 past the notes.
  std::unordered_map<std::string, int> overlapsSeen_;
  struct Met {
    int node, action;  // the position played from (-1 before the first) and what was played
    int rootFrame;
  };
  std::vector<std::vector<Met>> overlapWays_;  // for each noted overlap, where it was met
  std::vector<size_t> overlapNotes_;           // and its note
  std::unordered_map<uint64_t, std::vector<size_t>> notedInLayout_;

  std::array<bool, story::kStoryLabels.size()> labelReached_{};
  std::array<bool, story::kHeldClips.size()> heldReached_{};
  std::array<std::string, story::kHeldClips.size()> heldNames_;
  std::array<bool, kFailScreens.size()> failCounted_{};
  std::array<bool, kEndings.size()> endingWatched_{};
  std::array<bool, kMedals.size()> medalEarned_{};
  bool hidden_ = false;
  uint64_t frames_ = 0;
  size_t deadEnds_ = 0, stores_ = 0, violations_ = 0, unsettled_ = 0, diverged_ = 0, overlaps_ = 0;
  std::vector<ojson> notes_;
};

bool WatchedStore::write(const std::string& name, const RecordValues& values) {
  if (name == kRecordName) e_.onStore(values);
  return MemoryStore::write(name, values);
}

void WatchTrace::write(const char* event, ojson fields) {
  if (std::string_view(event) == "jump") e_.onJump(fields);
}

ojson coverage(const Coverage& c, const char* count) {
  return {{count, c.reached}, {"of", c.of}, {"missing", c.missing}};
}

}  // namespace

bool ExploreReport::ok() const {
  return problems.empty() && labels.missing.empty() && held.missing.empty() && fails.missing.empty() &&
         endings.missing.empty() && medals.missing.empty() && hidden && deadEnds == 0 && violations == 0 &&
         unsettled == 0 && diverged == 0 && overlaps == 0;
}

nlohmann::ordered_json ExploreReport::event() const {
  return {{"labels", coverage(labels, "reached")},
          {"held", coverage(held, "reached")},
          {"fails", coverage(fails, "counted")},
          {"endings", coverage(endings, "watched")},
          {"hidden", hidden},
          {"medals", coverage(medals, "earned")},
          {"positions", positions},
          {"frames", frames},
          {"ms", ms},
          {"deadends", deadEnds},
          {"stores", stores},
          {"violations", violations},
          {"unsettled", unsettled},
          {"diverged", diverged},
          {"overlaps", overlaps},
          {"ok", ok()}};
}

ExploreReport explore(const Content& content, const ExploreOptions& options) {
  return Explorer(content, options).run();
}

namespace {

void writeLine(std::FILE* out, uint64_t frame, const char* event, const ojson& fields) {
  ojson l = {{"frame", frame}, {"event", event}};
  for (const auto& [k, v] : fields.items())
    if (k != "event") l[k] = v;
  const std::string s = l.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fputs(s.c_str(), out);
  std::fputc('\n', out);
}

}  // namespace

void writeExploreLines(std::FILE* out, const ExploreReport& report) {
  for (const auto& n : report.notes) writeLine(out, report.frames, n.value("event", "note").c_str(), n);
  writeLine(out, report.frames, "explore", report.event());
}

int runExplore(const Content& content, const ExploreOptions& options, std::FILE* out) {
  const ExploreReport report = explore(content, options);
  for (const auto& p : report.problems) writeLine(out, 0, "error", {{"message", p.text()}, {"line", 0}});
  if (!report.problems.empty()) return 2;
  writeExploreLines(out, report);
  return report.ok() ? 0 : 1;
}

}  // namespace corv

// The story explorer's insides, shared by the three files that make it: the search over positions
// (explore_search.cpp), the checks made on the way (explore_checks.cpp) and the figures of the
// report (explore_report.cpp). Only those files include it; the rest of the game uses explore.h.
//
// A position is where play stands (the clips on stage and their frames,
// playing or stopped, and the handlers on their buttons) plus the story flags; the counters, the
// fail and medal flags, the banner, sounds, texts and the intro's picks do not make a position
// new, since they change nothing about where play can go. From each position the explorer taps
// every button that has a handler and, separately, lets play run on until the set of tappable
// buttons changes (a new position) or the stage settles into a state it has already shown. It
// returns to a position through a snapshot of the stage and the record (or, before the title has
// opened the record, by playing the way there again) and goes on until no new position is left.
// On every frame it plays and after every tap it also lays the stage out and checks that nothing
// covers a text or a button (the medal banner may pass over buttons).
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "tables/endings_table.h"
#include "tables/fail_table.h"
#include "host/explore.h"
#include "host/session.h"
#include "record/award.h"
#include "platform/display.h"
#include "platform/record.h"
#include "record/keys.h"
#include "story/labels.h"

namespace corv::exploring {

using ojson = nlohmann::ordered_json;

constexpr double kMilestoneTotal = kFailpocalypseFails;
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
  void write(const char* event, TraceFields fields) override;
  Explorer& e_;
};

// One run of the game with the explorer's services.
struct Lane {
  Lane(Explorer& e, const Content& content, const std::string& adsMode, uint64_t seed)
      : store(e), trace(e), random(seed), ads(adsMode),
        session(content, SessionSetup{store, browser, random, log, trace, adsMode}) {}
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

// Where play stands as the story map names it: a choice screen, a fail screen, an ending, the clip
// of a held frame (a scene or a set piece) or the title; no kind between them.
// Its texts live in the content and the game's tables.
struct Place {
  std::string_view kind;     // "screen", "fail", "ending", "held", "title" or empty
  std::string_view name;     // the screen's entry label, or the clip's class
  std::string_view picture;  // the class a picture of it shows, at this frame
  int frame = 0;
  int rootFrame = 0;         // the story timeline's frame then
  std::string_view caption;  // what its caption says there
  bool empty() const { return kind.empty(); }
  bool same(const Place& o) const { return kind == o.kind && name == o.name; }
};

// A story flag one action set, and where play stood when it was stored.
struct FlagSet {
  int flag;  // into kStoryFlags
  Place where;
};

struct Node {
  const std::string* key;  // as stored in the explorer's index
  int lane;
  int parentEdge = -1;  // the edge play first reached it by; -1 for a start
  int rootFrame;
  std::vector<std::string> taps;   // buttons with handlers, by path
  std::unique_ptr<Snapshot> snap;  // kept until the position is expanded; null before the title
  Place place;                     // for the story map only
};

struct Edge {
  int from;
  int action;  // an index into the from-position's taps, or its number of taps for the wait
  int to;
  std::vector<int> counted;  // rows of the fail screens that counted on the way
  // For the story map only: the story flags set on the way, and the places it passed (each
  // once while play stays there), ending where it stands.
  std::vector<FlagSet> flags;
  std::vector<Place> passed;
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

inline uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v * 0xff51afd7ed558ccdull;
  h = (h << 29) | (h >> 35);
  return h * 0xc4ceb9fe1a85ec53ull;
}

class Explorer {
 public:
  Explorer(const Content& content, const ExploreOptions& options);
  ExploreReport run();

  // --- hooks of the lanes' store and trace (explore_checks.cpp) ----------------------------------

  void onStore(const RecordValues& v);
  void onJump(const ojson& fields);
  void onBanner(const ojson& fields);

 private:
  Lane& newLane(const std::string& ads);

  // --- what the stage shows (explore_search.cpp) -------------------------------------------------

  struct Scan {
    uint64_t stage = 0;  // everything on stage that makes a position
    uint64_t taps = 0;   // the buttons with handlers, where they are and which handlers
  };
  void walk(const Clip& c, uint64_t where, Scan& s, std::string* key) const;

  // Story flags are tested only against 1, so an absent flag and a flag at 0 are the same.
  uint64_t flags(Lane& l) const;

  // The position's key, or (without one) the hashes of the stage alone, for the frames of a wait.
  Scan scan(Lane& l, std::string* key = nullptr) const;
  std::string keyOf(Lane& l) const;
  std::vector<std::string> tappable(Lane& l) const;

  // --- what play reached, what covers what (explore_checks.cpp) ---------------------------------

  // After every frame and tap: the held frames, the hidden sequence's end, the endings' last frames.
  void observe(Lane& l);

  // The stage as the front ends would paint it now: every text readable, every button free.
  // The list is a pure function of what layoutKey hashes, so a layout already checked is not
  // built again; one list is kept and rebuilt, so the check allocates nothing once it has grown.
  void checkLayout(Lane& l);

  // Once for each position and action it shows on, not for every frame of a wait.
  void met(size_t noted, int rootFrame);

  // Each noted overlap with the shortest of the ways it was met on, once every way is known.
  void tellOverlapWays();

  // What one clip and its children put in the display list: the clip, its caption, its buttons
  // and text fields with their texts, and, where it has art, the frame and ticks the art moves by.
  static void layoutKey(const Clip& c, uint64_t& h);
  static ojson described(const Stage& st, const DisplayItem& it);
  void checkCaptions(const Stage& st, uint64_t layout, int rootFrame);

  // --- playing (explore_search.cpp) --------------------------------------------------------------

  // Plays on until the buttons that can be tapped change, or the stage comes back to a state
  // it has already shown in this wait (it stopped, or it loops). Scripts only ever set story
  // flags during a wait (the erase is a tap), so a state seen again under the flags the wait
  // began with has been seen under the same flags all along.
  Waited wait(Lane& l);

  // Plays one action of a position on a lane that stands there. False when play did not move
  // on to a position (a wait that settled, a button no longer on screen).
  bool perform(Lane& l, int node, int action, Waited* waited = nullptr);
  std::unique_ptr<Snapshot> snapshot(Lane& l) const;
  void restore(Lane& l, const Snapshot& s);

  // The position the lane stands on: known, or new and waiting to be expanded.
  int reach(int lane, int from, int action, std::vector<int> counted);

  // The edges from a start to the position, in play order.
  std::vector<int> pathTo(int node) const;

  // Puts a lane back on the position: from its snapshot, or, before the title has opened the
  // record, by playing the way there again on a new lane.
  bool returnTo(int node);
  void expand(int node);

  // --- the extra run for the two milestone medals (explore_search.cpp) ---------------------------

  // Every fail screen once along the recorded ways, then failures on until the hundredth.
  void milestoneRun();
  std::vector<int> shortestTo(const std::vector<std::vector<int>>& out, int from,
                              const std::function<bool(const Edge&)>& goal) const;

  // --- dead ends (explore_checks.cpp; the ways, explore_search.cpp) ------------------------------

  // Positions from which no way leads back to the title, by reachability backwards from it.
  // Each is told with the shortest way there, the simplest first.
  void findDeadEnds();

  // For every position the edge of its shortest way from a start (-1 for the starts themselves).
  std::vector<int> shortestWays() const;
  std::vector<int> wayTo(const std::vector<int>& via, int node) const;

  // The buttons tapped along a way, in order (the waits between them implied).
  ojson tapsAlong(const std::vector<int>& way) const;
  void diverged(const std::string& what);

  // --- the story map (explore_map.cpp) ------------------------------------------------------------

  Place placeOf(Lane& l) const;
  // Where play stands now on the lane playing, or else where the action playing began.
  Place placeHere() const;
  // The first position at or after `node` that plays on (by waits alone) to another place than
  // `leaving`; -1 when play stops before one.
  // The places play passes from the start of an edge on, waiting after it, at most `limit`.
  std::vector<const Place*> trail(int edge, const std::vector<int>& waitOf, size_t limit) const;
  // The first of them that is not `leaving`, or null when play stops before one.
  const Place* placeAfter(int edge, const Place& leaving, const std::vector<int>& waitOf) const;
  ojson storyMap() const;

  // --- the figures (explore_report.cpp) ----------------------------------------------------------

  template <size_t N, typename Name>
  static Coverage cover(const std::array<bool, N>& reached, Name name);
  void report(ExploreReport& r) const;
  // --- state ------------------------------------------------------------------------------------

  const Content& content_;
  const ExploreOptions options_;

  std::vector<int> heldIndex_, labelByFrame_, failByClass_, endingByClass_, screenByFrame_;
  std::vector<std::string_view> heldClipByFrame_;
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
  // Each overlap met, by what covers what, and each set of captions shown at once: the index of
  // its note's ways, or -1 past the notes.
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
  int hiddenFrom_ = -1, hiddenAction_ = -1;  // what play did when it first reached the hidden end
  uint64_t flagsBefore_ = 0;                 // the story flags already set in the action playing
  std::vector<FlagSet> flagsSet_;            // and those it has set
  std::vector<Place> passed_;                // and the places it has passed
  std::array<std::vector<Place>, kMedals.size()> medalPlaces_;
  uint64_t frames_ = 0;
  size_t deadEnds_ = 0, stores_ = 0, violations_ = 0, unsettled_ = 0, diverged_ = 0, overlaps_ = 0,
         captions_ = 0;
  std::vector<ojson> notes_;
};

}  // namespace corv::exploring

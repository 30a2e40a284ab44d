// The search: lanes of play from frame 1, every position's buttons and its wait, returns to a
// position by its snapshot, and the run on to the hundredth failure.
#include <algorithm>
#include <chrono>
#include <deque>

#include "host/explorer.h"
#include "host/trace_json.h"
#include "record/keys.h"

namespace corv::exploring {

// Plays on from the positions it finds, by tap and by wait, and builds a graph: nodes are
// positions, told apart by a text key of stage and story flags, and edges are the actions between
// them. run() starts lanes, reach() turns a lane's state into a node and an edge, and expand()
// returns to a node before each of its actions. A snapshot allows that return; without one the way
// is replayed. The finished graph serves the milestone run and the shortest ways, while the store
// and trace watchers pass record writes, jumps and banners to the checks.
Explorer::Explorer(const Content& content, const ExploreOptions& options) : content_(content), options_(options) {
  const ClipClass& root = content.root();
  // The held frames in frame order, named by their frame (by their clip if it is not placed).
  const story::StoryFrames frames = story::findFrames(root);
  std::vector<std::pair<int, std::string_view>> held;
  for (size_t i = 0; i < story::kHeldClips.size(); ++i) held.emplace_back(frames.held[i], story::kHeldClips[i]);
  std::sort(held.begin(), held.end());
  // One slot more than there are frames, as frames count from 1 and index these tables directly;
  // -1 marks a frame without a held clip.
  heldIndex_.assign(root.frames + 1, -1);
  for (size_t i = 0; i < held.size(); ++i) {
    const auto [f, clip] = held[i];
    heldNames_[i] = f > 0 ? std::to_string(f) : std::string(clip);
    if (f > 0 && f <= root.frames) heldIndex_[f] = static_cast<int>(i);
  }
  heldClipByFrame_.assign(root.frames + 1, {});
  for (size_t i = 0; i < story::kHeldClips.size(); ++i)
    if (frames.held[i] > 0 && frames.held[i] <= root.frames) heldClipByFrame_[frames.held[i]] = story::kHeldClips[i];
  screenByFrame_.assign(root.frames + 1, -1);
  for (size_t i = 0; i < story::kChoiceScreens.size(); ++i)
    if (frames.screens[i] > 0 && frames.screens[i] <= root.frames) screenByFrame_[frames.screens[i]] = static_cast<int>(i);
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

ExploreReport Explorer::run() {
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
      // Last in, first out: the newest position is expanded first, and the lane may still stand on
      // it, which spares a restore.
      const int n = stack_.back();
      stack_.pop_back();
      expand(n);
    }
  }
  // The order matters: the milestone run needs the edges and can still add notes,
  // tellOverlapWays() fills in the ways of overlap notes, and report() copies the notes as they
  // then are.
  milestoneRun();
  findDeadEnds();
  tellOverlapWays();
  report(r);
  if (options_.storyMap) r.storyMap = storyMap();
  r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  return r;
}

Lane& Explorer::newLane(const std::string& ads) {
  // Lanes are held by pointer, so a Lane& stays valid while the vector grows.
  lanes_.push_back(std::make_unique<Lane>(*this, content_, ads, options_.seed));
  if (options_.stored) lanes_.back()->store.put(std::string(kRecordName), *options_.stored);
  return *lanes_.back();
}

// Feeds three results in one pass: s.stage covers the tree apart from the banner, s.taps only the
// tappable buttons and where they sit, and key, when asked for, spells the stage out as text. The
// text tells positions apart exactly; the hashes serve wait(), which compares them on each frame.
void Explorer::walk(const Clip& c, uint64_t where, Scan& s, std::string* key) const {
  const ClipClass& cls = c.cls();
  s.stage = mix(s.stage, (static_cast<uint64_t>(cls.index) << 32) | static_cast<uint32_t>(c.placement() + 1));
  // The lowest bit tells playing from stopped: frame 12 gives 25 while playing and 24 when
  // stopped.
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
    // The value of where depends on the clip's path, so the same button in another clip changes
    // the hash.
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

uint64_t Explorer::flags(Lane& l) const {
  const Record* r = l.session.game().state.ia;
  uint64_t bits = 0;
  if (!r) return bits;
  for (size_t i = 0; i < kStoryFlags.size(); ++i)
    if (r->is(kStoryFlags[i], 1)) bits |= uint64_t{1} << i;
  return bits;
}

Explorer::Scan Explorer::scan(Lane& l, std::string* key) const {
  Scan s;
  walk(l.session.stage().root(), 1, s, key);
  // The same stage can lead elsewhere under other story flags, so they are part of the position.
  if (key) {
    *key += '#' + std::to_string(flags(l));
    // Before the title the lane's ad service may still decide where play goes.
    if (!l.pastTitle) *key += '#' + l.ads;
  }
  return s;
}

std::string Explorer::keyOf(Lane& l) const {
  std::string key;
  key.reserve(512);
  scan(l, &key);
  return key;
}

std::vector<std::string> Explorer::tappable(Lane& l) const {
  // The order of this list is binding: an action is an index into it, and the index one past the
  // end means waiting.
  std::vector<std::string> taps;
  Stage& st = l.session.stage();
  st.forEachClip([&](const Clip& c, const std::string&, int) {
    for (const auto& b : c.buttons())
      if (!b.handlers.empty()) taps.push_back(st.pathOf(c, b));
  });
  return taps;
}

// Steps until the set of tappable buttons changes (Moved), until the stage repeats with no new
// flags (Settled), or until the limit runs out (Unsettled).
Waited Explorer::wait(Lane& l) {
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
      // A repeated stage is a loop only if the story flags stood still too. If the stage runs A,
      // B, A while the flags go from 0 to 1, the memory is cleared and a further round is watched;
      // A again with the flags still at 1 settles it.
      const uint64_t now = flags(l);
      if (now == base) return Waited::Settled;
      base = now;
      seen_.clear();
      seen_.insert(s.stage);
    }
  }
  return Waited::Unsettled;
}

bool Explorer::perform(Lane& l, int node, int action, Waited* waited) {
  active_ = &l;
  acting_ = node;
  action_ = action;
  // Cleared for each action, because reach() files what gathers here under the edge of this
  // action.
  counted_.clear();
  flagsSet_.clear();
  passed_.clear();
  flagsBefore_ = flags(l);
  // The lane is leaving its position; reach() or returnTo() names the new one.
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
  // A wait that settled returns false: no other buttons came up, so expand() makes no edge of it.
  return w == Waited::Moved;
}

std::unique_ptr<Snapshot> Explorer::snapshot(Lane& l) const {
  std::optional<PlayState::Snapshot> play = l.session.game().state.snapshot();
  if (!play) return nullptr;
  return std::make_unique<Snapshot>(
      Snapshot{l.session.stage().snapshot(), std::move(*play), l.random.state, l.pastTitle});
}

void Explorer::restore(Lane& l, const Snapshot& s) {
  l.session.stage().restore(s.stage);
  l.session.game().state.restore(s.play);
  // The random state goes back too, so that each action tried from a position starts from the same
  // one.
  l.random.state = s.random;
  l.pastTitle = s.pastTitle;
}

int Explorer::reach(int lane, int from, int action, std::vector<int> counted) {
  Lane& l = *lanes_[lane];
  std::string key = keyOf(l);
  // The number offered is the index the new node will have, so exactly one push_back must follow a
  // fresh key.
  auto [it, fresh] = ids_.try_emplace(std::move(key), static_cast<int>(nodes_.size()));
  const int id = it->second;
  if (fresh) {
    Node n;
    n.key = &it->first;
    n.lane = lane;
    n.rootFrame = l.session.stage().root().currentFrame().value;
    n.taps = tappable(l);
    n.snap = snapshot(l);
    if (options_.storyMap) n.place = placeOf(l);
    nodes_.push_back(std::move(n));
    stack_.push_back(id);
  }
  if (from >= 0) {
    // A known position still gets an edge, since the graph needs each way into it; parentEdge is
    // set only for a fresh one and keeps the first way found.
    edges_.push_back({from, action, id, std::move(counted), std::move(flagsSet_), std::move(passed_)});
    flagsSet_.clear();
    passed_.clear();
    if (fresh) nodes_[id].parentEdge = static_cast<int>(edges_.size()) - 1;
  }
  l.at = id;
  return id;
}

std::vector<int> Explorer::pathTo(int node) const {
  std::vector<int> path;
  for (int e = nodes_[node].parentEdge; e >= 0; e = nodes_[edges_[e].from].parentEdge) path.push_back(e);
  return {path.rbegin(), path.rend()};
}

bool Explorer::returnTo(int node) {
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
  // The replay must use the ad service the way began with, as that can decide where play goes
  // before the title.
  Lane& l = newLane(lanes_[nodes_[start].lane]->ads);
  l.session.start();
  observe(l);
  for (int e : path) {
    // Each step is compared with its recorded position, so a replay that strays stops at once and
    // is not explored under the wrong node.
    if (!perform(l, edges_[e].from, edges_[e].action) || keyOf(l) != *nodes_[edges_[e].to].key) {
      diverged("playing the way to a position again reached another position");
      return false;
    }
  }
  n.lane = static_cast<int>(lanes_.size()) - 1;
  l.at = node;
  return true;
}

void Explorer::expand(int node) {
  const int actions = static_cast<int>(nodes_[node].taps.size()) + 1;
  for (int a = 0; a < actions; ++a) {
    if (!returnTo(node)) break;
    // Read after returnTo(), which may have moved the node to a new lane. nodes_ is indexed anew
    // each time because reach() can grow it and leave references dangling.
    const int lane = nodes_[node].lane;
    Lane& l = *lanes_[lane];
    // Stays Moved when a tap fails, which keeps that failure out of the unsettled count.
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
  // This node is not expanded again, and only expand() returns to one, so the snapshot's memory
  // can go.
  nodes_[node].snap.reset();
}

void Explorer::milestoneRun() {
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
  // The first phase heads for failures whose value in the record is still 0, the second for any
  // edge that counted one, until the total reaches the milestone.
  for (int phase = 0; phase < 2; ++phase) {
    const std::function<bool(const Edge&)> goal = phase == 0 ? std::function<bool(const Edge&)>(unseen) : any;
    // Both phases share the bound: with 40 positions it is 4000, so at most 3999 plans are made.
    while ((phase == 0 || value(key::totalfails) < kMilestoneTotal) && ++plans < 100 * nodes_.size()) {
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

std::vector<int> Explorer::shortestTo(const std::vector<std::vector<int>>& out, int from,
                                      const std::function<bool(const Edge&)>& goal) const {
  // Here -2 is unvisited, -1 the start, and any other value the edge a position was first entered
  // by.
  std::vector<int> via(nodes_.size(), -2);
  std::deque<int> q{from};
  via[from] = -1;
  while (!q.empty()) {
    const int n = q.front();
    q.pop_front();
    for (int e : out[n]) {
      // The goal is tested on the edge, before asking whether its end was visited, so a failure
      // that leads back to a visited position is still found.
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

std::vector<int> Explorer::shortestWays() const {
  std::vector<std::vector<int>> out(nodes_.size());
  for (size_t e = 0; e < edges_.size(); ++e) out[edges_[e].from].push_back(static_cast<int>(e));
  std::vector<int> via(nodes_.size(), -2);
  std::deque<int> q;
  // Positions without a parent edge are lane starts; searching from all of them at once gives each
  // position the way with the fewest edges, waits included.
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

std::vector<int> Explorer::wayTo(const std::vector<int>& via, int node) const {
  std::vector<int> way;
  for (int e = via[node]; e >= 0; e = via[edges_[e].from]) way.push_back(e);
  return {way.rbegin(), way.rend()};
}

ojson Explorer::tapsAlong(const std::vector<int>& way) const {
  ojson taps = ojson::array();
  for (int e : way) {
    const Node& from = nodes_[edges_[e].from];
    // Waits leave no entry: a way of tap, wait, tap yields two taps.
    if (edges_[e].action < static_cast<int>(from.taps.size())) taps.push_back(from.taps[edges_[e].action]);
  }
  return taps;
}

void Explorer::diverged(const std::string& what) {
  ++diverged_;
  if (diverged_ <= kNotesPerKind) notes_.push_back({{"event", "diverged"}, {"message", what}});
}
bool WatchedStore::write(const std::string& name, const RecordValues& values) {
  if (name == kRecordName) e_.onStore(values);
  return MemoryStore::write(name, values);
}

void WatchTrace::write(const char* event, TraceFields fields) {
  const std::string_view e = event;
  // Other events are dropped before any JSON is built.
  if (e == "jump") e_.onJump(traceJson(fields));
  else if (e == "banner") e_.onBanner(traceJson(fields));
}

}  // namespace corv::exploring

namespace corv {

ExploreReport explore(const Content& content, const ExploreOptions& options) {
  return exploring::Explorer(content, options).run();
}

}  // namespace corv

// The checks made on the way: every store of the record against its invariants, the labels and
// held frames play reached, what covers a text or a button, and the dead ends once the search
// is done.
#include <algorithm>
#include <deque>

#include "host/explorer.h"
#include "record/keys.h"

namespace corv::exploring {

// Judges what play shows while the search runs, and draws the conclusions after it. A store of the
// record is held against its own rules, root jumps and frames mark which labels, held frames and
// endings were reached, and a layout not met before is drawn and searched for overlaps and doubled
// captions. The acting node and action, set by the search before it plays, tie a finding to the
// way there. Overlap notes start without a way; their taps, like the dead ends, come from the
// finished graph.
void Explorer::onStore(const RecordValues& v) {
  auto get = [&](std::string_view k) -> std::optional<double> {
    auto it = v.find(k);
    return it == v.end() ? std::nullopt : std::optional<double>(it->second);
  };
  ++stores_;
  std::vector<std::string> wrong;
  int ones = 0;
  // A seeded key must be present, an unseeded one may be absent, and a present one must hold 0 or
  // 1. Only exactly 1 returns true, so a flag at 2 is reported and left out of the count of ones.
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
  const auto unique = get(key::uniquefails), total = get(key::totalfails);
  // With three fail flags at 1 and a stored 2, the problem reads "is 2 but 3 fail flags are 1"; a
  // missing value is a problem too.
  if (!unique || *unique != ones)
    wrong.push_back(std::string(key::uniquefails) + " is " + debugValue(unique) + " but " + std::to_string(ones) + " fail flags are 1");
  if (!total || !unique || *total < *unique)
    wrong.push_back(std::string(key::totalfails) + " is " + debugValue(total) + ", below " + std::string(key::uniquefails) + " " +
                    debugValue(unique));
  if (!wrong.empty()) {
    ++violations_;
    // The counter keeps rising past the cap; only the notes stop, so the reported figure stays
    // complete.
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
    // Runs inside the write, while the stage still shows the screen. reach() later hands these
    // rows to the edge, and milestoneRun() plans its failures by them.
    active_->session.stage().forEachClip([&](const Clip& c, const std::string&, int) {
      const int row = failByClass_[c.cls().index];
      if (row >= 0 && c.currentFrame() == kFailScreens[row].counting &&
          std::find(counted_.begin(), counted_.end(), row) == counted_.end())
        counted_.push_back(row);
    });
  }
}

void Explorer::onJump(const ojson& fields) {
  auto clip = fields.find("clip");
  if (clip == fields.end() || *clip != "root") return;
  const ojson& to = fields["to"];
  if (to.is_string()) {
    auto it = labelIndex_.find(to.get_ref<const std::string&>());
    if (it != labelIndex_.end()) labelReached_[it->second] = true;
  } else if (to.is_number_integer()) {
    // The range is tested before the table is read: labelByFrame_ has a slot for each root frame
    // and one for 0, and -1 marks a frame where no story label begins.
    const auto f = to.get<int64_t>();
    if (f > 0 && f < static_cast<int64_t>(labelByFrame_.size()) && labelByFrame_[f] >= 0)
      labelReached_[labelByFrame_[f]] = true;
  }
}

void Explorer::onBanner(const ojson& fields) {
  if (!options_.storyMap) return;
  const std::string label = fields.value("label", "");
  for (size_t m = 0; m < kMedals.size(); ++m) {
    if (kMedals[m].banner != label) continue;
    const Place here = placeHere();
    auto& places = medalPlaces_[m];
    if (std::none_of(places.begin(), places.end(), [&](const Place& p) { return p.same(here); })) places.push_back(here);
  }
}

void Explorer::observe(Lane& l) {
  const Clip& root = l.session.stage().root();
  const int f = root.currentFrame().value;
  if (f < static_cast<int>(heldIndex_.size()) && heldIndex_[f] >= 0) heldReached_[heldIndex_[f]] = true;
  if (f == story::kBiggoronEnd) {
    // Only the first arrival is kept, because storyMap() retraces that one node and action to list
    // the steps.
    if (!hidden_) {
      hiddenFrom_ = acting_;
      hiddenAction_ = action_;
    }
    hidden_ = true;
  }
  // From here on keyOf() leaves the ad service out, which lets lanes with different services share
  // positions.
  if (f == titleFrame_) l.pastTitle = true;
  for (const auto& k : root.children()) {
    const int e = endingByClass_[k->cls().index];
    if (e >= 0 && k->currentFrame() == kEndings[e].lastFrame) endingWatched_[e] = true;
  }
  if (options_.storyMap && &l == active_) {
    Place p = placeOf(l);
    if (!p.empty() && (passed_.empty() || !passed_.back().same(p))) passed_.push_back(p);
    // The story flags are stored later, with the rest of the record: where each was set is seen here.
    const uint64_t now = flags(l);
    // Picks the bits newly set since the action began: with 0b001 before and 0b101 now, only bit 2
    // passes. Adding them to flagsBefore_ afterwards keeps the next frame from listing them again.
    for (size_t i = 0; i < kStoryFlags.size(); ++i)
      if ((now & ~flagsBefore_) >> i & 1) flagsSet_.push_back({static_cast<int>(i), placeHere()});
    flagsBefore_ |= now;
  }
  checkLayout(l);
}

void Explorer::checkLayout(Lane& l) {
  uint64_t key = mix(0x6c61, l.session.ads().showing() ? 1 : 0);
  if (const Clip* root = l.session.stage().rootOrNull()) layoutKey(*root, key);
  const int rootFrame = l.session.stage().rootOrNull() ? l.session.stage().rootOrNull()->currentFrame().value : 0;
  // insert() is false for a layout met before, so drawing and the overlap search run once per
  // layout, however many frames show it.
  if (!layoutsSeen_.insert(key)) {
    // A layout with a noted overlap, shown again: another way there, perhaps a shorter one.
    if (!notedInLayout_.empty())
      if (auto it = notedInLayout_.find(key); it != notedInLayout_.end())
        for (size_t i : it->second) met(i, rootFrame);
    return;
  }
  l.session.display(display_);
  const Stage& st = l.session.stage();
  checkCaptions(st, key, rootFrame);
  const std::vector<Overlap> found = findOverlaps(display_);
  if (found.empty()) return;
  for (const Overlap& o : found) {
    ojson covered = described(st, display_.items[o.covered]);
    ojson by = described(st, display_.items[o.by]);
    // The same two items meet on many frames and along many ways: each pair counts once.
    auto [it, fresh] = overlapsSeen_.try_emplace(covered.dump() + by.dump(), -1);
    if (fresh) {
      ++overlaps_;
      if (overlaps_ > kNotesPerKind) continue;
      it->second = static_cast<int>(overlapWays_.size());
      // overlapNotes_ and overlapWays_ grow together, here and in checkCaptions(), so one index
      // finds both the note and its ways.
      overlapNotes_.push_back(notes_.size());
      overlapWays_.emplace_back();
      notes_.push_back({{"event", "overlap"}, {"covered", std::move(covered)}, {"by", std::move(by)}});
    }
    if (it->second < 0) continue;
    notedInLayout_[key].push_back(static_cast<size_t>(it->second));
    met(static_cast<size_t>(it->second), rootFrame);
  }
}

// Two narration captions at once: the player reads two tellings of one moment, or one ahead of
// what is drawn. Each set of captions counts once, noted with the shortest way there.
void Explorer::checkCaptions(const Stage& st, uint64_t layout, int rootFrame) {
  ojson bands = ojson::array();
  for (const DisplayItem& it : display_.items)
    if (isNarration(it, display_.width)) {
      ojson d = described(st, it);
      d["text"] = std::string(it.text);
      bands.push_back(std::move(d));
    }
  if (bands.size() < 2) return;
  // The prefix keeps caption sets apart from overlap pairs in the shared map, whose keys begin
  // with a JSON brace.
  auto [it, fresh] = overlapsSeen_.try_emplace("captions" + bands.dump(), -1);
  if (fresh) {
    ++captions_;
    if (captions_ > kNotesPerKind) return;
    it->second = static_cast<int>(overlapWays_.size());
    overlapNotes_.push_back(notes_.size());
    overlapWays_.emplace_back();
    notes_.push_back({{"event", "caption"}, {"captions", std::move(bands)}});
  }
  if (it->second < 0) return;
  notedInLayout_[layout].push_back(static_cast<size_t>(it->second));
  met(static_cast<size_t>(it->second), rootFrame);
}

void Explorer::met(size_t noted, int rootFrame) {
  auto& ways = overlapWays_[noted];
  // One action can show an overlap on many frames. If a wait shows it from root frame 40 to 60,
  // the same node and action stay last and only 40 is stored.
  if (ways.empty() || ways.back().node != acting_ || ways.back().action != action_)
    ways.push_back({acting_, action_, rootFrame});
}

void Explorer::tellOverlapWays() {
  if (overlapWays_.empty()) return;
  const std::vector<int> via = shortestWays();
  for (size_t i = 0; i < overlapWays_.size(); ++i) {
    ojson best;
    // Starting at the largest size lets even the first way win, and the strict comparison below
    // keeps the earlier of two equally short ways.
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

void Explorer::layoutKey(const Clip& c, uint64_t& h) {
  const ClipClass& cls = c.cls();
  const Frame f = c.currentFrame();
  h = mix(h, (static_cast<uint64_t>(cls.index) << 32) | static_cast<uint32_t>(c.placement() + 1));
  const CaptionDef* cap = cls.captionAt(f);
  h = mix(h, cap ? static_cast<uint64_t>(cap - cls.captions.data()) + 1 : 0);
  // Frame and held ticks enter only for clips with art. Otherwise a clip running on without a
  // visible change would make a new layout of each frame.
  if (!cls.art.empty()) h = mix(h, (static_cast<uint64_t>(f.value) << 32) | c.heldTicks());
  for (const auto& b : c.buttons()) h = mix(h, static_cast<uint64_t>(b.def - cls.buttons.data()) + 1);
  for (const auto& t : c.texts())
    h = mix(mix(h, static_cast<uint64_t>(t.def - cls.texts.data()) + 1), std::hash<std::string>{}(t.text));
  for (const auto& k : c.children()) {
    // The marks around a child keep nesting apart: two siblings hash differently from a child
    // inside a child.
    h = mix(h, 0x28);
    layoutKey(*k, h);
    h = mix(h, 0x29);
  }
}

ojson Explorer::described(const Stage& st, const DisplayItem& it) {
  // Indexed by the value of DisplayItem::Kind, so the names must follow the order of that enum.
  static constexpr const char* kKinds[] = {"clip", "button", "text", "ad", "art", "band"};
  ojson d = {{"path", itemPath(st, it)}, {"kind", kKinds[static_cast<int>(it.kind)]}};
  if (it.kind == DisplayItem::Kind::Art && it.piece) d["piece"] = it.piece->file;
  return d;
}

void Explorer::findDeadEnds() {
  // Holds the edges turned round: walking them back from the title marks each position that can
  // still reach it. What stays unmarked is a dead end, including a position with no way out at
  // all.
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
  // Sorts by length of way, then by node number, so the cut below keeps the dead ends nearest to a
  // start.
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

}  // namespace corv::exploring

// The story map: what the walk played, gathered into the places a player knows (the choice
// screens, the fail screens, the scenes and set pieces of the held frames, the endings, the
// title) and where each of their buttons, and waiting, leads. A held clip is a set piece when a
// tap in it leads elsewhere than waiting does, and a scene otherwise (a hidden gag changes
// nothing about where play goes).
#include <algorithm>
#include <map>
#include <set>

#include "host/explorer.h"

namespace corv::exploring {

Place Explorer::placeOf(Lane& l) const {
  Stage& st = l.session.stage();
  const Clip& root = st.root();
  Place p;
  auto at = [&](std::string_view kind, std::string_view name, const Clip& c) {
    p.kind = kind;
    p.name = name;
    p.picture = c.cls().name;
    p.frame = c.currentFrame().value;
    p.rootFrame = root.currentFrame().value;
    if (const CaptionDef* cap = c.cls().captionAt(c.currentFrame())) p.caption = cap->text;
  };
  st.forEachClip([&](const Clip& c, const std::string&, int) {
    if (p.empty() && failByClass_[c.cls().index] >= 0) at("fail", c.cls().name, c);
  });
  if (!p.empty()) return p;
  for (const auto& k : root.children()) {
    if (endingByClass_[k->cls().index] >= 0) {
      at("ending", k->cls().name, *k);
      return p;
    }
  }
  const auto f = static_cast<size_t>(root.currentFrame().value);
  if (f < screenByFrame_.size() && screenByFrame_[f] >= 0) {
    at("screen", story::kChoiceScreens[screenByFrame_[f]].entry, root);
  } else if (f < heldClipByFrame_.size() && !heldClipByFrame_[f].empty()) {
    const Clip* held = nullptr;
    for (const auto& k : root.children())
      if (k->cls().name == heldClipByFrame_[f]) held = k.get();
    at("held", heldClipByFrame_[f], held ? *held : root);
  } else if (static_cast<int>(f) == titleFrame_) {
    at("title", "title", root);
  }
  return p;
}

Place Explorer::placeHere() const {
  Place p = active_ ? placeOf(*active_) : Place{};
  if (p.empty() && acting_ >= 0) p = nodes_[acting_].place;
  // Between places: the stretch of the story by its label.
  if (p.empty() && active_) {
    const Clip& root = active_->session.stage().root();
    if (const std::string* label = root.cls().labelAtOrBefore(root.currentFrame())) {
      p.kind = "label";
      p.name = *label;
      p.picture = root.cls().name;
      p.frame = p.rootFrame = root.currentFrame().value;
    }
  }
  return p;
}

std::vector<const Place*> Explorer::trail(int edge, const std::vector<int>& waitOf, size_t limit) const {
  std::vector<const Place*> t;
  std::set<int> seen;
  for (int e = edge; e >= 0 && t.size() < limit && seen.insert(e).second; e = waitOf[edges_[e].to])
    for (const Place& p : edges_[e].passed)
      if (t.empty() || !t.back()->same(p)) t.push_back(&p);
  if (t.size() > limit) t.resize(limit);
  return t;
}

const Place* Explorer::placeAfter(int edge, const Place& leaving, const std::vector<int>& waitOf) const {
  for (const Place* p : trail(edge, waitOf, 3))
    if (!p->same(leaving)) return p;
  return nullptr;
}

namespace {

std::string lastSegment(const std::string& path) { return path.substr(path.rfind('/') + 1); }

ojson pictureOf(const Place& p) { return {{"class", p.picture}, {"frame", p.frame}}; }

std::string placeKey(const Place& p) { return std::string(p.kind) + '\n' + std::string(p.name); }

}  // namespace

ojson Explorer::storyMap() const {
  std::vector<int> waitOf(nodes_.size(), -1);
  std::vector<std::vector<int>> out(nodes_.size());
  for (size_t e = 0; e < edges_.size(); ++e) {
    const Edge& x = edges_[e];
    out[x.from].push_back(static_cast<int>(e));
    if (x.action == static_cast<int>(nodes_[x.from].taps.size())) waitOf[x.from] = static_cast<int>(e);
  }
  // The places in the order the walk first passed them, each with the positions standing there
  // (a place with nothing to tap, a scene, has none: play only passes it).
  std::vector<const Place*> order;
  std::map<std::string, std::vector<int>> positions;
  auto note = [&](const Place& p) {
    auto [it, fresh] = positions.try_emplace(placeKey(p));
    if (fresh) order.push_back(&p);
    return it;
  };
  for (size_t e = 0; e < edges_.size(); ++e)
    for (const Place& p : edges_[e].passed) note(p);
  for (size_t n = 0; n < nodes_.size(); ++n)
    if (!nodes_[n].place.empty()) note(nodes_[n].place)->second.push_back(static_cast<int>(n));

  auto isTap = [&](int e) { return edges_[e].action < static_cast<int>(nodes_[edges_[e].from].taps.size()); };
  auto button = [&](int e) { return lastSegment(nodes_[edges_[e].from].taps[edges_[e].action]); };
  auto after = [&](int e, const Place& leaving) { return placeAfter(e, leaving, waitOf); };

  // Held clips where a tap leads elsewhere than waiting are set pieces.
  std::set<std::string_view> setPieces;
  for (const Place* p : order) {
    if (p->kind != "held") continue;
    for (int n : positions[placeKey(*p)]) {
      const Place* waited = waitOf[n] >= 0 ? after(waitOf[n], *p) : nullptr;
      for (int e : out[n]) {
        if (!isTap(e)) continue;
        const Place* tapped = after(e, *p);
        if (tapped && waited ? !tapped->same(*waited) : tapped != waited) setPieces.insert(p->name);
      }
    }
  }
  auto kindOf = [&](const Place& p) -> std::string_view {
    if (p.kind != "held") return p.kind;
    return setPieces.count(p.name) ? "setpiece" : "scene";
  };
  auto ref = [&](const Place& p) { return ojson{{"kind", kindOf(p)}, {"name", p.name}}; };
  // Where each button of the positions leads, by its name (the first way the walk found).
  auto waysOut = [&](const std::vector<int>& ns, const Place& p) {
    ojson ways = ojson::object();
    for (int n : ns)
      for (int e : out[n]) {
        if (!isTap(e)) continue;
        const std::string b = button(e);
        if (const Place* t = after(e, p); t && !ways.contains(b)) ways[b] = ref(*t);
      }
    return ways;
  };

  // What play goes on to from each place it passes without a position there (the scenes).
  std::map<std::string, std::vector<const Place*>> nextOf;
  for (size_t e = 0; e < edges_.size(); ++e) {
    if (edges_[e].passed.empty()) continue;
    const std::vector<const Place*> t = trail(static_cast<int>(e), waitOf, edges_[e].passed.size() + 1);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i]->kind != "held") continue;
      auto& next = nextOf[placeKey(*t[i])];
      if (std::none_of(next.begin(), next.end(), [&](const Place* q) { return q->same(*t[i + 1]); })) next.push_back(t[i + 1]);
    }
  }

  ojson screens = ojson::array(), fails = ojson::array(), endings = ojson::array(), scenes = ojson::array(),
        pieces = ojson::array(), title = ojson::object();
  const ClipClass& root = content_.root();
  for (const Place* pp : order) {
    const Place& p = *pp;
    const std::vector<int>& ns = positions[placeKey(p)];
    if (p.kind == "screen" && !ns.empty()) {
      const Node& first = nodes_[ns.front()];
      ojson timed = false;
      if (waitOf[ns.front()] >= 0) {
        if (const Place* t = after(waitOf[ns.front()], p); t && t->kind == "fail") {
          const int frames = t->rootFrame - first.rootFrame;
          timed = {{"frames", frames}, {"seconds", frames / static_cast<double>(content_.frameRate)}, {"outcome", ref(*t)}};
        }
      }
      ojson options = ojson::array();
      std::map<std::string, size_t> index;
      for (int n : ns)
        for (int e : out[n]) {
          // The options are the story timeline's own buttons.
          if (!isTap(e)) continue;
          const std::string& path = nodes_[n].taps[edges_[e].action];
          if (std::count(path.begin(), path.end(), '/') != 1) continue;
          const Place* t = after(e, p);
          if (!t) continue;
          const std::string b = lastSegment(path);
          auto [it, fresh] = index.try_emplace(b, options.size());
          if (fresh) {
            const int to = nodes_[edges_[e].to].rootFrame;
            const std::string* label = root.labelAtOrBefore(Frame{to});
            std::string text;
            for (const auto& d : root.buttons)
              if (d.name == b && d.covers(Frame{first.rootFrame})) text = d.text;
            options.push_back({{"button", b},
                               {"label", label && root.label(*label)->value == to ? *label : std::to_string(to)},
                               {"text", text},
                               {"outcome", ref(*t)}});
          } else if (ojson& o = options[it->second]; o["outcome"] != ref(*t)) {
            // Another outcome under other story flags.
            if (!o.contains("also")) o["also"] = ojson::array();
            if (std::find(o["also"].begin(), o["also"].end(), ref(*t)) == o["also"].end()) o["also"].push_back(ref(*t));
          }
        }
      screens.push_back({{"label", p.name}, {"caption", p.caption}, {"timed", timed}, {"options", options},
                         {"picture", pictureOf(p)}});
    } else if (p.kind == "fail" || p.kind == "ending") {
      // Its picture and caption where its ways back can be tapped.
      const Place* shown = &p;
      for (int n : ns)
        if (!nodes_[n].taps.empty()) {
          shown = &nodes_[n].place;
          break;
        }
      ojson row = {{"class", p.name}, {"caption", shown->caption}, {"ways", waysOut(ns, p)}, {"picture", pictureOf(*shown)}};
      (p.kind == "fail" ? fails : endings).push_back(std::move(row));
    } else if (p.kind == "held") {
      ojson next = ojson::array();
      std::map<std::string, std::set<std::string>> by;  // outcome -> what leads there
      auto add = [&](const Place& t, const std::string& how) {
        const ojson o = ref(t);
        if (std::find(next.begin(), next.end(), o) == next.end()) next.push_back(o);
        by[o.dump()].insert(how);
      };
      for (int n : ns)
        for (int e : out[n])
          if (const Place* t = after(e, p)) add(*t, isTap(e) ? button(e) : "wait");
      for (const Place* t : nextOf[placeKey(p)]) add(*t, "wait");
      for (auto& o : next) o["by"] = by[o.dump()];
      ojson row = {{"name", p.name}, {"caption", p.caption}, {"next", next}, {"picture", pictureOf(p)}};
      (setPieces.count(p.name) ? pieces : scenes).push_back(std::move(row));
    } else if (p.kind == "title" && !ns.empty()) {
      title = {{"ways", waysOut(ns, p)}, {"picture", pictureOf(p)}};
    }
  }

  ojson medals = ojson::array();
  for (size_t m = 0; m < kMedals.size(); ++m) {
    ojson where = ojson::array();
    for (const Place& p : medalPlaces_[m]) where.push_back(ref(p));
    medals.push_back({{"key", kMedals[m].key}, {"banner", kMedals[m].banner}, {"where", where}});
  }

  // The hidden quest: the story flags set along the first way the walk found to its end, each
  // with the taps that lead to it from the step before.
  ojson hidden = {{"reached", hiddenFrom_ >= 0}, {"steps", ojson::array()}};
  if (hiddenFrom_ >= 0) {
    std::vector<int> way = pathTo(hiddenFrom_);
    for (int e : out[hiddenFrom_])
      if (edges_[e].action == hiddenAction_) way.push_back(e);
    std::vector<int> since;
    for (int e : way) {
      since.push_back(e);
      for (const FlagSet& s : edges_[e].flags) {
        hidden["steps"].push_back({{"flag", kStoryFlags[s.flag]}, {"where", ref(s.where)}, {"taps", tapsAlong(since)}});
        since.clear();
      }
    }
    hidden["end"] = {{"label", "biggoron"}, {"frame", story::kBiggoronEnd}, {"taps", tapsAlong(since)}};
  }

  return {{"screens", screens}, {"fails", fails},   {"scenes", scenes}, {"setpieces", pieces},
          {"endings", endings}, {"medals", medals}, {"hidden", hidden}, {"title", title}};
}

}  // namespace corv::exploring

// The content loader's limits, its per-frame indexes and its check of content actions that jump
// without end; see content_limits.h.
#include "platform/content_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace corv {

FileRead readContentFile(const std::filesystem::path& p) {
  FileRead r;
  // Opened without blocking, so that a FIFO with no writer does not hold the loader up, then
  // checked to be a regular file before anything is read.
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) r.problem = std::string("cannot read the file: ") + std::strerror(errno);
    return r;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.problem = S_ISDIR(st.st_mode) ? "is a directory, not a content file" : "is not a regular file";
    ::close(fd);
    return r;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxContentFileBytes) {
    r.problem = "the file is larger than " + std::to_string(kMaxContentFileBytes) + " bytes";
    ::close(fd);
    return r;
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.problem = std::string("cannot read the file: ") + std::strerror(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxContentFileBytes) {  // it grew while being read
      r.problem = "the file is larger than " + std::to_string(kMaxContentFileBytes) + " bytes";
      ::close(fd);
      return r;
    }
  }
  ::close(fd);
  r.text = std::move(text);
  return r;
}

std::optional<std::string> nestingPastLimit(const std::string& text) {
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > kMaxContentNesting) {
        // Where it went too deep, counted only then: most files never do.
        size_t line = 1, col = 1;
        for (size_t k = 0; k < i; ++k) text[k] == '\n' ? (++line, col = 1) : ++col;
        return "line " + std::to_string(line) + ", column " + std::to_string(col);
      }
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

namespace {

template <typename T>
std::pair<const T* const*, const T* const*> framesOf(const std::vector<const T*>& sorted, Frame f) {
  // Most frames entered carry nothing, and most clips carry nothing at all: two comparisons.
  if (sorted.empty() || f.value < sorted.front()->frame.value || f.value > sorted.back()->frame.value)
    return {nullptr, nullptr};
  auto range = std::equal_range(sorted.begin(), sorted.end(), f.value, [](const auto& a, const auto& b) {
    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, int32_t>) return a < b->frame.value;
    else return a->frame.value < b;
  });
  return {sorted.data() + (range.first - sorted.begin()), sorted.data() + (range.second - sorted.begin())};
}

}  // namespace

std::pair<const Action* const*, const Action* const*> ClipClass::actionsAt(Frame f) const {
  return framesOf(actionsByFrame, f);
}

std::pair<const SoundCue* const*, const SoundCue* const*> ClipClass::soundsAt(Frame f) const {
  return framesOf(soundsByFrame, f);
}

uint32_t ClipClass::spanAt(Frame f, uint32_t hint) const {
  auto holds = [&](uint32_t i) {
    return spans[i].from <= f.value && (i + 1 == spans.size() || f.value < spans[i + 1].from);
  };
  if (hint < spans.size()) {
    if (holds(hint)) return hint;  // most frames entered lie in the span the clip stands in
    if (hint + 1 < spans.size() && holds(hint + 1)) return hint + 1;  // or the next one, by a tick
  }
  auto it = std::upper_bound(spans.begin(), spans.end(), f.value, [](int32_t v, const Span& s) { return v < s.from; });
  return it == spans.begin() ? 0 : static_cast<uint32_t>(it - spans.begin() - 1);
}

// The order of `n` items by their frames, ties in their own order (what a stable sort gives),
// through one plain sort of whole numbers for every kind of item.
template <class FrameOf>
std::vector<uint32_t> orderByFrame(size_t n, FrameOf frameOf) {
  std::vector<uint64_t> keys(n);
  for (size_t i = 0; i < n; ++i)
    keys[i] = (static_cast<uint64_t>(static_cast<uint32_t>(frameOf(i)) ^ 0x80000000u) << 32) | i;
  std::sort(keys.begin(), keys.end());
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(keys[i]);
  return order;
}

void buildFrameIndexes(ClipClass& c) {
  c.artSpans = indexArt(c.art, c.frames);
  c.actionsByFrame.clear();
  for (uint32_t i : orderByFrame(c.actions.size(), [&](size_t i) { return c.actions[i].frame.value; }))
    c.actionsByFrame.push_back(&c.actions[i]);
  c.soundsByFrame.clear();
  for (uint32_t i : orderByFrame(c.sounds.size(), [&](size_t i) { return c.sounds[i].frame.value; }))
    c.soundsByFrame.push_back(&c.sounds[i]);
  // Labels that share a frame stand in name order (the map's own); the last of them is the one at
  // the frame.
  std::vector<std::pair<int32_t, const std::string*>> labels;
  for (const auto& [name, f] : c.labels) labels.emplace_back(f.value, &name);
  c.labelByFrame.clear();
  for (uint32_t i : orderByFrame(labels.size(), [&](size_t i) { return labels[i].first; }))
    c.labelByFrame.push_back(labels[i]);

  // Cuts where a child, button or text field comes or goes; each span between them lists what
  // covers it.
  const int32_t n = std::max(c.frames, 1);
  std::vector<int32_t> cuts{1};
  auto mark = [&](Frame from, Frame to) {
    for (int32_t f : {std::clamp(from.value, 1, n + 1), std::clamp(to.value + 1, 1, n + 1)})
      if (f <= n) cuts.push_back(f);
  };
  for (const auto& p : c.children) mark(p.from, p.to);
  for (const auto& b : c.buttons) mark(b.from, b.to);
  for (const auto& t : c.texts) mark(t.from, t.to);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  c.spans.assign(cuts.size(), {});
  for (size_t k = 0; k < cuts.size(); ++k) c.spans[k].from = cuts[k];
  // Each item goes into the spans whose first frame it covers: a run of cuts, found by search,
  // so the cost follows what the items cover rather than cuts × items. Items go in index order,
  // so each span's lists stay ascending.
  auto place = [&](const auto& items, std::vector<uint32_t> ClipClass::Span::*list) {
    for (uint32_t i = 0; i < items.size(); ++i) {
      const auto first = std::lower_bound(cuts.begin(), cuts.end(), items[i].from.value);
      const auto last = std::upper_bound(cuts.begin(), cuts.end(), items[i].to.value);
      for (auto k = first; k < last; ++k) (c.spans[static_cast<size_t>(k - cuts.begin())].*list).push_back(i);
    }
  };
  place(c.children, &ClipClass::Span::children);
  place(c.buttons, &ClipClass::Span::buttons);
  place(c.texts, &ClipClass::Span::texts);
}

std::vector<Problem> actionCycles(const ClipClass& c) {
  // The frames as a graph: an edge from each frame with a jump to the jump's target. A strongly
  // connected set with an edge inside it (a set of more than one frame, or a frame that jumps to
  // itself) is entered without end once any of its frames is; Tarjan's algorithm finds them all.
  std::map<int32_t, std::vector<const Action*>> jumps;
  for (const auto& a : c.actions)
    if (a.kind == Action::Kind::GotoAndPlay || a.kind == Action::Kind::GotoAndStop) jumps[a.frame.value].push_back(&a);
  std::map<int32_t, int> index, low;
  std::vector<int32_t> stack;
  std::set<int32_t> onStack;
  int next = 0;
  std::vector<Problem> problems;
  // Iterative, so that no content's jumps can take the loader's own stack deep.
  for (const auto& [start, unused] : jumps) {
    if (index.count(start)) continue;
    struct Visit {
      int32_t frame;
      size_t edge;
    };
    std::vector<Visit> work{{start, 0}};
    index[start] = low[start] = next++;
    stack.push_back(start);
    onStack.insert(start);
    while (!work.empty()) {
      Visit& v = work.back();
      const auto it = jumps.find(v.frame);
      const size_t edges = it == jumps.end() ? 0 : it->second.size();
      if (v.edge < edges) {
        const int32_t to = it->second[v.edge++]->target.value;
        if (!index.count(to)) {
          index[to] = low[to] = next++;
          stack.push_back(to);
          onStack.insert(to);
          work.push_back({to, 0});
        } else if (onStack.count(to)) {
          low[v.frame] = std::min(low[v.frame], index[to]);
        }
        continue;
      }
      const int32_t f = v.frame;
      work.pop_back();
      if (!work.empty()) low[work.back().frame] = std::min(low[work.back().frame], low[f]);
      if (low[f] != index[f]) continue;
      std::set<int32_t> members;
      int32_t m;
      do {
        m = stack.back();
        stack.pop_back();
        onStack.erase(m);
        members.insert(m);
      } while (m != f);
      std::vector<const Action*> inside;
      for (int32_t x : members)
        if (auto j = jumps.find(x); j != jumps.end())
          for (const Action* a : j->second)
            if (members.count(a->target.value)) inside.push_back(a);
      if (inside.empty()) continue;  // one frame that does not jump to itself
      std::sort(inside.begin(), inside.end(), [&](const Action* a, const Action* b) { return a < b; });
      std::string frames, places;
      for (int32_t x : members) frames += (frames.empty() ? "" : ", ") + std::to_string(x);
      for (const Action* a : inside) places += (places.empty() ? "" : ", ") + a->where.substr(a->where.rfind('.') + 1);
      problems.push_back({inside.front()->where,
                          "the jumps of frame" + std::string(members.size() > 1 ? "s " : " ") + frames + " (" + places +
                              ") lead back to " + (members.size() > 1 ? "one another" : "itself") +
                              " with no tick between: entering any of them would jump without end"});
    }
  }
  return problems;
}

}  // namespace corv

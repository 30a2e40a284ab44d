// The figures: what play reached against the game's tables, the notes that explain them, and the
// headless player's lines.
#include "host/explorer.h"

namespace corv::exploring {

// Turns the counters and marks of the search into a report, judges it and prints it. report()
// copies the figures once the graph and notes are finished, ok() demands that no problem, gap or
// bad count is left, and event() lays the figures out as one JSON object. runExplore() drives a
// whole exploration, writes its results as one JSON object per line and turns the verdict into an
// exit code.
template <size_t N, typename Name>
Coverage Explorer::cover(const std::array<bool, N>& reached, Name name) {
  Coverage c;
  c.of = N;
  for (size_t i = 0; i < N; ++i) {
    if (reached[i]) ++c.reached;
    else c.missing.push_back(name(i));
  }
  return c;
}

void Explorer::report(ExploreReport& r) const {
  r.labels = cover(labelReached_, [](size_t i) { return std::string(story::kStoryLabels[i].label); });
  // The constructor filled heldNames_ in the same frame order that heldReached_ uses, so one index
  // serves both.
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
  r.captions = captions_;
  r.notes = notes_;
}

}  // namespace corv::exploring

namespace corv {
namespace {

using exploring::ojson;

ojson coverage(const Coverage& c, const char* count) {
  return {{count, c.reached}, {"of", c.of}, {"missing", c.missing}};
}

}  // namespace

bool ExploreReport::ok() const {
  // One missing name or one counted fault is enough to fail; positions, frames and stores play no
  // part in the verdict.
  return problems.empty() && labels.missing.empty() && held.missing.empty() && fails.missing.empty() &&
         endings.missing.empty() && medals.missing.empty() && hidden && deadEnds == 0 && violations == 0 &&
         unsettled == 0 && diverged == 0 && overlaps == 0 &&
         captions == 0;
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
          {"captions", captions},
          {"ok", ok()}};
}

namespace {

void writeLine(std::FILE* out, uint64_t frame, const char* event, const ojson& fields) {
  ojson l = {{"frame", frame}, {"event", event}};
  // A field called frame replaces the one passed in, so an overlap is printed with the root frame
  // it was met on, not the run's total.
  for (const auto& [k, v] : fields.items())
    if (k != "event") l[k] = v;
  // Bytes that are not valid UTF-8 are replaced; with the default handler dump() would throw on
  // them.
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
  // The exit code is 2 when the content has problems or the map is not written, 1 when a check
  // failed, and 0 when all passed.
  if (!report.problems.empty()) return 2;
  writeExploreLines(out, report);
  if (!options.storyMapFile.empty()) {
    std::FILE* f = std::fopen(options.storyMapFile.c_str(), "wb");
    const std::string text = report.storyMap.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing flushes the buffer, so a failure here can mean an incomplete map even when fwrite()
    // took all of it.
    if (f && std::fclose(f) != 0) return 2;
    if (!written) {
      writeLine(out, report.frames, "error", {{"message", options.storyMapFile + ": the story map cannot be written"}, {"line", 0}});
      return 2;
    }
  }
  return report.ok() ? 0 : 1;
}

}  // namespace corv

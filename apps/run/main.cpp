// corvantile-run: plays a script of taps and waits against the real content and real storage and
// prints what happened as JSON Lines. Content authors and our own checks use it; its options,
// script lines and events are a product interface, so they only ever grow.
#include <signal.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/end_signal.h"
#include "host/explore.h"
#include "host/json_lines.h"
#include "host/session.h"
#include "host/synth.h"
#include "platform/record.h"
#include "host/story_check.h"
#include "script.h"

namespace corv {
namespace {

// A RIFF WAVE file of 16-bit mono samples.
bool writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int rate) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 255)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.put(static_cast<char>((v >> (8 * i)) & 255)); };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t v : samples) u16(static_cast<uint16_t>(v));
  return static_cast<bool>(out);
}

// Every sound of the content by the synth of the players, for authors to listen to.
int renderSounds(const Content& content, const std::string& dir, JsonLinesTrace& trace) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int status = 0;
  for (const auto& [name, def] : content.sounds) {
    const auto samples = renderSound(def, content.frameRate);
    const auto path = std::filesystem::path(dir) / (name + ".wav");
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    if (!writeWav(path, samples, Synth::kSampleRate)) {
      trace.emitJson("error", {{"message", "cannot write " + path.string()}, {"line", 0}});
      status = 1;
      continue;
    }
    trace.emitJson("rendered", {{"sound", name}, {"file", path.string()}, {"samples", samples.size()}, {"peak", peak}});
  }
  return status;
}

int main(int argc, char** argv) {
  // A file-size limit (ulimit -f) makes a store fail like a full disk, not end the player.
  signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Plays a Corvantile script headless and prints JSON Lines"};
  std::string saveDir, ads = "offline", contentPath, scriptPath;
  std::optional<uint64_t> seed;
  bool checkContent = false, exploreAll = false;
  std::string renderDir;
  auto* saveDirOption = app.add_option("--save-dir", saveDir, "keep the record in an SQLite database in DIR");
  app.add_option("--seed", seed, "seed of the random numbers (default: from the system)");
  app.add_option("--ads", ads, "advertising: none, offline, house or scripted")
      ->check(CLI::IsMember({"none", "offline", "house", "scripted"}));
  app.add_option("--content", contentPath, "the content's top file (default: the built-in content)");
  app.add_flag("--check-content", checkContent, "check the content against the story's rules and exit");
  app.add_flag("--explore", exploreAll, "play every way through the content, report what it reached and exit");
  std::string storyMapFile;
  app.add_option("--story-map", storyMapFile,
                 "explore as --explore does and also write the story map the walk reached to FILE (JSON)");
  app.add_option("--render-sounds", renderDir,
                 "write every sound of the content to DIR/<sound>.wav (16-bit, 44.1 kHz) and exit");
  app.add_option("script", scriptPath, "the script file, or - for standard input");
  try {
    app.parse(argc, argv);
    if (!storyMapFile.empty()) exploreAll = true;
    if (!checkContent && !exploreAll && renderDir.empty() && scriptPath.empty()) throw CLI::RequiredError("script");
    // Given but empty names no directory: taken for none, the run would seem to store and keep nothing.
    if (saveDirOption->count() > 0 && saveDir.empty())
      throw CLI::ValidationError("--save-dir", "an empty name is not a directory");
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }

  JsonLinesTrace trace(stdout);
  // Playing a script draws nothing, so the built-in content's art tracks are left unread.
  const bool drawsNothing = !checkContent && !exploreAll && renderDir.empty();
  // A check reads the built-in content's JSON, so that each problem and warning has its place.
  LoadResult loaded = !contentPath.empty() ? loadContentFile(contentPath)
                      : checkContent       ? loadBuiltInSources()
                                           : loadBuiltInContent(drawsNothing ? ArtTracks::Left : ArtTracks::Read);

  if (checkContent) {
    std::vector<Problem> problems = loaded.problems;
    if (loaded.content) {
      auto more = checkStory(*loaded.content);
      problems.insert(problems.end(), more.begin(), more.end());
    }
    for (const auto& p : problems) trace.emitJson("problem", {{"where", p.where}, {"message", p.message}});
    for (const auto& p : loaded.warnings) trace.emitJson("warning", {{"where", p.where}, {"message", p.message}});
    trace.emitJson("check", {{"ok", problems.empty()}, {"problems", problems.size()}, {"warnings", loaded.warnings.size()}});
    return problems.empty() ? 0 : 2;
  }

  auto fail = [&](const std::string& message, int line) {
    trace.emitJson("error", {{"message", message}, {"line", line}});
    return 2;
  };
  if (!loaded.content) {
    for (const auto& p : loaded.problems) fail(p.text(), 0);
    return 2;
  }
  const Content& content = *loaded.content;
  if (exploreAll) {
    ExploreOptions options{seed.value_or(1)};
    options.storyMap = !storyMapFile.empty();
    options.storyMapFile = storyMapFile;
    return runExplore(content, options, stdout);
  }
  if (!renderDir.empty()) return renderSounds(content, renderDir, trace);

  std::ifstream file;
  std::istream* in = &std::cin;
  if (scriptPath != "-") {
    std::error_code ec;
    if (std::filesystem::is_directory(scriptPath, ec)) return fail("the script " + scriptPath + " is a directory", 0);
    file.open(scriptPath, std::ios::binary);
    if (!file) return fail("cannot read the script " + scriptPath, 0);
    in = &file;
  }
  // A script that can be read twice (a file, or standard input from one) is checked in full
  // first, so that a mistake anywhere plays nothing; then it is read again as it plays. One on a
  // pipe plays as it arrives. Either way only the line at hand is held.
  struct stat st{};
  const int fd = scriptPath == "-" ? 0 : -1;
  const bool rereadable = scriptPath != "-" || (fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
  const auto start = in->tellg();
  if (rereadable) {
    ScriptReader check(*in, content);
    ScriptErrors errors;
    for (Command c; check.next(c, errors);) {
    }
    for (const auto& [line, why] : errors) fail(why, line);
    if (!errors.empty()) return 2;
    in->clear();
    in->seekg(start);
    if (!*in) return fail("cannot read the script again", 0);
  }
  ScriptReader reader(*in, content);
  ScriptErrors errors;
  Command first;
  const bool any = reader.next(first, errors);
  if (!errors.empty()) {
    // Nothing has played: the rest is checked too, so that every bad line is named at once.
    for (Command c; reader.next(c, errors);) {
    }
    for (const auto& [line, why] : errors) fail(why, line);
    return 2;
  }

  std::unique_ptr<RecordStore> store;
  if (saveDir.empty()) store = std::make_unique<MemoryStore>();
  else store = makeSqliteStore(saveDir);
  RecordingBrowser browser;
  SeededRandom random(seed ? *seed : std::random_device{}());
  StderrLog log;
  Session session(content, SessionSetup{*store, browser, random, log, trace, ads, /*readRecordAhead=*/true});
  if (!session.problems().empty()) {
    for (const auto& p : session.problems()) fail(p.text(), 0);
    return 2;
  }
  trace.setClock(&session);
  // Only play has something pending to store; the tools above are left to end as signals end them.
  catchEndSignals();
  session.start();
  int rc = 0;
  {
    ScriptPlayer player(session, *store, trace, ads);
    // What has played is on stdout before the player waits for more of a script on a pipe.
    for (Command c = std::move(first), *at = any ? &c : nullptr; at;) {
      if (!player.play(c)) {
        rc = 1;
        break;
      }
      if (endSignal()) {
        rc = player.stopped(c);
        break;
      }
      if (!rereadable) std::fflush(stdout);
      if (!reader.next(c, errors)) at = nullptr;
    }
    if (!errors.empty()) {
      // A bad line met on a pipe ends play there; the lines after it are checked too.
      for (Command c; reader.next(c, errors);) {
      }
      for (const auto& [line, why] : errors) fail(why, line);
      rc = 2;
    }
  }
  session.end();  // stores what is pending, also when a signal cut the script short
  return endSignal() ? endSignalStatus(endSignal()) : rc;
}

}  // namespace
}  // namespace corv

int main(int argc, char** argv) { return corv::main(argc, argv); }

// build/corvantile: the game in a desktop window, or in the terminal with --tty (and wherever no
// display is available). The options are the player's, not the game's: started with none, it
// plays the game exactly as it is.
#include <signal.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "desktop_host.h"
#include "host/end_signal.h"
#include "host/live.h"
#include "host/session.h"
#include "record/keys.h"
#include "tty.h"
#include "window.h"

namespace corv {

// Debug lines are for developers only. A window leaves stderr to them; in the terminal mode stderr
// is the player's screen, so they go to dev.log beside the record instead.
class PlayerLog final : public DevLog {
 public:
  ~PlayerLog() override {
    if (file_) std::fclose(file_);
  }
  void line(const std::string& text) override {
    FILE* out = file_ ? file_ : (quiet_ ? nullptr : stderr);
    if (!out) return;
    std::fprintf(out, "[corvantile] %s\n", text.c_str());
    std::fflush(out);
  }
  void toFileIn(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    file_ = std::fopen((std::filesystem::path(dir) / "dev.log").c_str(), "a");
    quiet_ = true;  // a log that cannot be opened is dropped rather than drawn over the game
  }

 private:
  FILE* file_ = nullptr;
  bool quiet_ = false;
};

}  // namespace corv

int main(int argc, char** argv) {
  using namespace corv;
  // A file-size limit (ulimit -f) makes a store fail like a full disk, not end the game.
  signal(SIGXFSZ, SIG_IGN);
  catchEndSignals();  // caught before SDL starts, which then leaves them to us
  CLI::App app{"Corvantile"};
  bool tty = false;
  // No ad network is configured: the gate runs its calls, the request fails and play goes on.
  std::string ads = "offline", saveDir, devDump, contentPath, scriptPath;
  app.add_flag("--tty", tty, "play in the terminal");
  app.add_option("--ads", ads, "advertising: none, offline (the default) or house")->check(CLI::IsMember({"none", "offline", "house"}));
  app.add_option("--save-dir", saveDir, "where the record is kept (default: the user's data directory)")
      ->check([](const std::string& v) { return v.empty() ? std::string("an empty name is not a directory") : std::string(); });
  app.add_option("--dev-dump", devDump, "developer: write what the window shows to FILE as JSON after every frame");
  app.add_option("--content", contentPath, "play the content from this top file on disk; the window reloads it when it changes");
  app.add_option("--record-script", scriptPath, "write what the player did to FILE as a script for corvantile-run (F6 saves it so far)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;  // a bad command line, as the headless player says it
  }

  LoadResult loaded = contentPath.empty() ? loadBuiltInContent() : loadContentFile(contentPath);
  if (!loaded.content) {
    for (const auto& p : loaded.problems) std::fprintf(stderr, "%s\n", p.text().c_str());
    return 2;
  }
  if (saveDir.empty()) saveDir = defaultSaveDir();
  auto store = makeSqliteStore(saveDir);
  SystemBrowser browser;
  // The seed is kept, so a recorded script and a reload play the same intro picks.
  std::random_device device;
  const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
  PlayerLog log;
  NullTrace trace;
  LiveSession live(std::move(loaded.content), LiveSession::Setup{*store, browser, log, trace, ads, seed, contentPath});
  Session& session = live.session();
  if (!session.problems().empty()) {
    for (const auto& p : session.problems()) std::fprintf(stderr, "%s\n", p.text().c_str());
    return 2;
  }
  // Set but empty names no display either.
  const auto named = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
  const bool display = named("DISPLAY") || named("WAYLAND_DISPLAY");
  const bool window = !tty && display;
  if (!window) log.toFileIn(saveDir);  // the terminal is the player's screen: dev lines go to the file
  // Read before the first frame, so that a second game on the same save directory (which plays
  // on the stored record and stores nothing) can say so once, before play begins.
  store->readAhead(std::string(kRecordName));
  std::string notice;
  if (store->sharedWithAnotherRun()) {
    notice = "not saving: another Corvantile is playing from this save directory";
    std::fprintf(stderr, "Corvantile: %s (%s). Progress made here is not saved.\n", notice.c_str(), saveDir.c_str());
  }
  // F6 without --record-script saves beside the record, under a name of this session's own.
  std::string sessionScript = scriptPath;
  if (sessionScript.empty()) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    sessionScript = saveDir + "/session-" + stamp + ".script";
  }
  if (window) {
    const WindowOptions options{live.records(), devDump, notice, saveDir + "/settings.json", &live, sessionScript, !scriptPath.empty()};
    const int rc = runWindow(session, browser, options);
    if (rc >= 0) return endSignal() ? endSignalStatus(endSignal()) : rc;
  }
  if (window) log.toFileIn(saveDir);  // no window after all
  const int rc = runTerminal(session, browser, notice.empty() ? notice : "Corvantile: " + notice + ".");
  if (!scriptPath.empty() && !writeScriptFile(scriptPath, live.script()))
    std::fprintf(stderr, "Corvantile: cannot write the script %s\n", scriptPath.c_str());
  return endSignal() ? endSignalStatus(endSignal()) : rc;
}

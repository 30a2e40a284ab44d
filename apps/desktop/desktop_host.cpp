/*
 * Hands web pages to the desktop, keeps the mute setting in a small JSON file and works out where
 * the record lives. A page goes to the front end's callback when one is set, otherwise to a
 * separately started xdg-open. Settings are read leniently, with defaults on failure, while
 * writing reports its failure as text.
 */
#include "desktop_host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>

#include <nlohmann/json.hpp>

extern char** environ;

namespace corv {

void SystemBrowser::open(const std::string& url) {
  // Recorded before the scheme check, so refused addresses appear in the list too.
  opened.push_back(url);
  // Only web addresses are handed on, as one argument, so nothing in them reaches a shell.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
  if (opener) {
    // The result is not used: once a callback is set, xdg-open is not tried even if it returns
    // false.
    opener(url);
    return;
  }
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid, "xdg-open", &fa, nullptr, const_cast<char**>(argv), environ) == 0) {
    // Reaped when it exits so no zombie stays behind.
    signal(SIGCHLD, SIG_IGN);
  }
  posix_spawn_file_actions_destroy(&fa);
}

HostSettings HostSettings::read(const std::string& path) {
  HostSettings s;
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return s;
  std::string text;
  char buf[512];
  // Reading stops at 65536 bytes, 128 full chunks; a longer file is cut there and parsed as it
  // stands.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 65536;) text.append(buf, n);
  std::fclose(f);
  // With exceptions off, malformed text gives a discarded value, which fails the object test below
  // and leaves the defaults.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_object() && j.contains("muted") && j["muted"].is_boolean()) s.muted = j["muted"].get<bool>();
  return s;
}

std::string HostSettings::write(const std::string& path) const {
  if (path.empty()) return "no settings file";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return "cannot write " + tmp + ": " + std::strerror(errno);
  const std::string text = nlohmann::json{{"muted", muted}}.dump() + "\n";
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int err = errno;
  std::string why;
  // fclose runs first in the condition, so the file is closed even after a short write, and a
  // failed final flush counts as an error.
  if (std::fclose(f) != 0 || !ok) why = "cannot write " + tmp + ": " + std::strerror(err);
  if (why.empty()) std::filesystem::rename(tmp, path, ec);
  if (why.empty() && ec) why = "cannot put " + tmp + " in place of " + path + ": " + ec.message();
  // A write that did not get through leaves nothing behind it.
  if (!why.empty()) std::filesystem::remove(tmp, ec);
  return why;
}

std::string defaultSaveDir() {
  // An empty variable counts as unset. With HOME=/home/player alone the result is
  // /home/player/.local/share/corvantile; with neither, a directory relative to the working one.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/corvantile";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/corvantile";
  return ".corvantile";
}

}  // namespace corv

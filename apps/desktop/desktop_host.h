// What the desktop's two front ends (the window and the terminal) get from the host: the system's
// page opener, the player's host settings and where the record is kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system.h"

namespace corv {

// Opens pages with the system's URL opener, started directly, never through a shell.
class SystemBrowser final : public Browser {
 public:
  void open(const std::string& url) override;
  std::vector<std::string> opened;
  // Set by the front end: the window opens pages through SDL, the terminal prints them. Returns
  // whether the page was handed on.
  std::function<bool(const std::string&)> opener;
};

// The player's settings of the host, never part of the game's record: a small JSON file.
struct HostSettings {
  bool muted = false;
  // A missing or unreadable file gives the defaults.
  static HostSettings read(const std::string& path);
  // Written whole to a temporary file and renamed; a failure keeps the setting for this run only,
  // leaves no file behind and returns what went wrong (empty when it got through).
  std::string write(const std::string& path) const;
};

// Written whole to a temporary file and renamed, so a reader never finds half a script.
bool writeScriptFile(const std::string& path, const std::string& text);

// The record's directory: $XDG_DATA_HOME/corvantile, else ~/.local/share/corvantile.
std::string defaultSaveDir();

}  // namespace corv

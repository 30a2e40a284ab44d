// The desktop program's pieces: the terminal mode, the SDL window, and the services both share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/session.h"
#include "platform/system.h"

namespace corv {

class LiveSession;

// Opens pages with the system's URL opener, started directly, never through a shell.
class SystemBrowser final : public Browser {
 public:
  void open(const std::string& url) override;
  std::vector<std::string> opened;
  // Set by the window: pages open through SDL there. Returns whether the page was handed on.
  std::function<bool(const std::string&)> opener;
};

struct WindowOptions {
  RecordStore& records;  // stored when the system suspends the program
  std::string devDump;   // developer: write what is on screen to this file after every frame
  std::string notice;    // said once in the window's title bar (a second game on one save directory)
  std::string settingsFile;  // the host's own settings (sound on or off), beside the record
  LiveSession* live = nullptr;  // the session's log and its content's reloads (F5), the script (F6)
  std::string scriptFile;       // where F6 writes the script
  bool scriptAtEnd = false;     // written there once more when the window closes (--record-script)
};

// Written whole to a temporary file and renamed, so a reader never finds half a script.
bool writeScriptFile(const std::string& path, const std::string& text);

// The player's settings of the host, never part of the game's record: a small JSON file.
struct HostSettings {
  bool muted = false;
  // A missing or unreadable file gives the defaults.
  static HostSettings read(const std::string& path);
  // Written whole to a temporary file and renamed; a failure keeps the setting for this run only.
  bool write(const std::string& path) const;
};

// The record's directory: $XDG_DATA_HOME/corvantile, else ~/.local/share/corvantile.
std::string defaultSaveDir();

int runTerminal(Session& session, SystemBrowser& browser);
// Returns -1 when no window can be opened (the caller falls back to the terminal).
int runWindow(Session& session, SystemBrowser& browser, const WindowOptions& options);

}  // namespace corv

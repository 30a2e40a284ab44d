// The desktop window: SDL2 video, input and audio around one session.
#pragma once

#include <string>

#include "desktop_host.h"

namespace corv {

class LiveSession;
class RecordStore;
class Session;

struct WindowOptions {
  RecordStore& records;  // stored when the system suspends the program
  std::string devDump;   // developer: write what is on screen to this file after every frame
  std::string notice;    // said once in the window's title bar (a second game on one save directory)
  std::string settingsFile;  // the host's own settings (sound on or off), beside the record
  LiveSession* live = nullptr;  // the session's log and its content's reloads (F5), the script (F6)
  std::string scriptFile;       // where F6 writes the script
  bool scriptAtEnd = false;     // written there once more when the window closes (--record-script)
};

// Returns -1 when no window can be opened (the caller falls back to the terminal).
int runWindow(Session& session, SystemBrowser& browser, const WindowOptions& options);

}  // namespace corv

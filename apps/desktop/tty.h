// The terminal mode: the game played in a text terminal (or from a pipe), in real time.
#pragma once

#include <string>

#include "desktop_host.h"

namespace corv {

class Session;

// Plays until the player quits, the input ends or a signal asks the game to end; the session
// then stores what is pending. Returns the exit status. A `notice` said on stderr before play
// (a second game on one save directory) stays on the screen the terminal draws, which would clear it.
int runTerminal(Session& session, SystemBrowser& browser, const std::string& notice = {});

}  // namespace corv

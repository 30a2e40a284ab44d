// SIGTERM, SIGINT and SIGHUP ask a player to end. Left to their default they kill the process and
// what is pending is lost, so every player catches them, stops between frames, stores and exits.
#pragma once

namespace corv {

// Installs the handlers, without SA_RESTART: a read or wait blocked on input returns at once.
void catchEndSignals();
// The signal that asked the player to end, or 0.
int endSignal();
// The exit status of a player ended by that signal, as a shell reports one killed by it.
inline int endSignalStatus(int signal) { return 128 + signal; }

}  // namespace corv

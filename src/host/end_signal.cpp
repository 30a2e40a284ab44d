/*
 * Keeps the first end signal in a flag for the player to poll.
 */
#include "host/end_signal.h"

#include <signal.h>

#include <initializer_list>

namespace corv {
namespace {

volatile sig_atomic_t gEndSignal = 0;

void onEndSignal(int signal) {
  // After SIGINT (2) a later SIGTERM changes nothing: endSignalStatus still gives 130.
  if (!gEndSignal) gEndSignal = signal;
}

}  // namespace

void catchEndSignals() {
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

int endSignal() { return gEndSignal; }

}  // namespace corv

#include "platform/event_wait.h"

#include <poll.h>

#include <cerrno>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/host_env.h"

namespace {

// Input that arrived since the wait began; bytes already in the buffers are not news,
// so keys the editor leaves unread (a locked keyboard) cannot turn the wait into a spin.
struct Arrivals {
  std::size_t line = lineBytesReceived();
  std::size_t keys = consoleState.keysArrived;
  bool since(const Arrivals& before) const { return line != before.line || keys != before.keys; }
};

}  // namespace

void eventWait(int maxMillis) {
  consoleRender();
  const Arrivals before;
  const long long deadline = monotonicMillis() + (maxMillis > 0 ? maxMillis : 0);
  // The first pass looks even when no time is left: a wait of 0 takes what has come.
  for (bool first = true;; first = false) {
    linePump();
    consolePumpInput();
    if (Arrivals{}.since(before)) return;
    long long left = deadline - monotonicMillis();
    if (left <= 0 && !first) return;
    if (left < 0) left = 0;
    const int escape = consoleEscapeWaitMillis();
    if (escape >= 0 && escape < left) left = escape;
    const long long input = lineMillisUntilInput();
    if (input >= 0 && input < left) left = input;

    struct pollfd fds[3];
    int n = 0;
    short lineEvents = 0;
    const int line = lineWaitDescriptor(lineEvents);
    if (line >= 0 && lineEvents) fds[n++] = {line, lineEvents, 0};
    const int keyboard = consoleState.suspended ? -1 : consoleState.inFd;
    const bool keyboardPolled = keyboard >= 0 && keyboard != line;
    if (keyboardPolled) fds[n++] = {keyboard, POLLIN, 0};
    const int resized = consoleState.sizeSignal[0];
    if (resized >= 0) fds[n++] = {resized, POLLIN, 0};

    const bool fake = fakeClockInstalled();
    const int r = poll(fds, static_cast<nfds_t>(n), fake ? 0 : static_cast<int>(left));
    if (r < 0 && errno == EINTR) return;  // a signal (a hang-up) is news too
    // A keyboard the poll found with nothing needs no look of its own for a while.
    if (r >= 0 && keyboardPolled) consoleState.keyboardLookedAt = monotonicMillis();
    if (r <= 0) {
      // Nothing came: on the fake clock the time passes at once.
      if (fake) advanceFakeClock(left);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == line) {
        lineDeviceReady(fds[i].revents);
        // A hang-up shows up in the pump; after it the descriptor is not polled.
        if (fds[i].revents & (POLLHUP | POLLERR)) {
          linePump();
          return;
        }
      } else if (fds[i].fd == resized) {
        consoleRender();  // follows the new size and paints the screen whole
      } else if (keyboardPolled && fds[i].fd == keyboard) {
        consoleState.keyboardReady = true;
      }
    }
  }
}

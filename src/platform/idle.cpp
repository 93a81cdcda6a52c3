#include "platform/idle.h"

#include <poll.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/fossil.h"
#include "platform/fossil_host.h"

// Only input that arrives during the wait ends it early: bytes the editor leaves
// unread (a locked keyboard) must not turn the wait into a spin.
void idleWait(int maxMillis) {
  consoleRender();
  bool host = hostFossilInUse();
  // Bytes still in the device are news; bytes already in the buffer are not.
  std::size_t linkBefore = hostFossil.received;
  std::size_t keysBefore = consoleState.keysArrived;
  long long deadline = consoleNowMillis() + (maxMillis > 0 ? maxMillis : 0);
  for (;;) {
    consolePumpInput();
    if (host) hostFossilPump();
    if (consoleState.keysArrived != keysBefore || hostFossil.received != linkBefore) return;
    struct pollfd fds[2];
    int n = 0;
    int linkFd = fossil().pollDescriptor();
    // A driver of the program's own with nothing to sleep on (a test's or the bench's
    // line) can only be asked again: no input would end the wait.
    if (!host && linkFd < 0 && deadline > consoleNowMillis() + 1) deadline = consoleNowMillis() + 1;
    if (linkFd >= 0) {
      short events = 0;
      if (!host || !hostFossil.rx.full()) events |= POLLIN;
      if (host && hostFossilOutputPending()) events |= POLLOUT;
      if (events) fds[n++] = {linkFd, events, 0};
    }
    int keyboard = consoleState.suspended ? -1 : consoleState.inFd;
    if (keyboard >= 0 && keyboard != linkFd) fds[n++] = {keyboard, POLLIN, 0};
    long long left = deadline - consoleNowMillis();
    if (left <= 0) return;
    int timeout = static_cast<int>(left);
    int escape = consoleEscapeWaitMillis();
    if (escape >= 0 && escape < timeout) timeout = escape;
    int r = poll(fds, static_cast<nfds_t>(n), timeout);
    if (r < 0 && errno == EINTR) return;  // a signal (a hang-up) is news too
    if (r > 0 && !host) {
      for (int i = 0; i < n; ++i) {
        if (fds[i].fd == linkFd && fds[i].revents) return;
      }
    }
    if (r > 0 && host) {
      for (int i = 0; i < n; ++i) {
        // A hang-up shows up in the pump; after it the descriptor is not polled.
        if (fds[i].fd == linkFd && (fds[i].revents & (POLLHUP | POLLERR))) {
          hostFossilPump();
          return;
        }
      }
    }
  }
}

int linkDrainMillis() {
  constexpr int LOOK_AGAIN_MILLIS = 10;
  if (!hostFossilInUse()) return 1;
  long long left = hostFossilMillisUntilSent();
  if (left < 0) return LOOK_AGAIN_MILLIS;
  return left > 1000 ? 1000 : static_cast<int>(left);
}

#include "platform/child_program.h"

#include <fcntl.h>

#include "platform/console_state.h"
#include "platform/fossil_host.h"
#include "platform/run_program.h"

namespace {

// Programs expect blocking descriptors; a device the driver opened itself is
// non-blocking however it was found. The flags come back as they were afterwards.
struct BlockingWhileLent {
  int fd[2] = {-1, -1};
  int flags[2] = {-1, -1};
  BlockingWhileLent(int in, int out) {
    fd[0] = in;
    fd[1] = out != in ? out : -1;
    for (int i = 0; i < 2; ++i) {
      if (fd[i] < 0) continue;
      flags[i] = fcntl(fd[i], F_GETFL);
      if (flags[i] != -1) fcntl(fd[i], F_SETFL, flags[i] & ~O_NONBLOCK);
    }
  }
  ~BlockingWhileLent() {
    for (int i = 0; i < 2; ++i)
      if (fd[i] >= 0 && flags[i] != -1) fcntl(fd[i], F_SETFL, flags[i]);
  }
};

}  // namespace

void runChildProgram(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  ExecStdio io;
  const int link = hostFossilInputDescriptor();
  const bool onLink = stdio == ChildStdio::callerLink && link >= 0;
  if (onLink) {
    io.input = link;
    io.output = hostFossilOutputDescriptor();
  } else {
    io.input = consoleState.inFd;
    io.output = consoleState.outFd;
  }
  io.error = consoleState.outFd;
  io.hangupWatch = link;
  if (link >= 0) io.hungUp = hostFossilHangUpSeen;
  // A link the driver still holds has what it queued sent first.
  hostFossilLend();
  const int relayed = onLink ? hostFossilBeginTransferRelay() : -1;
  if (relayed >= 0) {
    io.input = io.output = relayed;
    io.relayFrom = hostFossilTransferRelayWatch();
    io.relay = hostFossilTransferRelay;
  }
  {
    BlockingWhileLent blocking(onLink ? io.input : -1, onLink ? io.output : -1);
    dosExecute(program, arguments, io);
  }
  hostFossilEndTransferRelay();
  hostFossilTakeBack();
}

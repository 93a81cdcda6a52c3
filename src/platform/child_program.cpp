#include "platform/child_program.h"

#include "platform/console_state.h"
#include "platform/fossil_host.h"
#include "platform/run_program.h"

void runChildProgram(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  ExecStdio io;
  const int link = hostFossilInputDescriptor();
  if (stdio == ChildStdio::callerLink && link >= 0) {
    io.input = link;
    io.output = hostFossilOutputDescriptor();
  } else {
    io.input = consoleState.inFd;
    io.output = consoleState.outFd;
  }
  io.error = consoleState.outFd;
  io.hangupWatch = link;
  if (link >= 0) io.hungUp = hostFossilHangUpSeen;
  // A link the driver still holds is handed over blocking, as programs expect it.
  hostFossilLend();
  dosExecute(program, arguments, io);
  hostFossilTakeBack();
}

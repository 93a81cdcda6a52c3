// Where the fault path writes its last lines: the sysop's terminal, or standard output
// when the console has no terminal and writes its plain lines there.
#include "platform/console.h"
#include "platform/console_state.h"

int consoleOutputDescriptor() {
  if (consoleState.outFd >= 0) return consoleState.outFd;
  return consoleState.plainToStdout ? 1 : -1;
}

#include "platform/program_exit.h"

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/process_sweep.h"

void endProgram(int code) { throw ProgramExit(code); }

namespace {

// The chain removes each handler before it runs it, so a handler that ends the program
// again (it should not) is not run twice: the rest of the chain still runs, and the
// first code stands.
void runExitChain() {
  for (;;) {
    try {
      runExitHandlers(ExitKind::Normal);
      return;
    } catch (const ProgramExit&) {
    }
  }
}

}  // namespace

int runToExit(const std::function<int()>& body) {
  int code = 0;
  try {
    code = body();
  } catch (const ProgramExit& end) {
    code = end.code();
  }
  // Helpers first: nothing the door started may still write to the line or the
  // terminal once they are given back.
  endRunningPrograms();
  runExitChain();
  consoleClose();
  return code;
}

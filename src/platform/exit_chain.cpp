#include "platform/exit_chain.h"

ExitChainState exitChain;

bool installExitHandler(ExitHandler handler) {
  if (!handler) return false;
  // A module set up again (a line opened anew, a launcher started twice) keeps its one
  // place: it is not run twice at the end.
  for (int i = 0; i < exitChain.count; ++i)
    if (exitChain.handlers[i] == handler) return true;
  if (exitChain.count >= MAX_EXIT_HANDLERS) return false;
  exitChain.handlers[exitChain.count++] = handler;
  return true;
}

void runExitHandlers(ExitKind kind) {
  exitChain.running = true;
  while (exitChain.count > 0) {
    ExitHandler h = exitChain.handlers[--exitChain.count];
    h(kind);
  }
  exitChain.running = false;
}

bool exitInProgress() { return exitChain.running; }

#include "platform/exit_chain.h"

ExitChainState exitChain;

bool installExitHandler(ExitHandler handler) {
  if (!handler || exitChain.count >= MAX_EXIT_HANDLERS) return false;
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

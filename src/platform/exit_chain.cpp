#include "platform/exit_chain.h"

#include <cstdlib>

ExitChainState exitChain;

namespace {
void runAtNormalEnd() { runExitHandlers(ExitKind::Normal); }
}  // namespace

bool installExitHandler(ExitHandler handler) {
  if (!handler || exitChain.count >= MAX_EXIT_HANDLERS) return false;
  if (!exitChain.hooked) {
    // Registered once, when the first handler arrives. atexit runs last-in first-out,
    // so start-up opens the console first: its terminal restore then runs after the
    // chain, which still writes to the terminal.
    if (std::atexit(runAtNormalEnd) != 0) return false;
    exitChain.hooked = true;
  }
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

// The program's exit handlers as one ordered chain: the handler installed last runs
// first, so each one installed keeps the one before it to run after it. The chain runs
// once at every end: from the exit path at the program's top (program_exit.h) at a
// normal end, from the fault path at a fault.
#pragma once

enum class ExitKind { Normal, Fault };

// A handler installed for ExitKind::Fault runs on the fault path, possibly inside a
// signal handler: it may use only async-signal-safe calls there.
using ExitHandler = void (*)(ExitKind kind);

constexpr int MAX_EXIT_HANDLERS = 8;

struct ExitChainState {
  ExitHandler handlers[MAX_EXIT_HANDLERS] = {};
  int count = 0;
  bool running = false;
};
extern ExitChainState exitChain;

// Installs a handler in front of the chain; false when the chain is full. A handler
// already in the chain stays where it is.
bool installExitHandler(ExitHandler handler);
// Runs and removes every handler, last installed first. Each is removed before it runs,
// so one that ends the program itself is not run again; the exit path then runs the
// rest.
void runExitHandlers(ExitKind kind);
// True while the chain runs: output on the way out must not wait or end the program.
bool exitInProgress();

// Run-time faults: fault signals, uncaught C++ exceptions and the program's own
// runtimeError(code) all end through the fault path of the exit chain, which logs what
// happened and ends with exit code 1.
#pragma once

#include <cstdint>

struct FaultState {
  bool active = false;             // the program is ending through a fault
  std::uint16_t errorNumber = 0;   // the I/O code, or 200 + the signal number
  std::uint32_t location = 0;      // address relative to the program's load address
};
extern FaultState fault;

// Catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on a stack of their own, so a
// stack overflow is caught too) and uncaught exceptions; ignores SIGPIPE and SIGXFSZ.
void installFaultHandlers();

// While the editor's memory image is swapped out, ending at once on SIGTERM, SIGINT or
// SIGQUIT would leave the caller's message in the swap file. Held, such a signal only
// hangs the running program up and is noted; the launcher takes it once the image is
// back. A second one while held ends the program at once, after cleanup (which must be
// async-signal-safe) has run.
void holdTerminationSignals(void (*cleanup)());
// Ends the hold; the signal that came meanwhile, or 0.
int endTerminationHold();
// A signal is held now: the running program is to be ended.
bool terminationSignalHeld();
// Ends the program as the signal would have: the terminal put back, no exit handler.
[[noreturn]] void endByTerminationSignal(int sig);

// An I/O fault treated as a run-time error: ends the program through the fault path.
[[noreturn]] void runtimeError(std::uint16_t code);

// The fault path itself: records the fault, restores the terminal, runs the exit
// chain as a fault and ends with exit code 1. Async-signal-safe.
[[noreturn]] void faultExit(std::uint16_t errorNumber, std::uintptr_t address);

// Formatting for the fault path, without the library: decimal digits of value into
// out (no terminator); returns the number of digits written.
int formatDecimal(std::uint32_t value, char* out);

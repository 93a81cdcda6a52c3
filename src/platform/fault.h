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

// An I/O fault treated as a run-time error: ends the program through the fault path.
[[noreturn]] void runtimeError(std::uint16_t code);

// The fault path itself: records the fault, restores the terminal, runs the exit
// chain as a fault and ends with exit code 1. Async-signal-safe.
[[noreturn]] void faultExit(std::uint16_t errorNumber, std::uintptr_t address);

// Formatting for the fault path, without the library: decimal digits of value into
// out (no terminator); returns the number of digits written.
int formatDecimal(std::uint32_t value, char* out);

// How a program ends other than by a fault. A step anywhere below that finds the program
// over (the caller hung up, a limit ran out, the message was saved, plkinst lost its
// keyboard) calls endProgram; the stack unwinds to the top of the program, whose one
// exit path ends what the program started, runs the exit chain, gives both terminals
// back and returns the code from main. The fault path (fault.h) ends from below
// instead, as it must inside a signal handler.
#pragma once

#include <functional>

// What endProgram throws. Caught only by runToExit and by harnesses that stand in for a
// program's top (the fuzzers, death tests); not a std::exception, so nothing that
// handles failures takes it by mistake.
class ProgramExit {
 public:
  explicit ProgramExit(int code) noexcept : code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// The program is over: unwinds to runToExit with the exit code. Never called while the
// exit path runs (exitInProgress()), nor from a signal handler or a destructor.
[[noreturn]] void endProgram(int code);

// A program's top: runs body, then the exit path, in this order: programs the door
// started that are still there get the hang-up (killed two seconds on), the exit chain
// runs as a normal end (the caller's line's handler among it sends what is queued and
// puts the line back), and the sysop's terminal gets back the mode it had. Returns the
// code body returned or ended with.
int runToExit(const std::function<int()>& body);

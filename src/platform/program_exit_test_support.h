// For death tests of steps that end the program: the statement runs as under a
// program's top, and the test's child ends with the code the program would return from
// main, after the same exit path (handlers installed with atexit by the test still run).
#pragma once

#include <cstdlib>
#include <functional>

#include "platform/program_exit.h"

[[noreturn]] inline void exitAsProgram(const std::function<void()>& body) {
  std::exit(runToExit([&] {
    body();
    return 0;
  }));
}

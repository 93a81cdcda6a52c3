#include "editor/terminal/session_end.h"

#include <cstdlib>

void endSession(ExitCode code) {
  // std::exit runs the exit chain as a normal end.
  std::exit(static_cast<int>(code));
}

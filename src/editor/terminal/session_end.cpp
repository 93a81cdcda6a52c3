#include "editor/terminal/session_end.h"

#include <cstdlib>

#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"

void fatalExit(std::uint16_t code, std::string_view message) {
  sendString("\x1b[0m");
  clearScreen();
  sendString(message);
  // std::exit runs the exit chain (terminal attributes, fault log, the launcher's own
  // release) as a normal end.
  std::exit(code);
}

void localFatalExit(std::uint16_t code, std::string_view message) {
  sendLocalString(message);
  sendLocalNewLine();
  std::exit(code);
}

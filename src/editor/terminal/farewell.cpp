/*
 * Resets attributes, clears the screen and shows a last message before ending the session.
 */
#include "editor/terminal/farewell.h"

#include "editor/terminal/screen.h"

void fatalExit(ExitCode code, std::string_view message) {
  sendAttributesOff();
  clearScreen();
  sendString(message);
  endSession(code);
}

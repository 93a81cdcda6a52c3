/*
 * Holds two optional callbacks for how a session can finish, and hands the exit code to endProgram
 * as a plain int.
 */
#include "editor/terminal/session_end.h"

#include "platform/program_exit.h"

namespace {

struct CallCutOff {
  void (*handler)() = nullptr;
  bool ran = false;
} cutOff;

}  // namespace

// Replaces the whole record, so installing a handler also clears ran and lets callCutOff run once
// more.
void setCallCutOffHandler(void (*handler)()) { cutOff = CallCutOff{handler, false}; }

void callCutOff() {
  if (cutOff.ran || !cutOff.handler) return;
  cutOff.ran = true;  // a failure inside must not come back here
  cutOff.handler();
}

namespace {
void (*messageSaved)() = nullptr;
}  // namespace

void setMessageSavedHandler(void (*handler)()) { messageSaved = handler; }

void callMessageSaved() {
  if (messageSaved) messageSaved();
}

void endSession(ExitCode code) { endProgram(static_cast<int>(code)); }

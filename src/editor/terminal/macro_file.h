// PENLARK.MAC as the key wait plays it: one macro a line (lines 1 to 9), opened when a
// message starts and kept open, read only, until the next one starts.
#pragma once

#include "platform/dos_file.h"

constexpr char MACRO_FILE[] = "PENLARK.MAC";

struct MacroFileState {
  DosTextReader macroFile;
  bool macroFileOpen = false;  // found and opened without error
  bool playbackActive = false;  // a macro's keys are being typed
};
extern MacroFileState macros;

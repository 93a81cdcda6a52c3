// PENLARK.MAC as the key wait plays it: one macro a line, opened when a message starts.
#pragma once

#include "platform/dos_file.h"

struct MacroFileState {
  DosTextReader macroFile;
  bool macroFileOpen = false;
};
extern MacroFileState macros;

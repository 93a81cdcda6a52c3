/*
 * Starts macro handling afresh: the old file and its error are cleared before the search, and
 * playback stops whatever the outcome.
 */
#include "editor/tools/macros.h"

#include "editor/terminal/key_input.h"
#include "editor/terminal/macro_file.h"
#include "platform/program_files.h"

void openMacroFile() {
  if (macros.macroFile.isOpen()) macros.macroFile.close();  // a close error is of no use here
  macros.macroFile.clearError();
  macros.macroFileOpen = false;
  String255 path;
  if (findProgramFile(MACRO_FILE, path)) macros.macroFileOpen = macros.macroFile.open(path.view()) == DOS_OK;
  macros.playbackActive = false;
}

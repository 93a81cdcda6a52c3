/*
 * Runs each layer's own reset, then assigns a default SavingState, which unhooks the draft keeper.
 */
#include "editor/loop/editor_reset.h"

#include "editor/launch/launch_reset.h"
#include "editor/loop/saving.h"
#include "editor/terminal/terminal_reset.h"
#include "editor/tools/tools_reset.h"

void resetEditorState() {
  resetTerminalState();
  resetToolsState();
  resetLaunchState();
  saving = SavingState();
}

/*
 * Assigns a freshly built value to each state object, so a field added to one of these structs is
 * reset without a change here, but a new global has to be added by hand.
 */
#include "editor/terminal/terminal_reset.h"

#include "editor/message/message_reset.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/link.h"
#include "editor/terminal/macro_file.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/terminal_type.h"

void resetTerminalState() {
  resetMessageState();
  config = ConfigRecord{};
  // Computed from the config just reset, so the two stay in step.
  configColours = standardColours(config);
  session = SessionState{};
  serialLink = LinkState{};
  screen = ScreenState{};
  status = StatusState{};
  keyInput = KeyInputState{};
  sessionClock = ClockState{};
  terminalType = TerminalTypeState{};
  macros = MacroFileState{};
}

// plkinst: the sysop's set-up program for penlark. Loads (creates, takes over or
// upgrades) PENLARK.CFG, shows the editor's screen in the configured colours behind the
// menu, and saves the changes at Quit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "installer/config_load.h"
#include "installer/menu_loop.h"
#include "installer/menu_tree.h"
#include "installer/preview.h"
#include "platform/console.h"
#include "platform/fault.h"
#include "platform/tui/tui_screen.h"

int main() {
  installFaultHandlers();  // a fault or a kill still gives the terminal back as it was
  consoleOpen();
  if (!consoleHasTerminal()) {
    std::fprintf(stderr, "plkinst runs on a terminal: it has none to draw on and read keys from.\n");
    return 1;
  }
  int cols = 0, rows = 0;
  if (consoleTerminalSize(cols, rows) && (cols < TUI_COLS || rows < TUI_ROWS)) {
    consoleWriteText("plkinst needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) +
                     " x " + std::to_string(rows) + ".\r\n");
    return 1;
  }
  tuiInit();
  menuTree.mono = tuiMonochrome();
  loadConfig();
  buildMenu();
  paintPreview();
  menuLoop();
  tuiSetWindow(1, 1, TUI_COLS, TUI_ROWS);
  tuiGotoAbs(1, TUI_ROWS);
  tuiShowCursor();
  return 0;
}

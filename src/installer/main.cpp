// plkinst: the sysop's set-up program for penlark. Loads (creates, takes over or
// upgrades) PENLARK.CFG, shows the editor's screen in the configured colours behind the
// menu, and saves the changes at Quit.
#include <cstdio>
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "installer/config_load.h"
#include "installer/menu_loop.h"
#include "installer/menu_tree.h"
#include "installer/preview.h"
#include "platform/console.h"
#include "platform/fault.h"
#include "platform/program_exit.h"
#include "platform/program_files.h"
#include "platform/tui/tui_screen.h"

namespace {

constexpr char USAGE[] =
    "Usage: plkinst\n"
    "\n"
    "Sets up penlark on a terminal of at least 80 x 25. It edits the PENLARK.CFG\n"
    "penlark started in the current directory would read (the directory's own, else\n"
    "PLKPATH's, else the system directory's), or creates one in the current directory\n"
    "when there is none; it saves it at Quit and names it on leaving.\n"
    "\n"
    "Exit codes: 0 after Quit, 1 when PENLARK.CFG cannot be used or there is no terminal.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "See plkinst(1).\n";

// --help and --version print instead of starting the menu; the return value is the
// exit code, or -1 to go on.
int answerOption(int argc, char** argv) {
  if (argc != 2) return -1;
  std::string_view option = argv[1];
  int written = -1;
  if (option == "--help" || option == "-h")
    written = std::fputs(USAGE, stdout);
  else if (option == "--version" || option == "-V")
    written = std::printf("plkinst %s\n", PROGRAM_VERSION);
  else
    return -1;
  return written >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

std::string tooSmallText(int cols, int rows) {
  return "plkinst needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) + " x " +
         std::to_string(rows) + ".\r\n";
}

// Set once the file to edit is chosen: plkinst then names it on leaving, whatever
// became of it, so the sysop knows which of the places it was.
bool configChosen = false;

// The set-up session; the code plkinst ends with. Whatever ends it on the way (the file
// cannot be used, the keyboard has gone) comes back to main through runToExit.
int install() {
  installFaultHandlers();  // a fault or a kill still gives the terminal back as it was
  consoleOpen();
  if (!consoleHasTerminal()) {
    // The exit code says it as well, for a caller whose standard error is gone.
    (void)std::fprintf(stderr, "plkinst runs on a terminal: it has none to draw on and read keys from.\n");
    return 1;
  }
  int cols = 0, rows = 0;
  if (consoleTerminalSize(cols, rows) && (cols < TUI_COLS || rows < TUI_ROWS)) {
    consoleWriteText(tooSmallText(cols, rows));
    return 1;
  }
  consoleOwnTerminal(tooSmallText);
  tuiInit();
  menuTree.mono = tuiMonochrome();
  configChosen = true;
  loadConfig();
  buildMenu();
  paintPreview();
  menuLoop();
  tuiSetWindow(1, 1, TUI_COLS, TUI_ROWS);
  tuiGotoAbs(1, TUI_ROWS);
  tuiShowCursor();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (int code = answerOption(argc, argv); code >= 0) return code;
  int code = runToExit(install);
  // After the terminal is given back, so the line stays on it.
  if (configChosen) (void)std::printf("Configuration file: %s\n", hostPathForDisplay(settings.configPath).c_str());
  return code;
}

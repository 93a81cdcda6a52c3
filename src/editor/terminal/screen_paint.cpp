/*
 * Fills desiredScreen from the message and quote stores, leaving the sending to the refresh; only
 * the frame and the sysop's status row are put out directly. drawTextArea lays out both windows
 * around quoteSeparatorRow and calls the row-drawing functions. saveLocalScreen and
 * restoreLocalScreen work as a pair around the shell, handing over the picture and directory
 * through the shared screen state.
 */
#include "editor/terminal/screen_paint.h"

#include <cstring>

#include "config/config_record.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fault.h"
#include "platform/heap.h"
#include "platform/host_env.h"

namespace {

constexpr std::uint8_t BLANK = ' ';
constexpr int SOFT_END_COL = 78;
// The shell needs this much memory besides the copy of the local screen.
constexpr std::size_t SHELL_RESERVE = 32768;

}  // namespace

void paintFrame() {
  sendFrame();
  setScreenText(2, 1, session.titleText.view());
  drawLocalStatus();
}

void drawTextLine(std::int32_t lineNumber, int row) {
  if (row < 1 || row > SCREEN_ROWS) return;
  std::string_view stored = peekText(messageStore, lineNumber);
  std::uint8_t* cells = screen.desiredScreen[row - 1];
  std::memset(cells, BLANK, SCREEN_COLS);
  if (stored.size() > 1) {
    // The last byte of a stored line is left out of the picture, so a line holding just that byte
    // draws as a blank row.
    std::size_t n = stored.size() - 1;
    if (n > SCREEN_COLS) n = SCREEN_COLS;
    std::memcpy(cells, stored.data(), n);
  }
  // The mark replaces whatever text stands in column 78, on the screen only; the stored line is
  // untouched.
  if (editor.showSoftEnds && lineEndOf(stored) != hard)
    cells[SOFT_END_COL - 1] = '>';
}

void drawQuoteHeader() {
  int row = quote.quoteSeparatorRow;
  if (row < 1 || row > SCREEN_ROWS) return;
  std::memset(screen.desiredScreen[row - 1], config.quoteLineChar, SCREEN_COLS);
  constexpr std::string_view title = " Quote window ";
  // Centred on the row: 14 characters give column 40 - 7 = 33, so the title fills columns 33 to
  // 46.
  setScreenText(40 - static_cast<int>(title.size()) / 2, row, title);
}

void drawTextArea() {
  int last = SCREEN_ROWS;
  if (quote.quoteWindowShown) {
    // With the separator on row 16, message text ends on row 15 and quoteTopLine appears on row
    // 17.
    last = quote.quoteSeparatorRow - 1;
    for (int r = quote.quoteSeparatorRow + 1; r <= SCREEN_ROWS; ++r) {
      std::memset(screen.desiredScreen[r - 1], BLANK, SCREEN_COLS);
      setScreenText(1, r, peekText(quoteStore, quote.quoteTopLine + (r - quote.quoteSeparatorRow - 1)));
    }
    drawQuoteHeader();
  }
  for (int r = TEXT_TOP_ROW; r <= last; ++r) drawTextLine(editor.topLine + r - TEXT_TOP_ROW, r);
  showHelpPrompt();
}

void invalidateScreen() {
  std::memset(screen.sentScreen, 0, sizeof screen.sentScreen);
  screen.termCol = 0;  // whatever ran meanwhile may have moved the caller's cursor
  screen.localStatusDrawn = false;
  drawLocalStatus();
}

void saveLocalScreen() {
  consoleSuspend();
  // Null tells restoreLocalScreen that no picture was kept, whether memory was short or the
  // allocation failed.
  screen.savedScreen = nullptr;
  if (heapLargestFree() > CONSOLE_BYTES + SHELL_RESERVE) {
    setVideoEnabled(false);
    screen.savedScreen = static_cast<std::uint8_t*>(heapAlloc(CONSOLE_BYTES));
    if (screen.savedScreen) std::memcpy(screen.savedScreen, consoleTextScreen(), CONSOLE_BYTES);
    setVideoEnabled(true);
  }
  std::string dir;
  // An empty name makes the restore leave the current directory alone.
  if (dosGetCurrentDirectory(dir) != DOS_OK) dir.clear();
  screen.savedDirectory = dir;
}

void restoreLocalScreen() {
  if (screen.savedScreen) {
    setVideoEnabled(false);
    std::memcpy(consoleTextScreen(), screen.savedScreen, CONSOLE_BYTES);
    heapFree(screen.savedScreen, CONSOLE_BYTES);
    screen.savedScreen = nullptr;
    setVideoEnabled(true);
  } else {
    // Without a copy, the whole picture is sent again from desiredScreen.
    invalidateScreen();
  }
  consoleResume();
  resetColour();
  if (!screen.savedDirectory.empty()) {
    DosError err = dosSetCurrentDirectory(screen.savedDirectory);
    if (err != DOS_OK) runtimeError(err);
  }
  // Time spent in the shell must not count towards the caller's idle limit.
  sessionClock.lastKeyTime = clockSeconds();
}

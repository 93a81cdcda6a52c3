#include "editor/terminal/screen.h"

#include <algorithm>
#include <cstring>

#include "config/colour_sgr.h"
#include "config/config_record.h"
#include "editor/message/editor_state.h"
#include "editor/terminal/cursor_moves.h"
#include "editor/terminal/link.h"
#include "editor/terminal/scroll_plan.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/terminal_type.h"
#include "platform/console.h"
#include "platform/fault.h"
#include "platform/caller_line.h"

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t BLANK = ' ';
constexpr std::uint8_t MARKER_CHAR = '_';
// Sending blanks one by one is cheaper than an erase only while they are few compared
// with the rest of the row.
constexpr int ERASE_BREAK_EVEN = 77;
// How many columns the refresh sends before it looks for a waiting key. Columns that
// are already right cost the key nothing, so they are not counted: a refresh that gave
// way after comparing them would never get past them while keys keep coming.
constexpr int KEY_CHECK_COLUMNS = 10;
// A burst is counted in cells, but scattered cells each cost a positioning and maybe a
// colour, and a burst of them can hold the line three times as long as the cells
// alone; a key typed meanwhile is echoed only after it. So a burst also ends once its
// bytes pass the budget by this margin, room for one positioning and a colour of the
// usual length, so a burst of cells side by side keeps its full count.
constexpr std::uint32_t BURST_BYTE_MARGIN = 16;

bool burstFull(const RefreshInputs& in) {
  if (screen.sentCells > in.budget) return true;
  if (screen.sentCells == 1) {
    screen.burstStart = screen.bytesSent;
    return false;
  }
  return screen.bytesSent - screen.burstStart > static_cast<std::uint32_t>(in.budget) + BURST_BYTE_MARGIN;
}

// The refresh gives way to a key, unless this step must run to its end.
bool giveWayToKeys(const RefreshInputs& in) { return !in.runToEnd && (isKeyWaiting() || in.macroPlaying); }

// Every byte for the caller goes through here, so a burst knows what it has cost.
void put(std::uint8_t ch) {
  screen.bytesSent += 1;
  sendChar(ch);
}

bool validCell(int col, int row) {
  return col >= 1 && col <= SCREEN_COLS && row >= 1 && row <= SCREEN_ROWS;
}

std::uint8_t* desiredRow(int row) { return screen.desiredScreen[row - 1]; }
std::uint8_t* sentRow(int row) { return screen.sentScreen[row - 1]; }

void sendDecimal(std::uint32_t value, void (*put)(std::uint8_t)) {
  char digits[10];
  int n = formatDecimal(value, digits);
  for (int i = 0; i < n; ++i) put(static_cast<std::uint8_t>(digits[i]));
}

void sendEscape(std::string_view rest) {
  put(ESC);
  sendString(rest);
}

}  // namespace

ScreenState::ScreenState() {
  std::memset(desiredScreen, BLANK, sizeof desiredScreen);
  std::memset(sentScreen, BLANK, sizeof sentScreen);
}

ScreenState screen;

void sendString(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
}

void sendNumber(std::int32_t value) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    put('-');
    magnitude = 0u - magnitude;
  }
  sendDecimal(magnitude, put);
}

void sendLocalNumber(std::uint32_t value) { sendDecimal(value, sendLocalChar); }

void moveCursor(int col, int row) {
  screen.termCol = col;
  screen.termRow = row;
  put(ESC);
  put('[');
  sendNumber(row);
  put(';');
  sendNumber(col);
  put('f');
}

void ringBell() { put(0x07); }

void beginLocalStatusRow(int column) {
  sendLocalString("\x1b[s\x1b[25;");
  if (column > 0) sendLocalNumber(static_cast<std::uint32_t>(column));
  sendLocalString("H\x1b[");
  sendLocalString(config.colorLocalStatus.view());
  sendLocalChar('m');
}

void clearLocalToLineEnd() { sendLocalString("\x1b[K"); }

void endLocalStatusRow() {
  sendLocalString("\x1b[u");
  resetColour();
}

void sendLocalPage(std::string_view title, std::string_view hint) {
  sendLocalString("\x1b[0;1m\x1b[2J\x1b[H");
  sendLocalString(title);
  sendLocalString("\r\n\n");
  sendLocalString(hint);
  sendLocalString("\x1b[m\r\n");
}

void sendAttributesOff() { sendEscape("[0m"); }

namespace {

void sendColour(int index) {
  // What the colour means on the sysop's screen, in the form every terminal reads alike:
  // a terminal of today shows the PC's "4" (blue) as underline.
  sendEscape("[" + configColours[static_cast<std::size_t>(index)] + "m");
}

}  // namespace

void sendFaultNotice(const char* text, std::size_t size) {
  // Clearing does not home the cursor on every terminal.
  constexpr char CLEAR_TERMINAL[] = "\x1b[0m\x1b[2J\x1b[H";
  lineWriteAtOnce(CLEAR_TERMINAL, sizeof CLEAR_TERMINAL - 1);
  lineWriteAtOnce(text, size);
}

void resetColour() { screen.currentColour = 0; }

namespace {

std::uint8_t cellColour(int col, int row) {
  if (col == screen.markerCol && row == screen.markerRow) return COLOUR_MARKER;
  if (row == screen.highlightRow && col >= screen.highlightFirst && col <= screen.highlightLast)
    return COLOUR_MARKER;
  if (row > 2) return COLOUR_MESSAGE;
  if (row == 1) return COLOUR_TITLE;
  if (col >= TIME_FIELD_FIRST && col <= TIME_FIELD_LAST) return screen.timeFieldColour;
  return COLOUR_STATUS;
}

// The refresh's way to a cell: the cheapest bytes from where the terminal's cursor
// is, which may send again cells that already show what they should in the colour now
// in use (a word after a blank costs one byte, not seven). The terminal ends up
// showing the same picture whichever way is taken.
void moveCheaply(int col, int row, const std::uint8_t* want) {
  if (screen.termCol == col && screen.termRow == row) return;
  const std::uint8_t* sent = screen.sentScreen[row - 1];
  std::uint8_t reuse[SCREEN_COLS];
  for (int k = 1; k <= SCREEN_COLS; ++k) {
    std::uint8_t b = want[k - 1];
    bool same = sent[k - 1] == b && b >= 0x20 && b != 0x7F && cellColour(k, row) == screen.currentColour;
    reuse[k - 1] = same ? b : 0;
  }
  MoveTerminal terminal{terminalType.bareLineFeed};
  sendString(cheapestMove({screen.termCol, screen.termRow}, {col, row}, reuse, terminal));
  screen.termCol = col;
  screen.termRow = row;
}

void wantedRow(int row, std::uint8_t* want) {
  std::memcpy(want, screen.desiredScreen[row - 1], SCREEN_COLS);
  if (row == screen.markerRow && screen.markerCol >= 1 && screen.markerCol <= SCREEN_COLS)
    want[screen.markerCol - 1] = MARKER_CHAR;
}

}  // namespace

void applyCellColour(int col, int row) {
  if (col == 0 && row == 0) {
    resetColour();
    return;
  }
  std::uint8_t index = cellColour(col, row);
  if (index == screen.currentColour) return;
  sendColour(index);
  screen.currentColour = index;
}

void putTrackedChar(std::uint8_t ch) {
  applyCellColour(screen.termCol, screen.termRow);
  put(ch);
  if (ch == '\r') {
    put('\n');
    screen.termCol = 1;
    screen.termRow += 1;
    return;
  }
  // Past the last column the terminal holds the cursor at column 80; the tracked column
  // then matches no cell, so the next move is always sent.
  if (validCell(screen.termCol, screen.termRow)) sentRow(screen.termRow)[screen.termCol - 1] = ch;
  screen.termCol += 1;
}

void writeAt(int col, int row, std::string_view text) {
  moveCursor(col, row);
  for (char c : text) putTrackedChar(static_cast<std::uint8_t>(c));
}

void clearScreen() {
  sendEscape("[2J");
  sendEscape("[H");
  std::memset(screen.desiredScreen, BLANK, sizeof screen.desiredScreen);
  std::memset(screen.sentScreen, BLANK, sizeof screen.sentScreen);
  screen.termCol = 1;
  screen.termRow = 1;
  // The local screen's row 25 went with the clear: the status line must be drawn again.
  screen.localStatusDrawn = false;
}

void clearToLineEnd() {
  applyCellColour(screen.termCol, screen.termRow);
  sendEscape("[K");
  if (screen.termRow >= 1 && screen.termRow <= SCREEN_ROWS && screen.termCol <= SCREEN_COLS) {
    int from = screen.termCol < 1 ? 1 : screen.termCol;
    std::memset(sentRow(screen.termRow) + from - 1, BLANK, SCREEN_COLS - from + 1);
  }
}

void sendFrame() {
  sendColour(COLOUR_MESSAGE);
  clearScreen();
  sendColour(COLOUR_TITLE);
  sendString("\x1b[K\r\n");
  sendColour(COLOUR_STATUS);
  sendString("\x1b[K\r\n");
  screen.termRow = 3;
}

void setScreenChar(int col, int row, std::uint8_t ch) {
  if (validCell(col, row)) desiredRow(row)[col - 1] = ch;
}

void setScreenText(int col, int row, std::string_view text) {
  if (row < 1 || row > SCREEN_ROWS) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    long c = col + static_cast<long>(i);
    if (c > SCREEN_COLS) break;
    if (c >= 1) desiredRow(row)[c - 1] = static_cast<std::uint8_t>(text[i]);
  }
  if (row == 2) screen.helpPromptShown = false;
}

void setCursorPosition(int col, int row) {
  screen.cursorCol = col;
  screen.cursorRow = row;
}

void setPositionMarker(int col, int row) {
  screen.markerCol = col;
  screen.markerRow = row;
}

namespace {

// The cells go again: their text may stand, their colour has changed.
void invalidateHighlight() {
  if (screen.highlightRow < 1 || screen.highlightRow > SCREEN_ROWS) return;
  int first = std::max(screen.highlightFirst, 1);
  int last = std::min(screen.highlightLast, SCREEN_COLS);
  for (int col = first; col <= last; ++col) sentRow(screen.highlightRow)[col - 1] = 0;
}

}  // namespace

void setHighlight(int row, int first, int last) {
  if (row == screen.highlightRow && first == screen.highlightFirst && last == screen.highlightLast) return;
  invalidateHighlight();
  screen.highlightRow = row;
  screen.highlightFirst = first;
  screen.highlightLast = last;
  invalidateHighlight();
}

void invalidateRow(int row) {
  if (row >= 1 && row <= SCREEN_ROWS) std::memset(sentRow(row), 0, SCREEN_COLS);
}

bool refreshRow(int row, const RefreshInputs& in) {
  if (row < 1 || row > SCREEN_ROWS) return false;
  std::uint8_t want[SCREEN_COLS];
  wantedRow(row, want);
  std::uint8_t* sent = sentRow(row);
  if (std::memcmp(want, sent, SCREEN_COLS) == 0) return false;

  bool erased = false;
  int countdown = KEY_CHECK_COLUMNS;
  for (int c = 1; c <= SCREEN_COLS; ++c) {
    std::uint8_t w = want[c - 1];
    if (w != sent[c - 1]) {
      screen.sentCells += 1;
      if (burstFull(in)) {
        screen.waitDrain = true;
        screen.sentCells = 0;
        return true;
      }
      bool sendIt = w != BLANK || erased;
      if (!sendIt) {
        int blanksNeeded = 0;
        bool textFollows = false;
        for (int k = c; k <= SCREEN_COLS; ++k) {
          if (want[k - 1] != BLANK)
            textFollows = true;
          else if (sent[k - 1] != BLANK)
            ++blanksNeeded;
        }
        sendIt = textFollows && (ERASE_BREAK_EVEN - c) / 2 >= blanksNeeded;
        if (!sendIt) {
          moveCheaply(c, row, want);
          clearToLineEnd();
          erased = true;
        }
      }
      if (sendIt) {
        moveCheaply(c, row, want);
        putTrackedChar(w);
      }
      if (--countdown == 0) {
        countdown = KEY_CHECK_COLUMNS;
        if (giveWayToKeys(in)) return true;
      }
    }
  }
  return false;
}

namespace {

// When the view of the message jumped on a terminal that scrolls a region, the rows
// still wanted move with the terminal's own scroll, and only the rows that came in
// are sent. The message colour is selected first: the rows that come in take the
// terminal's current background. Not while the position marker or a highlight shows:
// its cells' colour would move with its row.
void scrollWithTheTerminal(int bottom) {
  if (terminalType.scrolling == ScrollWay::none || screen.markerRow != 0 || screen.highlightRow != 0) return;
  const int top = TEXT_TOP_ROW;
  ScreenRow want[SCREEN_ROWS];
  bool differs = false;
  for (int r = top; r <= bottom; ++r) {
    wantedRow(r, want[r - 1]);
    differs = differs || std::memcmp(want[r - 1], sentRow(r), SCREEN_COLS) != 0;
  }
  if (!differs) return;
  ScrollPlan plan = planScroll(screen.sentScreen, want, top, bottom, terminalType.scrolling);
  if (plan.shift == 0) return;
  applyCellColour(1, top);
  sendString(scrollBytes(plan));
  applyScroll(screen.sentScreen, plan);
  screen.termCol = screen.termRow = 1;
}

}  // namespace

bool refreshStep(const RefreshInputs& in) {
  if (screen.restartScan) {
    screen.scanRow = 3;
    screen.restartScan = false;
  }
  scrollWithTheTerminal(in.textBottomRow);
  // The cursor row leads the title and status rows: a key typed while they still go
  // out (a new message, ^K R) is echoed after the burst in flight, not after both rows.
  if (refreshRow(screen.cursorRow, in) || refreshRow(1, in) || refreshRow(2, in)) return false;
  if (screen.scanRow < 3 || screen.scanRow > SCREEN_ROWS) screen.scanRow = 3;
  do {
    std::uint32_t before = screen.bytesSent;
    if (screen.scanRow != screen.cursorRow && refreshRow(screen.scanRow, in)) return false;
    // Only a row that sent something can have kept a key waiting; an idle pass over an
    // up-to-date screen asks the line nothing.
    if (screen.bytesSent != before && !in.runToEnd && isKeyWaiting()) screen.scanRow = SCREEN_ROWS;
    screen.scanRow += 1;
  } while (screen.scanRow <= SCREEN_ROWS);
  std::uint8_t want[SCREEN_COLS];
  wantedRow(screen.cursorRow, want);
  moveCheaply(screen.cursorCol, screen.cursorRow, want);
  return true;
}

void setVideoEnabled(bool on) { consoleSetVideoEnabled(on); }

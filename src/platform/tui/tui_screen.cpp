/*
 * Writes characters and attributes into an 80 x 25 array of two-byte cells, and keeps the cursor,
 * the active window and the key input in one global state. The array is either set from outside or
 * fetched from the console at first use after tuiInit; with neither, writes do nothing and reads
 * give a blank in 0x07. Cells off the screen are skipped, so callers may pass coordinates beyond
 * the edges. Attributes are mapped for monochrome screens when written, which is why a saved
 * rectangle goes back unmapped.
 */
#include "platform/tui/tui_screen.h"


#include "platform/console.h"
#include "platform/program_exit.h"

TuiScreenState tuiScreen;

namespace {

TuiScreenState& ts = tuiScreen;

bool onScreen(int col, int row) { return col >= 1 && col <= TUI_COLS && row >= 1 && row <= TUI_ROWS; }

// The console's screen is taken at the first drawing, so that messages before it still
// reach the terminal as plain lines.
bool haveCells() {
  if (!ts.cells && ts.onConsole) ts.cells = consoleTextScreen();
  return ts.cells != nullptr;
}

// Checks nothing itself, so callers test haveCells and onScreen first. Column 1 of row 2 is at
// byte 160.
std::uint8_t* cell(int col, int row) { return ts.cells + ((row - 1) * TUI_COLS + col - 1) * 2; }

void putCell(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  if (!haveCells() || !onScreen(col, row)) return;
  std::uint8_t* c = cell(col, row);
  c[0] = ch;
  c[1] = tuiMapColour(attr);
}

void syncCursor() {
  if (!ts.onConsole) return;
  consoleSetCursor(ts.cursorCol, ts.cursorRow);
  consoleSetCursorVisible(!ts.cursorHidden);
}

}  // namespace

void tuiInit() {
  // Clearing the state also forgets the cell array, so the console's screen is fetched again at
  // the next drawing.
  ts = TuiScreenState{};
  ts.onConsole = true;
  ts.videoMode = consoleVideoMode();
  consoleCursor(ts.cursorCol, ts.cursorRow);
}

bool tuiMonochrome() { return ts.videoMode == 2 || ts.videoMode == 7; }

std::uint8_t tuiMapColour(std::uint8_t attr) {
  if (!ts.mapColours || !tuiMonochrome()) return attr;
  // With mapping on, 0x1E (colour 6 on 1) becomes 0x70 and loses its bright bit, while 0x1F
  // (bright 7 on 1) becomes 0x0F: only a foreground other than 7 on a coloured background turns to
  // reverse video.
  std::uint8_t blink = attr & 0x80;
  std::uint8_t bright = attr & 0x08;
  int fg = attr & 7;
  int bg = (attr >> 4) & 7;
  if (bg != 0 && fg != 7) return 0x70 | blink;  // a coloured background: reverse video
  if (fg == 0 && bg == 0) return attr & 0x80;   // black on black stays invisible
  return 0x07 | bright | blink;
}

std::uint8_t tuiCharAt(int col, int row) { return haveCells() && onScreen(col, row) ? cell(col, row)[0] : ' '; }

std::uint8_t tuiAttrAt(int col, int row) { return haveCells() && onScreen(col, row) ? cell(col, row)[1] : 0x07; }

void tuiWriteAt(int col, int row, std::string_view text, std::uint8_t attr) {
  // Columns left of the screen are stepped over one by one, so a text starting at column 0 loses
  // its first character and shows the rest in place.
  for (char c : text) {
    if (col > TUI_COLS) break;
    putCell(col++, row, static_cast<std::uint8_t>(c), attr);
  }
}

void tuiWriteInWindow(int col, int row, std::string_view text, std::uint8_t attr) {
  const TuiRect& w = ts.window;
  int y = w.y1 + row - 1;
  if (y < w.y1 || y > w.y2) return;
  int x = w.x1 + col - 1;
  for (char c : text) {
    if (x > w.x2) break;
    // Characters left of the window are skipped but still counted, so the remainder keeps its
    // position.
    if (x >= w.x1) putCell(x, y, static_cast<std::uint8_t>(c), attr);
    ++x;
  }
}

void tuiChangeAttr(int col, int row, int count, std::uint8_t attr) {
  for (int i = 0; i < count && haveCells(); ++i) {
    if (onScreen(col + i, row)) cell(col + i, row)[1] = tuiMapColour(attr);
  }
}

void tuiFillRect(const TuiRect& r, std::uint8_t ch, std::uint8_t attr) {
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) putCell(x, y, ch, attr);
  }
}

void tuiSetWindow(int x1, int y1, int x2, int y2) {
  ts.window = TuiRect{x1 < 1 ? 1 : x1, y1 < 1 ? 1 : y1, x2 > TUI_COLS ? TUI_COLS : x2,
                      y2 > TUI_ROWS ? TUI_ROWS : y2};
}

// The window only shifts the origin; the limit applied is the screen's, so the cursor can stand
// outside the window.
void tuiGotoXY(int col, int row) { tuiGotoAbs(ts.window.x1 + col - 1, ts.window.y1 + row - 1); }

void tuiGotoAbs(int col, int row) {
  ts.cursorCol = col < 1 ? 1 : col > TUI_COLS ? TUI_COLS : col;
  ts.cursorRow = row < 1 ? 1 : row > TUI_ROWS ? TUI_ROWS : row;
  syncCursor();
}

void tuiHideCursor() {
  ts.cursorHidden = true;
  syncCursor();
}

void tuiShowCursor() {
  ts.cursorHidden = false;
  syncCursor();
}

void tuiWriteText(std::string_view text) {
  tuiWriteAt(ts.cursorCol, ts.cursorRow, text, ts.textAttr);
  // The cursor never wraps: 5 characters from column 78 show 3 and leave it at column 80.
  int col = ts.cursorCol + static_cast<int>(text.size());
  tuiGotoAbs(col > TUI_COLS ? TUI_COLS : col, ts.cursorRow);
}

void tuiClearEol() {
  for (int x = ts.cursorCol; x <= ts.window.x2; ++x) putCell(x, ts.cursorRow, ' ', ts.textAttr);
}

TuiSavedRect tuiSaveRect(const TuiRect& r) {
  TuiSavedRect s;
  s.rect = r;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      // Cells off the screen are stored too, as a blank in 0x07, so the bytes always match the
      // rectangle cell for cell.
      s.bytes.push_back(tuiCharAt(x, y));
      s.bytes.push_back(tuiAttrAt(x, y));
    }
  }
  return s;
}

void tuiRestoreRect(const TuiSavedRect& s) {
  std::size_t i = 0;
  for (int y = s.rect.y1; y <= s.rect.y2; ++y) {
    for (int x = s.rect.x1; x <= s.rect.x2; ++x, i += 2) {
      // The step of i is in the loop header, so a skipped cell still uses up its two bytes and
      // later cells get their own.
      if (i + 1 >= s.bytes.size() || !haveCells() || !onScreen(x, y)) continue;
      cell(x, y)[0] = s.bytes[i];
      cell(x, y)[1] = s.bytes[i + 1];  // already mapped when it was saved
    }
  }
}

std::uint16_t tuiReadKeyWord() {
  // A scan code still owed by tuiReadChar is dropped, so it cannot turn up after a newer key.
  ts.pendingScan = -1;
  if (ts.keySource) return ts.keySource();
  if (!ts.onConsole) return KEY_ESC;  // nothing to read from: as if the user gave up
  // The terminal has gone (hung up, closed): nobody can answer any more, and waiting
  // would leave the program behind for good. Nothing is saved.
  if (!consoleWaitForKey()) endProgram(1);
  // An extended key arrives as 0 followed by its scan code: 0 then 0x48 gives 0x4800.
  std::uint8_t b = consoleReadKey();
  if (b != 0) return b;
  return static_cast<std::uint16_t>(consoleReadKey() << 8);
}

std::uint8_t tuiReadChar() {
  if (ts.pendingScan >= 0) {
    std::uint8_t scan = static_cast<std::uint8_t>(ts.pendingScan);
    ts.pendingScan = -1;
    return scan;
  }
  std::uint16_t key = tuiReadKeyWord();
  // A key word of 0 has no scan code to hand over, so it returns 0 and leaves nothing pending.
  if (keyChar(key) != 0 || key == 0) return keyChar(key);
  ts.pendingScan = key >> 8;
  return 0;
}

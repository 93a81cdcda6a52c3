/*
 * Applies console output to the text screen one byte at a time. ansiWrite either draws the byte at
 * the cursor, obeys it as a control, or collects it into an escape sequence that runSequence
 * carries out when its final letter arrives; phase and params live in the interpreter, so a
 * sequence may be split between calls. Rows and columns count from 1, cell indexes from 0, and a
 * cell is a character byte followed by its attribute. A character in column 80 leaves the cursor
 * there with pendingWrap set, and a cursor move clears that flag.
 */
#include "platform/ansi_interpreter.h"

#include <algorithm>

namespace {

constexpr std::uint8_t ESC = 0x1B;
// SGR colour numbers are in the ANSI order (red first); the PC's attribute bits are
// in the order blue, green, red.
constexpr int PC_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void fill(TextScreen& s, int from, int to, std::uint8_t attr) {  // cell indexes, inclusive
  for (int i = from; i <= to; ++i) {
    s.cells[i * 2] = ' ';
    s.cells[i * 2 + 1] = attr;
  }
}

// Row 1, column 1 is 0; row 2, column 1 is 80; row 25, column 80 is 1999.
int cellIndex(const TextScreen& s) { return (s.row - 1) * CONSOLE_COLS + s.col - 1; }

// Rows top..bottom move up (by > 0) or down one row; the row that comes in is blank.
void scrollRegion(TextScreen& s, int top, int bottom, int by, std::uint8_t attr) {
  const int rowBytes = CONSOLE_COLS * 2;
  if (by > 0) {
    // The ranges overlap. Copying forwards is right here because the target lies before the
    // source. With top equal to bottom nothing is copied and the row is just blanked.
    std::copy(s.cells + top * rowBytes, s.cells + bottom * rowBytes, s.cells + (top - 1) * rowBytes);
    fill(s, (bottom - 1) * CONSOLE_COLS, bottom * CONSOLE_COLS - 1, attr);
  } else {
    // The target lies after the source, so the copy runs from the end; forwards it would overwrite
    // rows not yet moved. The last argument is the end of the target.
    std::copy_backward(s.cells + (top - 1) * rowBytes, s.cells + (bottom - 1) * rowBytes, s.cells + bottom * rowBytes);
    fill(s, (top - 1) * CONSOLE_COLS, top * CONSOLE_COLS - 1, attr);
  }
}

// Scrolls just when the cursor is exactly on the region's bottom row. Below the region it moves
// down as far as row 25 and then stays, with nothing scrolled. The column is left to the caller.
void lineFeed(AnsiInterpreter& a, TextScreen& s) {
  if (s.row == a.regionBottom) {
    scrollRegion(s, a.regionTop, a.regionBottom, 1, a.attribute);
  } else if (s.row < CONSOLE_ROWS) {
    ++s.row;
  }
}

void reverseIndex(AnsiInterpreter& a, TextScreen& s) {
  if (s.row == a.regionTop) {
    scrollRegion(s, a.regionTop, a.regionBottom, -1, a.attribute);
  } else if (s.row > 1) {
    --s.row;
  }
  s.pendingWrap = false;
}

// The parts are kept apart so that turning reverse off brings the old colours back. Brightness
// goes to whichever colour ends up in front: 7 on 0 reversed is 0x70, and with bright 0x78.
void updateAttribute(AnsiInterpreter& a) {
  int fg = a.reverse ? a.background : a.foreground;
  int bg = a.reverse ? a.foreground : a.background;
  a.attribute = static_cast<std::uint8_t>(fg | (a.bright ? 0x08 : 0) | (bg << 4) | (a.blink ? 0x80 : 0));
}

void selectRendition(AnsiInterpreter& a) {
  // params[0] was set to 0 when the sequence began, so reading one parameter when none was given
  // acts as a reset.
  int count = std::max(a.paramCount, 1);  // ESC [ m is ESC [ 0 m
  for (int i = 0; i < count; ++i) {
    int p = a.params[i];
    if (p == 0) {
      a.foreground = 7;
      a.background = 0;
      a.bright = a.blink = a.reverse = false;
    } else if (p == 1) {
      a.bright = true;
    } else if (p == 4) {
      a.foreground = 1;  // a colour adapter shows underline as blue
    } else if (p == 5) {
      a.blink = true;
    } else if (p == 7) {
      a.reverse = true;
    } else if (p == 22) {
      a.bright = false;
    } else if (p == 25) {
      a.blink = false;
    } else if (p == 27) {
      a.reverse = false;
    } else if (p >= 30 && p <= 37) {
      a.foreground = PC_COLOUR[p - 30];
    } else if (p == 39) {
      a.foreground = 7;
    } else if (p >= 40 && p <= 47) {
      a.background = PC_COLOUR[p - 40];
    } else if (p == 49) {
      a.background = 0;
    }
  }
  // Computed once after all codes, whatever their order: 1;37;44 gives 7 + 8 + 16 = 0x1F.
  updateAttribute(a);
}

void runSequence(AnsiInterpreter& a, TextScreen& s, std::uint8_t final) {
  int p1 = a.paramCount > 0 ? a.params[0] : 0;
  int p2 = a.paramCount > 1 ? a.params[1] : 0;
  // A count that is missing or 0 means 1, as in ESC [ A.
  int n = std::max(p1, 1);
  // The sequence has been read to its end by now, so ESC [ ? 25 l vanishes without printing its
  // letters.
  if (a.privateMode) return;
  switch (final) {
    case 'H':
    case 'f':
      // A missing coordinate becomes 1 and one too large stops at the edge: 99;99 is row 25,
      // column 80.
      s.row = std::clamp(std::max(p1, 1), 1, CONSOLE_ROWS);
      s.col = std::clamp(std::max(p2, 1), 1, CONSOLE_COLS);
      s.pendingWrap = false;
      a.fullScreen = true;
      break;
    case 'A': s.row = std::max(s.row - n, 1); s.pendingWrap = false; break;
    case 'B': s.row = std::min(s.row + n, CONSOLE_ROWS); s.pendingWrap = false; break;
    case 'C': s.col = std::min(s.col + n, CONSOLE_COLS); s.pendingWrap = false; break;
    case 'D': s.col = std::max(s.col - n, 1); s.pendingWrap = false; break;
    case 'J':
      if (p1 == 2) {
        // Blanks get the current attribute, so a background chosen before the clear fills the
        // screen. This form also homes the cursor; the two partial ones leave it and include its
        // cell.
        fill(s, 0, CONSOLE_ROWS * CONSOLE_COLS - 1, a.attribute);
        s.col = s.row = 1;
        s.pendingWrap = false;
        a.fullScreen = true;
      } else if (p1 == 1) {
        fill(s, 0, cellIndex(s), a.attribute);
      } else if (p1 == 0) {
        fill(s, cellIndex(s), CONSOLE_ROWS * CONSOLE_COLS - 1, a.attribute);
      }
      break;
    case 'K': {
      int rowStart = (s.row - 1) * CONSOLE_COLS;
      if (p1 == 0) fill(s, cellIndex(s), rowStart + CONSOLE_COLS - 1, a.attribute);
      if (p1 == 1) fill(s, rowStart, cellIndex(s), a.attribute);
      if (p1 == 2) fill(s, rowStart, rowStart + CONSOLE_COLS - 1, a.attribute);
      break;
    }
    case 'L':  // insert line: the rows from the cursor's to the region's bottom move down
      if (s.row >= a.regionTop && s.row <= a.regionBottom) {
        // Further rounds would just blank the same rows. On row 4 of a region ending at 5, a count
        // of 9 runs twice.
        for (int i = 0; i < std::min(n, a.regionBottom - s.row + 1); ++i)
          scrollRegion(s, s.row, a.regionBottom, -1, a.attribute);
        s.col = 1;
        s.pendingWrap = false;
      }
      break;
    case 'm': selectRendition(a); break;
    case 's': a.savedCol = s.col; a.savedRow = s.row; break;
    // Without an earlier save this goes to row 1, column 1, the initial values.
    case 'u': s.col = a.savedCol; s.row = a.savedRow; s.pendingWrap = false; break;
    case 'r': {
      int top = p1 > 0 ? p1 : 1;
      int bottom = p2 > 0 ? std::min(p2, CONSOLE_ROWS) : CONSOLE_ROWS;
      // A region needs at least two rows. A top row beyond the screen fails here too, and both
      // region and cursor stay as they were.
      if (top >= bottom) break;
      a.regionTop = top;
      a.regionBottom = bottom;
      s.col = s.row = 1;
      s.pendingWrap = false;
      break;
    }
    default: break;
  }
}

}  // namespace

AnsiEffect ansiWrite(AnsiInterpreter& a, TextScreen& s, std::uint8_t ch) {
  switch (a.phase) {
    case AnsiInterpreter::Phase::escape:
      if (ch == '[') {
        a.phase = AnsiInterpreter::Phase::csi;
        a.paramCount = 0;
        a.params[0] = 0;
        a.privateMode = false;
      } else if (ch == 'M') {
        a.phase = AnsiInterpreter::Phase::text;
        reverseIndex(a, s);
      } else {
        // The byte after ESC is swallowed with it, so an unknown pair prints nothing.
        a.phase = AnsiInterpreter::Phase::text;  // a sequence this console lacks
      }
      return AnsiEffect::none;
    case AnsiInterpreter::Phase::csi:
      if (ch >= '0' && ch <= '9') {
        // Counting starts with the first digit, so a sequence without parameters keeps a count of
        // 0.
        if (a.paramCount == 0) a.paramCount = 1;
        int& p = a.params[a.paramCount - 1];
        // The cap keeps a long run of digits from overflowing, here and where the number is added
        // to a row or column.
        p = std::min(p * 10 + (ch - '0'), 9999);
      } else if (ch == ';') {
        // A leading semicolon stands for an empty first parameter: ESC [ ; 5 H is row 1, column 5.
        if (a.paramCount == 0) a.paramCount = 1;
        // No ninth parameter is opened, so the index stays inside the array.
        if (a.paramCount < 8) a.params[a.paramCount++] = 0;
      } else if (ch == '?' || ch == '=' || ch == '>') {
        a.privateMode = true;
      } else if (ch >= 0x40 && ch <= 0x7E) {
        a.phase = AnsiInterpreter::Phase::text;
        runSequence(a, s, ch);
      } else if (ch < 0x20 || ch > 0x7E) {
        a.phase = AnsiInterpreter::Phase::text;  // broken sequence: drop it
      }
      return AnsiEffect::none;
    case AnsiInterpreter::Phase::text:
      break;
  }
  switch (ch) {
    case ESC:
      a.phase = AnsiInterpreter::Phase::escape;
      return AnsiEffect::none;
    case 0x07:
      return AnsiEffect::bell;
    case 0x08:
      if (s.col > 1) --s.col;
      s.pendingWrap = false;
      return AnsiEffect::control;
    case 0x09:
      // Stops are at 9, 17, 25 and so on: column 8 goes to 9, column 9 to 17, and column 80 stays.
      // The cells passed over are not changed.
      s.col = std::min((s.col - 1) / 8 * 8 + 9, CONSOLE_COLS);
      s.pendingWrap = false;
      return AnsiEffect::control;
    case 0x0A:
      lineFeed(a, s);
      s.pendingWrap = false;
      return AnsiEffect::control;
    case 0x0D:
      s.col = 1;
      s.pendingWrap = false;
      return AnsiEffect::control;
    // Control codes not listed above are drawn as characters.
    default:
      break;
  }
  // The wrap waits for the next character, so filling row 25, column 80 does not scroll the screen
  // by itself. The cell index is worked out after this, because the cursor may have moved.
  if (s.pendingWrap) {
    s.col = 1;
    lineFeed(a, s);
    s.pendingWrap = false;
  }
  int i = cellIndex(s);
  s.cells[i * 2] = ch;
  s.cells[i * 2 + 1] = a.attribute;
  if (s.col == CONSOLE_COLS) {
    s.pendingWrap = true;
  } else {
    ++s.col;
  }
  return AnsiEffect::text;
}

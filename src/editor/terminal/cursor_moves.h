// The cheapest bytes that take the caller's cursor from where the terminal has it to
// where the next output must go: an absolute positioning, or CR, LF, BS, the relative
// moves ESC [ n A/B/C/D, or the cells the terminal already shows sent again, whichever
// is shortest. Pure: it knows nothing of the screen model, only what it is told.
#pragma once

#include <cstdint>
#include <string>

// A cursor position the writer knows exactly, or "unknown" (col 0) after anything it
// cannot predict: output past the last column, a terminal that was cleared or scrolled
// outside the writer's sight, the start of a session.
struct CursorSpot {
  int col = 0;
  int row = 0;
  bool known() const { return col >= 1 && col <= 80 && row >= 1 && row <= 24; }
};
constexpr CursorSpot UNKNOWN_CURSOR{};

struct MoveTerminal {
  // LF moves the cursor down and keeps its column (vt100 and xterm do; an unknown
  // ANSI-BBS terminal may also return the carriage, so there LF comes only after CR).
  bool bareLineFeed = false;
};

// Sent again to move right, the cells of the target row: reuse[c - 1] is the byte the
// terminal shows at column c when sending it again changes nothing on the screen (the
// same glyph in the colour now selected), 0 where it would.
std::string cheapestMove(CursorSpot from, CursorSpot to, const std::uint8_t* reuse, const MoveTerminal& terminal);

// ESC [ row ; col f, the positioning every ANSI terminal knows.
std::string absoluteMove(CursorSpot to);

// Moving rows the terminal already shows with its own scrolling, instead of sending
// them again, when the view of the message jumps: a terminal known to scroll a region
// shifts rows top..bottom by the plan's shift with a scroll region and line feeds, and
// reverse indexes (vt100 and its kin, xterm) or insert line (CTerm) the other way, and
// only the rows that came in are sent.
// Pure: it compares the two pictures it is given and names the bytes, nothing more.
#pragma once

#include <cstdint>
#include <string>

#include "editor/terminal/terminal_type.h"

constexpr int PLAN_COLS = 80;
using ScreenRow = std::uint8_t[PLAN_COLS];

struct ScrollPlan {
  int top = 0, bottom = 0;  // the region, screen rows counted from 1
  int shift = 0;            // > 0: the rows move up that many rows; < 0: down; 0: no scroll
  ScrollWay way = ScrollWay::indexes;
};

// The shift of rows top..bottom that saves the most bytes, counting what the scroll
// itself costs; shift 0 when none saves anything. shown[r - 1] is row r of the
// picture the terminal shows (a 0 byte: a cell that must be sent again) and want[r - 1]
// the one it should show.
ScrollPlan planScroll(const ScreenRow* shown, const ScreenRow* want, int top, int bottom,
                      ScrollWay way = ScrollWay::indexes);

// The bytes that scroll the terminal: the region, the shift, the region back to the
// whole screen. They leave the cursor at the top left corner (the region put back takes
// a vt100's cursor there; CTerm's is sent there).
std::string scrollBytes(const ScrollPlan& plan);

// The shown picture as the terminal has it after the scroll: the rows moved, the rows
// that came in blank.
void applyScroll(ScreenRow* shown, const ScrollPlan& plan);

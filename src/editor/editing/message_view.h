// Moving a cursor line through a view of lines (the message, the quote window) and
// keeping the message's cursor line on screen: what the main loop and the tools share.
#pragma once

#include <cstdint>

// Scroll operation of the navigator: line, top (in/out), rows (in/out).
using ScrollView = void (*)(std::int32_t line, std::int32_t& top, std::int32_t& rows);
using RepaintView = void (*)();

// Moves a cursor line between lines: firstRow is the screen row of the top line, limit
// the highest line number. False only when entered with a command waiting and that very
// command ended it; the command that ended it is left in the pending slot.
bool lineNavigator(ScrollView scroll, RepaintView repaint, int firstRow, std::int32_t column,
                   std::int32_t limit, std::int32_t rows, std::int32_t& line, std::int32_t& top);

// Moves top in half-screen steps until line is one of the rows shown.
void keepInView(std::int32_t line, std::int32_t& top, std::int32_t rows);

// Brings the cursor line into view and places the terminal cursor there (moveCursor),
// or only the position marker.
void bringIntoView(bool moveCursor);

// The message's scroll operation (closes the quote window when the cursor leaves the
// rows above it).
void scrollMessage(std::int32_t line, std::int32_t& top, std::int32_t& rows);

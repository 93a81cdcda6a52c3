// The main loop of penlark: move between lines, edit the line under the cursor, store
// it, and carry out the command that ended the editing. Commands travel between the
// stages through the pending-command slot: a stage that meets a command it does not
// handle pushes it back and returns, and the next stage reads it first.
#pragma once

#include <cstdint>

// Scroll operation of the navigator: line, top (in/out), rows (in/out).
using ScrollView = void (*)(std::int32_t line, std::int32_t& top, std::int32_t& rows);
using RepaintView = void (*)();

// Resets the editor for an empty message and paints the screen.
void newMessage();

// Runs until an exit path ends the program.
[[noreturn]] void editorLoop();
// One pass of the loop (the loop is this, forever); tests drive it pass by pass.
void editorPass();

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

// The sysop's hot keys.
void toggleUserKeyboard();
void togglePrivileged();

// Editing one line of text on one screen row: the message line under the cursor (width
// 76) and the one-line prompts on the status row (width 56). The editor returns as soon
// as a command needs more than this line, or the line has grown past its width (the
// signal for word wrap); the command that ended it is left in the pending slot.
#pragma once

#include <cstdint>

#include "editor/editing/undo_steps.h"
#include "editor/terminal/key_input.h"
#include "platform/pstring.h"

// Shows the line: text, width, screen column of its first character, screen row, and
// the cursor column within the line.
using PaintLine = void (*)(const String255& text, int width, int x, int y, std::int32_t column);

// Letters and digits; every other byte separates words.
bool isWordChar(std::uint8_t c);

// Cursor movement by words, columns 1-based: onto the first character of the next word
// (or just past the end), or of the word before (or column 1).
std::int32_t wordRightFrom(const String255& text, std::int32_t column);
std::int32_t wordLeftFrom(const String255& text, std::int32_t column);

// Deletes the word (or the single punctuation character) at the column together with
// the blanks after it.
void deleteWordAt(String255& text, std::int32_t column);

// Acts on one command as the line editor does; true when the command ends editing
// (it is not for the line editor). May push a follow-up command (centring, alignment).
bool applyLineCommand(String255& text, std::int32_t& column, int width, EditCommand command,
                      std::uint8_t key);

// Edits text until a command that is not for the line editor, or until the text is
// longer than width. False only when it was entered with a command waiting and that
// very command ended it. A message line gives storeWorking, which stores the line being
// edited: its commands then count in the message's undo steps (prompts give none).
bool lineEditor(String255& text, std::int32_t& column, int x, int y, int width, PaintLine paint,
                StoreWorkingLine storeWorking = nullptr);

// The standard paint: the text padded to width into the desired screen, and the cursor
// target at the column.
void paintEditLine(const String255& text, int width, int x, int y, std::int32_t column);

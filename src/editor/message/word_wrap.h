// Operations on more than one line of the message: word wrap with the carry of
// overflowing words into the following lines, splitting a line at the cursor, joining a
// line with the next one, and putting the current line back as it was. Each keeps the
// line ends right: a line broken by wrapping ends soft, a paragraph's last line hard.
#pragma once

#include <cstdint>

#include "editor/message/editor_state.h"
#include "platform/pstring.h"

// Inserts carry into line `line` at `column` and re-wraps from there down through the
// paragraph until a line has room. The cursor (column, line) travels with the word it
// was in.
void reflowFrom(std::int32_t& column, std::int32_t& line, const String255& carry);

// Cuts text at column: the first part stays at line n and ends hard, the rest goes to a
// new line n + 1 with the line's own kind. text is left holding the first part. False
// when the new line could not be opened or a part could not be stored.
bool splitLine(String255& text, LineEnd kind, std::int32_t column, std::int32_t n);

// Joins line n + 1 onto line n at the cursor column and re-wraps the result.
void joinLines(std::int32_t n);

// Puts the current line back as it was when the cursor entered it.
void restoreLine();

// The editing position and modes shared by the main loop, the line editor, painting
// and the tools. Reset by newMessage.
#pragma once

#include <cstdint>

#include "platform/pstring.h"

constexpr int LINE_WIDTH = 76;
constexpr int MAX_LINES = 20000;
constexpr int NO_MEMORY_RESERVE = 500;
constexpr int TEXT_TOP_ROW = 3;

// How a message line ends: hard ends a paragraph; soft is a wrap at a word boundary,
// the blank dropped there standing between this line and the next; forced is a wrap
// inside a word longer than the line, whose two pieces join with nothing between them.
enum LineEnd : std::uint8_t { hard = 0, soft = 1, forced = 2 };

// The paragraph goes on on the next line (the line was wrapped, at a blank or not).
constexpr bool wrapped(LineEnd kind) { return kind != hard; }

struct EditorState {
  std::int32_t currentLine = 1;    // 1..MAX_LINES
  std::int32_t currentColumn = 1;  // 1..77
  std::int32_t topLine = 1;        // message line on screen row 3
  std::int32_t textRows = 21;      // rows of message text (fewer with the quote window)
  bool insertMode = true;
  bool showSoftEnds = false;       // mark soft line ends with ">" in column 78

  // The current line as it was when the cursor entered it; a number of -1 means there
  // is none. The saved line holds a whole string: a quoted line keeps its own length,
  // and restoring must bring all of it back.
  String255 savedLineText;
  LineEnd savedLineKind = hard;
  std::int32_t savedLineNumber = -1;
};

extern EditorState editor;

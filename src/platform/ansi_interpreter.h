// What ANSI.SYS does on a PC: applies console output, text and escape sequences, to the
// 80 x 25 text screen. Knows nothing of the host terminal; the renderer shows the result.
#pragma once

#include <cstdint>

#include "platform/text_screen.h"

struct AnsiInterpreter {
  enum class Phase : std::uint8_t { text, escape, csi };
  Phase phase = Phase::text;
  int params[8] = {};
  int paramCount = 0;
  bool privateMode = false;  // ESC [ ? ... : another terminal's extension, ignored
  // Graphic rendition in PC terms; `attribute` is what new text gets.
  int foreground = 7;
  int background = 0;
  bool bright = false;
  bool blink = false;
  bool reverse = false;
  std::uint8_t attribute = 0x07;
  int savedCol = 1;
  int savedRow = 1;
  // The scroll region (ESC [ top ; bottom r): a line feed on its bottom row and a
  // reverse index (ESC M) on its top row move its rows alone.
  int regionTop = 1;
  int regionBottom = CONSOLE_ROWS;
  // Set by the first clear screen or cursor address: the output has become a screen.
  bool fullScreen = false;
};

enum class AnsiEffect : std::uint8_t {
  none,     // part of an escape sequence
  text,     // a character was put on the screen
  control,  // CR, LF, BS or TAB moved the cursor
  bell,
};

AnsiEffect ansiWrite(AnsiInterpreter& ansi, TextScreen& screen, std::uint8_t ch);

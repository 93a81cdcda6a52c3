// The PC's text screen as a value: 80 x 25 cells of character and attribute, and the
// cursor. The console shows one, the ANSI interpreter writes into it and the renderer
// brings a terminal to it, so it depends on none of them.
#pragma once

#include <cstdint>

constexpr int CONSOLE_COLS = 80;
constexpr int CONSOLE_ROWS = 25;
constexpr int CONSOLE_BYTES = CONSOLE_COLS * CONSOLE_ROWS * 2;  // character, attribute

// Character and attribute per cell, row by row, and the cursor.
struct TextScreen {
  std::uint8_t cells[CONSOLE_BYTES];
  int col = 1;  // 1-based
  int row = 1;
  // A character went into column 80: the wrap to the next row waits for the next
  // character, so the bottom right cell can be written without scrolling.
  bool pendingWrap = false;
  bool cursorHidden = false;  // the video BIOS cursor switched off

  TextScreen() {  // blank, light grey on black, as a PC starts
    for (int i = 0; i < CONSOLE_BYTES; i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
  }
  std::uint8_t charAt(int c, int r) const { return cells[((r - 1) * CONSOLE_COLS + c - 1) * 2]; }
  std::uint8_t attrAt(int c, int r) const { return cells[((r - 1) * CONSOLE_COLS + c - 1) * 2 + 1]; }
};

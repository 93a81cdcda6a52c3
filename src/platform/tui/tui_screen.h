// The text-mode toolkit's screen and keyboard: strings and attributes written straight
// into the PC's 80 x 25 text screen (the local console's array, as programs write video
// memory), the active window, the cursor, and keys read as BIOS key words.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/scan_codes.h"

constexpr int TUI_COLS = 80;
constexpr int TUI_ROWS = 25;

// Key words: an ordinary key is its character (high byte 0); an extended key is its PC
// scan code in the high byte and 0 in the low byte.
constexpr std::uint16_t extendedKey(std::uint8_t code) { return static_cast<std::uint16_t>(code << 8); }
constexpr std::uint16_t KEY_BACKSPACE = 0x08;
constexpr std::uint16_t KEY_TAB = 0x09;
constexpr std::uint16_t KEY_ENTER = 0x0D;
constexpr std::uint16_t KEY_ESC = 0x1B;
constexpr std::uint16_t KEY_F10 = extendedKey(scan::F10);
constexpr std::uint16_t KEY_HOME = extendedKey(scan::HOME);
constexpr std::uint16_t KEY_UP = extendedKey(scan::UP);
constexpr std::uint16_t KEY_PGUP = extendedKey(scan::PAGE_UP);
constexpr std::uint16_t KEY_LEFT = extendedKey(scan::LEFT);
constexpr std::uint16_t KEY_RIGHT = extendedKey(scan::RIGHT);
constexpr std::uint16_t KEY_END = extendedKey(scan::END);
constexpr std::uint16_t KEY_DOWN = extendedKey(scan::DOWN);
constexpr std::uint16_t KEY_PGDN = extendedKey(scan::PAGE_DOWN);
constexpr std::uint16_t KEY_INS = extendedKey(scan::INSERT);
constexpr std::uint16_t KEY_DEL = extendedKey(scan::DELETE);
constexpr std::uint16_t KEY_CTRL_LEFT = extendedKey(scan::CTRL_LEFT);
constexpr std::uint16_t KEY_CTRL_RIGHT = extendedKey(scan::CTRL_RIGHT);
constexpr std::uint16_t KEY_CTRL_END = extendedKey(scan::CTRL_END);

inline std::uint8_t keyChar(std::uint16_t key) { return static_cast<std::uint8_t>(key & 0xFF); }

// A screen rectangle, 1-based and inclusive.
struct TuiRect {
  int x1 = 1, y1 = 1, x2 = TUI_COLS, y2 = TUI_ROWS;
};

using TuiKeyReader = std::uint16_t (*)();

struct TuiScreenState {
  // Character and attribute per cell, row by row; the console's screen once tuiInit ran.
  // Tests point it at a buffer of their own.
  std::uint8_t* cells = nullptr;
  bool onConsole = false;  // cursor and key reads go to the local console
  int videoMode = 3;
  bool mapColours = true;  // on a monochrome screen attributes are mapped to what it shows
  TuiRect window;         // the active window
  int cursorCol = 1;      // absolute
  int cursorRow = 1;
  bool cursorHidden = false;
  std::uint8_t textAttr = 0x07;  // plain console output
  TuiKeyReader keySource = nullptr;  // where key words come from; the console when null
  int pendingScan = -1;  // tuiReadChar gave the 0 of an extended key; its scan code is next
};
extern TuiScreenState tuiScreen;

// On the local console: its screen array, its video mode, its keyboard.
void tuiInit();
bool tuiMonochrome();
// The attribute a cell gets: on a monochrome screen with the mapping on, colours become
// the normal, bright or reverse attributes it can show.
std::uint8_t tuiMapColour(std::uint8_t attr);

std::uint8_t tuiCharAt(int col, int row);
std::uint8_t tuiAttrAt(int col, int row);
// Absolute position; cut at the screen's edge.
void tuiWriteAt(int col, int row, std::string_view text, std::uint8_t attr);
// Relative to the active window; cut at its right edge.
void tuiWriteInWindow(int col, int row, std::string_view text, std::uint8_t attr);
// Rewrites only the attributes of count cells from (col, row), absolute.
void tuiChangeAttr(int col, int row, int count, std::uint8_t attr);
void tuiFillRect(const TuiRect& r, std::uint8_t ch, std::uint8_t attr);

void tuiSetWindow(int x1, int y1, int x2, int y2);
// Cursor relative to the active window, and absolute.
void tuiGotoXY(int col, int row);
void tuiGotoAbs(int col, int row);
void tuiHideCursor();
void tuiShowCursor();
// Plain output at the cursor in textAttr, and clearing from the cursor to the end of
// the active window's row.
void tuiWriteText(std::string_view text);
void tuiClearEol();

// A copy of a rectangle of the screen, to put back later.
struct TuiSavedRect {
  TuiRect rect;
  std::vector<std::uint8_t> bytes;  // character and attribute per cell, row by row
};
TuiSavedRect tuiSaveRect(const TuiRect& r);
void tuiRestoreRect(const TuiSavedRect& saved);

// One key word, waiting for it. When the terminal has gone the program ends with code 1
// (endProgram).
std::uint16_t tuiReadKeyWord();
// One character: an extended key gives 0 now and its scan code on the next call.
std::uint8_t tuiReadChar();

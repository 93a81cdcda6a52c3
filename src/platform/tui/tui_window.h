// Pop-up windows of the toolkit: framed or not, cleared or not, saving what lies below
// them or not, with a header centred on the top edge. They stack; removing the top one
// puts back what it covered and the active window that was before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/tui_screen.h"

// Frame characters in the order upper-left, lower-left, upper-right, lower-right,
// horizontal, vertical.
struct TuiFrame {
  std::uint8_t c[6];
};
constexpr TuiFrame FRAME_SINGLE{{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3}};
constexpr TuiFrame FRAME_HORIZ_DOUBLE{{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xB3}};

struct TuiWindowOptions {
  bool framed = true;
  bool clear = true;
  bool save = true;  // keep what lies below, for the removal
};

struct TuiWindow {
  TuiRect outer;  // the frame included
  TuiWindowOptions options;
  TuiSavedRect below;
  TuiRect previousActive;
};

struct TuiWindowState {
  TuiFrame frame = FRAME_SINGLE;  // used by every window drawn from now on
  std::vector<TuiWindow> stack;
};
extern TuiWindowState tuiWindows;

void tuiSetFrameChars(const TuiFrame& frame);

// Creates and shows a window over the outer rectangle (x1, y1)-(x2, y2); its inside
// becomes the active window. False, and nothing drawn, when it does not fit the screen
// or leaves no inside.
bool tuiOpenWindow(int x1, int y1, int x2, int y2, TuiWindowOptions options, std::uint8_t windowAttr,
                   std::uint8_t frameAttr, std::uint8_t headerAttr, std::string_view header);
// Removes the top window: what it covered comes back when it was saved.
void tuiCloseWindow();
// Only a frame, in the global frame set, with the header centred on its top edge.
void tuiDrawFrame(int x1, int y1, int x2, int y2, std::uint8_t frameAttr, std::uint8_t headerAttr,
                  std::string_view header);
// The same with frame characters of its own (the menus have theirs).
void tuiDrawBox(const TuiRect& r, const TuiFrame& frame, std::uint8_t frameAttr, std::uint8_t headerAttr,
                std::string_view header);

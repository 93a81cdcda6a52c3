/*
 * Draws the two boxes over the screen, waits for a key they accept and closes them again. If a
 * window cannot be opened the text is skipped but the key is still awaited, so callers get an
 * answer either way. Both leave the cursor hidden.
 */
#include "installer/dialogs.h"

#include <cctype>
#include <string>

#include "platform/tui/tui_screen.h"
#include "platform/tui/tui_window.h"

namespace {
constexpr std::uint8_t BOX_ATTR = 0x4E;
}

bool onlyEscape(std::uint8_t ch) { return ch == KEY_ESC; }

std::uint8_t messageBox(int col, int row, std::string_view text, bool (*accept)(std::uint8_t)) {
  int len = static_cast<int>(text.size());
  // The box is len + 4 columns wide: the text, a blank on each side and the frame.
  int left = col - len / 2;
  bool shown = tuiOpenWindow(left, row, left + len + 3, row + 2, TuiWindowOptions{}, BOX_ATTR, BOX_ATTR,
                             BOX_ATTR, "");
  if (shown) tuiWriteInWindow(2, 1, text, BOX_ATTR);
  tuiHideCursor();
  std::uint8_t ch;
  do {
    ch = tuiReadChar();
  } while (!accept(ch));
  if (shown) tuiCloseWindow();
  return ch;
}

YesNoAnswer askYesNo(int col, int row, std::string_view question, std::uint8_t frameAttr,
                     std::uint8_t windowAttr) {
  std::string text = std::string(question) + " (Y/N) ";
  int len = static_cast<int>(text.size());
  // The frame characters are shared by all windows, so the caller's set is put back as soon as
  // this one is drawn.
  TuiFrame before = tuiWindows.frame;
  tuiSetFrameChars(FRAME_HORIZ_DOUBLE);
  bool shown = tuiOpenWindow(col - len / 2 - 2, row - 1, col + (len + 3) / 2, row + 1, TuiWindowOptions{},
                             windowAttr, frameAttr, frameAttr, "");
  tuiSetFrameChars(before);
  if (shown) {
    tuiWriteInWindow(2, 1, text, windowAttr);
    // The text starts at column 2, so 1 + len is its closing blank, just after "(Y/N)".
    tuiGotoXY(1 + len, 1);
  }
  tuiShowCursor();
  YesNoAnswer answer;
  for (;;) {
    std::uint8_t ch = static_cast<std::uint8_t>(std::toupper(tuiReadChar()));
    if (ch == 'Y' || ch == 'N' || ch == KEY_ESC) {
      answer.yes = ch == 'Y';
      answer.escape = ch == KEY_ESC;
      break;
    }
  }
  tuiHideCursor();
  if (shown) tuiCloseWindow();
  return answer;
}

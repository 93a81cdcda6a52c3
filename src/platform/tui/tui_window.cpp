/*
 * Draws framed boxes and keeps a stack of pop-up windows over the shared screen. Opening one
 * records the active window and, if asked, the cells below before anything is drawn, then makes
 * its inside the active window. Closing undoes this for the top entry, so windows come off in the
 * reverse order of opening.
 */
#include "platform/tui/tui_window.h"

TuiWindowState tuiWindows;

void tuiSetFrameChars(const TuiFrame& frame) { tuiWindows.frame = frame; }

void tuiDrawBox(const TuiRect& r, const TuiFrame& f, std::uint8_t frameAttr, std::uint8_t headerAttr,
                std::string_view header) {
  const std::uint8_t* c = f.c;
  // Columns between the two sides, 8 for x1 = 20 and x2 = 29. The checks below keep a negative
  // count from becoming a huge length in append.
  int inner = r.x2 - r.x1 - 1;
  std::string top(1, static_cast<char>(c[0]));
  std::string bottom(1, static_cast<char>(c[1]));
  top.append(inner > 0 ? inner : 0, static_cast<char>(c[4]));
  bottom.append(inner > 0 ? inner : 0, static_cast<char>(c[4]));
  top.push_back(static_cast<char>(c[2]));
  bottom.push_back(static_cast<char>(c[3]));
  tuiWriteAt(r.x1, r.y1, top, frameAttr);
  tuiWriteAt(r.x1, r.y2, bottom, frameAttr);
  const std::string side(1, static_cast<char>(c[5]));
  for (int y = r.y1 + 1; y < r.y2; ++y) {
    tuiWriteAt(r.x1, y, side, frameAttr);
    tuiWriteAt(r.x2, y, side, frameAttr);
  }
  if (!header.empty() && inner > 0) {
    // Cut to the inner width so the corners survive. An odd blank goes to the right: 5 characters
    // in 8 columns start one column after the corner's neighbour.
    std::string_view h = header.substr(0, static_cast<std::size_t>(inner));
    int start = r.x1 + 1 + (inner - static_cast<int>(h.size())) / 2;
    tuiWriteAt(start, r.y1, h, headerAttr);
  }
}

void tuiDrawFrame(int x1, int y1, int x2, int y2, std::uint8_t frameAttr, std::uint8_t headerAttr,
                  std::string_view header) {
  tuiDrawBox(TuiRect{x1, y1, x2, y2}, tuiWindows.frame, frameAttr, headerAttr, header);
}

bool tuiOpenWindow(int x1, int y1, int x2, int y2, TuiWindowOptions options, std::uint8_t windowAttr,
                   std::uint8_t frameAttr, std::uint8_t headerAttr, std::string_view header) {
  int margin = options.framed ? 1 : 0;
  // A framed window needs at least 3 columns and 3 rows; an unframed one may be a single cell.
  if (x1 < 1 || y1 < 1 || x2 > TUI_COLS || y2 > TUI_ROWS || x2 - x1 < 2 * margin || y2 - y1 < 2 * margin)
    return false;
  TuiWindow w;
  w.outer = TuiRect{x1, y1, x2, y2};
  w.options = options;
  w.previousActive = tuiScreen.window;
  // Has to precede the fill and the frame, or the copy would hold the window itself.
  if (options.save) w.below = tuiSaveRect(w.outer);
  TuiRect inside{x1 + margin, y1 + margin, x2 - margin, y2 - margin};
  if (options.clear) tuiFillRect(inside, ' ', windowAttr);
  if (options.framed) tuiDrawFrame(x1, y1, x2, y2, frameAttr, headerAttr, header);
  tuiSetWindow(inside.x1, inside.y1, inside.x2, inside.y2);
  tuiWindows.stack.push_back(std::move(w));
  return true;
}

void tuiCloseWindow() {
  if (tuiWindows.stack.empty()) return;
  TuiWindow& w = tuiWindows.stack.back();
  if (w.options.save) tuiRestoreRect(w.below);
  tuiScreen.window = w.previousActive;
  // Comes last because w refers to the entry that is removed here.
  tuiWindows.stack.pop_back();
}

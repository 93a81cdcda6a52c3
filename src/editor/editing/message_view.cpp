/*
 * Keeps a cursor line visible in a scrolling view and runs the command loop that moves it. Each
 * pass of the loop first lets the scroll callback settle the top line and row count, repaints if
 * the top changed, then reads and applies one command. Commands it does not handle go back to the
 * pending slot for the caller.
 */
#include "editor/editing/message_view.h"

#include "editor/editing/undo_steps.h"
#include "editor/message/editor_state.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/status_line.h"

void keepInView(std::int32_t line, std::int32_t& top, std::int32_t rows) {
  // At least one line per step, so a one-row view still moves.
  std::int32_t half = rows / 2;
  if (half < 1) half = 1;
  for (;;) {
    std::int32_t row = line - top + 1;
    if (row < 1) {
      top -= half;
      if (top < 1) top = 1;
    } else if (row > rows) {
      top += half;
    } else {
      return;
    }
  }
}

void bringIntoView(bool moveCursor) {
  std::int32_t rows = editor.textRows;
  if (moveCursor && rows < editor.currentLine - editor.topLine) hideQuoteWindow();
  keepInView(editor.currentLine, editor.topLine, rows);
  // Worked out only now, since the call above may have moved topLine.
  int row = editor.currentLine - editor.topLine + TEXT_TOP_ROW;
  if (moveCursor) {
    setCursorPosition(editor.currentColumn, row);
  } else {
    setPositionMarker(editor.currentColumn, row);
  }
}

void scrollMessage(std::int32_t line, std::int32_t& top, std::int32_t& rows) {
  if (line - top >= rows && quote.quoteWindowShown) {
    hideQuoteWindow();
    // Hiding the window can change the text height; the caller's row count is updated too, so its
    // page moves use the new size.
    rows = editor.textRows;
  }
  keepInView(line, top, rows);
  drawTextArea();
}

bool lineNavigator(ScrollView scroll, RepaintView repaint, int firstRow, std::int32_t column,
                   std::int32_t limit, std::int32_t rows, std::int32_t& line, std::int32_t& top) {
  bool enteredWithPending = commandPending();
  // No real top line is -1, so the first pass repaints.
  std::int32_t lastTop = -1;
  EditCommand command;
  std::uint8_t key;
  for (;;) {
    scroll(line, top, rows);
    if (top != lastTop) repaint();
    setCursorPosition(column, line - top + firstRow);
    command = readCommand(key);
    // The line is stored between passes: a move ends the step without storing it again.
    beforeMessageCommand(command, key, nullptr);
    // Saved before the command acts, so a page move's change to top shows up as a difference on
    // the next pass.
    lastTop = top;
    bool ends = false;
    switch (command) {
      case CMD_UP:
        if (line <= 1) {
          // Up on the first line leaves the view, whereas Down on the last is simply absorbed.
          ends = true;
        } else {
          --line;
        }
        break;
      case CMD_DOWN:
        if (line < limit) ++line;
        break;
      case CMD_PAGE_UP:
        // One row of overlap: 20 rows move by 19. Shifting line and top together keeps the cursor
        // on its screen row unless a limit cuts in.
        line -= rows - 1;
        if (line < 1) line = 1;
        top -= rows - 1;
        if (top < 1) top = 1;
        break;
      case CMD_PAGE_DOWN:
        if (rows < limit) {
          line += rows - 1;
          if (line > limit) line = limit;
          top += rows - 1;
          if (top > limit) top = limit;
        }
        break;
      case CMD_TEXT_START:
        top = 1;
        line = 1;
        // Repainted here because the command also ends the loop, so no further pass would do it.
        repaint();
        ends = true;
        break;
      case CMD_SCREEN_TOP:
        line = top;
        break;
      case CMD_SCREEN_BOTTOM:
        line = top + rows - 1;
        if (line > limit) line = limit;
        if (line < 1) line = 1;  // an empty quote window has a limit of 0
        break;
      case CMD_REDRAW_LINE:
        invalidateRow(line - top + firstRow);
        break;
      case CMD_REDRAW_SCREEN:
        invalidateScreen();
        updateStatus();
        break;
      default:
        ends = true;
        break;
    }
    if (ends) break;
    // Reached only once a command was handled here, so a later ending returns true.
    enteredWithPending = false;
  }
  pushBackCommand(command, key);
  return !enteredWithPending;
}

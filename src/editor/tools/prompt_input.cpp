#include "editor/tools/prompt_input.h"

#include "editor/editing/line_editor.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/status_line.h"

const char* const PROMPT_LABELS[PROMPT_COUNT] = {
    "     Find:", "  Replace:", "     with:", "  In File:", " Out File:", "  Subject:",
};

PromptState promptState;

namespace {

// The line editor is held to the 40 characters the text may have, but the field on the
// status row is shown over its full 56 columns. The field covers the time and insert
// fields, which the status update would draw back over the text while the caller types:
// like a busy message, the field keeps the row until the next key, and is painted
// again after every key.
void paintPromptField(const String255& text, int width, int x, int y, std::int32_t column) {
  paintEditLine(text, width > PROMPT_FIELD_WIDTH ? width : PROMPT_FIELD_WIDTH, x, y, column);
  status.messageBusy = true;
}

}  // namespace

bool promptInput(PromptText& text, int index) {
  String255 work = text;
  bool confirmed = promptInput(work, index, PROMPT_TEXT_MAX);
  text = work;
  return confirmed;
}

bool promptInput(String255& text, int index, std::size_t limit) {
  status.messageBusy = true;  // the row is the prompt's alone: no time or insert field
  clearMessageLine();
  setScreenText(1, PROMPT_ROW, PROMPT_LABELS[index]);
  String255 work = text;
  std::int32_t column = 1;
  for (;;) {
    lineEditor(work, column, PROMPT_FIELD_COLUMN, PROMPT_ROW, static_cast<int>(limit), paintPromptField);
    std::uint8_t key = 0;
    EditCommand command = readCommand(key);
    if (work.length() > limit) {
      // The character that went past the limit is refused, wherever it was typed.
      if (command == CMD_CHARACTER && column > 1) {
        work.erase(static_cast<std::size_t>(column - 1), 1);
        --column;
      }
      work.truncate(limit);
    }
    switch (command) {
      case CMD_ENTER:
        text = work;
        return true;
      case CMD_ABORT:
      case CMD_SAVE:
      case CMD_UP:
      case CMD_DOWN:
        text = work;
        return false;
      case CMD_DELETE_LINE:
        work.clear();
        column = 1;
        break;
      default:
        break;
    }
  }
}

#include "editor/tools/search_replace.h"

#include <algorithm>

#include "editor/editing/message_view.h"
#include "editor/editing/undo_steps.h"
#include "editor/message/edit_history.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/text_helpers.h"
#include "editor/message/word_wrap.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/status_questions.h"

SearchState searchState;

namespace {


void reportNotFound() {
  showBusyMessageAndPass(SEARCH_NOT_FOUND);
}

// Asks about the occurrence under the cursor; the answer key is consumed.
std::uint8_t askReplace() {
  bringIntoView(false);
  drawTextArea();
  return askQuestion(REPLACE_QUESTION, "YNAQ");
}

// Replaces the occurrence at the cursor; false when the line could not be stored, so
// that a run of replacements stops instead of emptying line after line.
bool replaceAtCursor() {
  String255 text;
  LineEnd kind = hard;
  fetchLine(editor.currentLine, text, kind);
  text.erase(static_cast<std::size_t>(editor.currentColumn), searchState.searchText.length());
  if (!storeLine(text, editor.currentLine, kind)) return false;
  String255 insert = searchState.replaceText;
  reflowFrom(editor.currentColumn, editor.currentLine, insert);
  drawTextArea();
  editor.currentColumn += static_cast<std::int32_t>(searchState.replaceText.length());
  return true;
}

}  // namespace

bool searchFrom(const PromptText& pattern, std::int32_t& column, std::int32_t& line) {
  if (pattern.empty()) return false;
  if (line > MAX_LINES) return false;
  // Lines past the end of the message are empty and cannot hold the pattern.
  std::int32_t last = std::min<std::int32_t>(lineCount(messageStore), MAX_LINES);
  std::int32_t start = std::max<std::int32_t>(column, 1);
  String255 text;
  LineEnd kind = hard;
  for (std::int32_t n = std::max<std::int32_t>(line, 1); n <= last; ++n, start = 1) {
    fetchLine(n, text, kind);
    if (static_cast<std::int32_t>(text.length()) < start) continue;
    int d = searchForward(text.data + start - 1, static_cast<int>(text.length()) - start + 1,
                          pattern.data, static_cast<int>(pattern.length()));
    if (d >= 0) {
      column = start + d;
      line = n;
      return true;
    }
  }
  return false;
}

void findCommand() {
  std::int32_t column = editor.currentColumn;
  std::int32_t line = editor.currentLine;
  if (!searchFrom(searchState.searchText, column, line)) {
    reportNotFound();
    return;
  }
  editor.currentColumn = column;
  editor.currentLine = line;
  bringIntoView(true);
}

void replaceCommand() {
  std::uint8_t answer = 0;
  bool firstPass = true;
  while (answer != 'Q') {
    std::int32_t column = editor.currentColumn;
    std::int32_t line = editor.currentLine;
    if (!searchFrom(searchState.searchText, column, line)) {
      if (firstPass) reportNotFound();
      answer = 'Q';
    } else {
      editor.currentColumn = column;
      editor.currentLine = line;
      if (answer != 'A') answer = askReplace();
      if (answer == 'N') {
        ++editor.currentColumn;
      } else if (answer == 'Y' || answer == 'A') {
        // Each replacement undoes by itself, all those of "all" at once; undo brings the
        // cursor back to the first one, not to where the command was given.
        noteStepCursor();
        if (!replaceAtCursor()) answer = 'Q';
        if (answer == 'Y') endToolStep();
      }
    }
    firstPass = false;
  }
  endToolStep();
}

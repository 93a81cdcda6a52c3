/*
 * Puts a message or question on row 2 and waits in the key reader, then either uses up the key or
 * pushes it back for the next reader.
 */
#include "editor/terminal/status_questions.h"

#include "editor/message/text_helpers.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/status_line.h"

void showMessageAndWait(std::string_view text) {
  int col = screen.cursorCol, row = screen.cursorRow;
  showMessage(text);
  setCursorPosition(static_cast<int>(text.size()) + MESSAGE_COLUMN, 2);
  std::uint8_t key;
  readCommand(key);
  setCursorPosition(col, row);
}

void showMessageAndPass(std::string_view text) {
  showMessage(text);
  std::uint8_t key;
  EditCommand command = readCommand(key);
  pushBackCommand(command, key);
}

void showBusyMessageAndPass(std::string_view text) {
  showMessageAndPass(text);
  // Set only after the wait, because readCommand clears the flag when a key arrives.
  status.messageBusy = true;
}

std::uint8_t askQuestion(std::string_view question, std::string_view answers) {
  const int keptCol = screen.cursorCol;
  const int keptRow = screen.cursorRow;
  // With the cursor on row 2, showHelpPrompt leaves the question alone during the wait.
  setCursorPosition(static_cast<int>(question.size()) + MESSAGE_COLUMN, 2);
  std::uint8_t answer;
  do {
    // Drawn again after a key that is no answer, which also brings back a question that a limit
    // warning replaced.
    showMessage(question);
    answer = upCaseAscii(readKey());
  } while (answers.find(static_cast<char>(answer)) == std::string_view::npos);
  setCursorPosition(keptCol, keptRow);
  return answer;
}

#include "editor/editing/line_editor.h"

#include "editor/message/editor_state.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_state.h"

namespace {

// The key byte pushed with the follow-up CMD_DOWN of centring and alignment: ^X, the
// control key of that command.
constexpr std::uint8_t DOWN_KEY = 24;

void insertTyped(String255& text, std::int32_t column, std::uint8_t key) {
  if (!editor.insertMode) text.erase(static_cast<std::size_t>(column), 1);
  // Typing beyond the end fills the gap with blanks.
  padRight(text, column - 1);
  char c = static_cast<char>(key);
  text.insert(static_cast<std::size_t>(column), std::string_view(&c, 1));
}

}  // namespace

bool isWordChar(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::int32_t wordRightFrom(const String255& s, std::int32_t c) {
  const std::int32_t len = static_cast<std::int32_t>(s.length());
  if (c < 1) c = 1;
  while (c <= len && isWordChar(s.at(c))) ++c;
  while (c <= len && !isWordChar(s.at(c))) ++c;
  return c;
}

std::int32_t wordLeftFrom(const String255& s, std::int32_t c) {
  const std::int32_t len = static_cast<std::int32_t>(s.length());
  if (c > len + 1) c = len + 1;
  while (c > 1 && !isWordChar(s.at(c - 1))) --c;
  while (c > 1 && isWordChar(s.at(c - 1))) --c;
  return c;
}

void deleteWordAt(String255& s, std::int32_t c) {
  padRight(s, LINE_WIDTH);
  const std::int32_t len = static_cast<std::int32_t>(s.length());
  if (c < 1 || c > len) {
    trimRight(s);
    return;
  }
  std::int32_t e = c;
  if (s.at(e) != ' ') {
    if (isWordChar(s.at(e))) {
      while (e <= len && isWordChar(s.at(e))) ++e;
    } else {
      ++e;  // a single punctuation character goes on its own
    }
  }
  while (e <= len && s.at(e) == ' ') ++e;
  s.erase(static_cast<std::size_t>(c), static_cast<std::size_t>(e - c));
  trimRight(s);
}

bool applyLineCommand(String255& text, std::int32_t& column, int width, EditCommand command,
                      std::uint8_t key) {
  const std::int32_t len = static_cast<std::int32_t>(text.length());
  switch (command) {
    case CMD_CHARACTER:
      if (key > 127 && !config.highChars) return false;
      insertTyped(text, column, key);
      ++column;
      return false;
    case CMD_RIGHT:
      ++column;
      return false;
    case CMD_LEFT:
      --column;
      return false;
    case CMD_WORD_LEFT:
      column = wordLeftFrom(text, column);
      return false;
    case CMD_WORD_RIGHT:
      column = wordRightFrom(text, column);
      return false;
    case CMD_BACKSPACE:
      if (column <= 1) return true;  // the main loop joins the line with the one above
      --column;
      text.erase(static_cast<std::size_t>(column), 1);
      return false;
    case CMD_TAB:
      column = ((column - 1) | 7) + 2;
      return false;
    case CMD_DELETE_CHAR:
      text.erase(static_cast<std::size_t>(column), 1);
      return false;
    case CMD_DELETE_TO_EOL:
      if (column <= len) text.truncate(static_cast<std::size_t>(column - 1));
      return false;
    case CMD_DELETE_WORD:
      if (column >= len + 1) return true;  // the main loop joins the next line
      deleteWordAt(text, column);
      return false;
    case CMD_HOME:
    case CMD_LINE_START:
      column = 1;
      return false;
    case CMD_END:
    case CMD_LINE_END:
      column = len + 1;
      return false;
    case CMD_TOGGLE_INSERT:
      editor.insertMode = !editor.insertMode;
      return false;
    case CMD_ALIGN_RIGHT:
      alignRight(text, width);
      pushBackCommand(CMD_DOWN, DOWN_KEY);
      return false;
    case CMD_CENTER_LINE:
      trimBoth(text);
      alignRight(text, (width + static_cast<int>(text.length())) / 2);
      pushBackCommand(CMD_DOWN, DOWN_KEY);
      return false;
    case CMD_MACRO_STARTED:
      // The macro's keys follow; ending here would leave nothing in the pending slot
      // (NO_PENDING_COMMAND), and the caller would take the macro's first key, or the
      // caller's next key, as the command that ended the line.
      return false;
    default:
      return true;
  }
}

bool lineEditor(String255& text, std::int32_t& column, int x, int y, int width, PaintLine paint,
                StoreWorkingLine storeWorking) {
  bool enteredWithPending = commandPending();
  EditCommand command = CMD_NONE;
  std::uint8_t key = 0;
  for (;;) {
    if (column < 1) column = 1;
    if (column > width) column = width + 1;
    trimRight(text);
    paint(text, width, x, y, column);
    command = readCommand(key);
    if (storeWorking) beforeMessageCommand(command, key, storeWorking);
    const std::size_t before = text.length();
    bool ends = applyLineCommand(text, column, width, command, key);
    if (ends) break;
    enteredWithPending = false;
    // Only a line that has just grown past the width goes back to be wrapped: one that
    // was already longer (a quoted line keeps its own length) would come straight back
    // with the same command, which the line editor would then apply again, for ever.
    if (static_cast<int>(text.length()) > width && text.length() > before) break;
  }
  pushBackCommand(command, key);
  return !enteredWithPending;
}

void paintEditLine(const String255& text, int width, int x, int y, std::int32_t column) {
  String255 shown = text;
  padRight(shown, width);
  setScreenText(x, y, shown.view());
  setCursorPosition(x + column - 1, y);
}

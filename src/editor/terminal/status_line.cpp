#include "editor/terminal/status_line.h"

#include <string>

#include "config/config_record.h"
#include "editor/message/editor_state.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"

namespace {

constexpr int MESSAGE_COL = 4;
constexpr int INSERT_COL = 64;
constexpr char SYSOP_HELP[] =
    " Alt: H-angup  U-ser keyboard off  P-rivileged  J-ump to dos  E-ditor (local)";

// Row 25 is addressed with the cursor saved and restored around it, so the refresh's
// idea of where the caller's cursor is stays true.
void beginLocalRow(int column, bool withColumn) {
  sendLocalString("\x1b[s\x1b[25;");
  if (withColumn) sendLocalNumber(static_cast<std::uint32_t>(column));
  sendLocalString("H\x1b[");
  sendLocalString(config.colorLocalStatus.view());
  sendLocalChar('m');
}

std::string rightAligned(std::int32_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

}  // namespace

StatusState status;

void updateStatus() {
  if (!status.messageBusy) {
    setScreenText(INSERT_COL, 2, editor.insertMode ? "Insert" : "      ");
    if (!session.localFileMode) setScreenText(TIME_FIELD_FIRST, 2, sessionClock.timeLeftText.view());
  }
  checkLimitsAndWarn();
}

void clearMessageLine() {
  setScreenText(1, 2, std::string(SCREEN_COLS, ' '));
  updateStatus();
}

void showMessage(std::string_view text) {
  clearMessageLine();
  setScreenText(MESSAGE_COL, 2, text);
}

void showMessageAndWait(std::string_view text) {
  int col = screen.cursorCol, row = screen.cursorRow;
  showMessage(text);
  setCursorPosition(static_cast<int>(text.size()) + MESSAGE_COL, 2);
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

void showHelpPrompt() {
  if (status.helpPromptShown || status.messageBusy || screen.cursorRow == 2) return;
  showMessage(HELP_PROMPT);
  status.helpPromptShown = true;
}

void writeLocalStatus(int column, std::string_view text, int width) {
  if (!session.localEcho) return;
  std::string padded(text);
  if (width > 0 && padded.size() < static_cast<std::size_t>(width)) padded.resize(width, ' ');
  beginLocalRow(column, true);
  sendLocalString(padded);
  if (width == 0) sendLocalString("\x1b[K");
  sendLocalString("\x1b[u");
  resetColour();
}

void drawLocalStatus() {
  if (status.localStatusDrawn) return;
  status.localStatusDrawn = true;
  writeLocalStatus(1, session.callerName.view(), 0);
  if (session.privileged) writeLocalStatus(36, "(Priv)", 6);
  if (session.linkOpen && !session.remoteInput) writeLocalStatus(43, "(Disabled)", 10);
  if (session.params.baudRate != 0) {
    writeLocalStatus(55, rightAligned(session.params.baudRate, 4), 4);
    writeLocalStatus(60, "baud", 0);
  }
  writeLocalStatus(66, "<F10> for Help", 10);
}

void showSysopHelp() {
  status.localStatusDrawn = false;
  beginLocalRow(0, false);
  sendLocalString("\x1b[K");
  sendLocalString(SYSOP_HELP);
  sendLocalString("\x1b[K\x1b[u");
  resetColour();
}

std::uint8_t askQuestion(std::string_view question, std::string_view answers) {
  const int keptCol = screen.cursorCol;
  const int keptRow = screen.cursorRow;
  setCursorPosition(static_cast<int>(question.size()) + 4, 2);
  std::uint8_t answer;
  do {
    showMessage(question);
    answer = upCaseAscii(readKey());
  } while (answers.find(static_cast<char>(answer)) == std::string_view::npos);
  setCursorPosition(keptCol, keptRow);
  return answer;
}

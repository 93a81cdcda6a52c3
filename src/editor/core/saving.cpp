#include "editor/core/saving.h"

#include <cstdlib>

#include "editor/core/editor_loop.h"
#include "editor/core/line_store.h"
#include "editor/core/text_helpers.h"
#include "editor/session/exits.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/status_line.h"
#include "platform/idle.h"

namespace {

// Line terminators by LineEnd: hard, soft.
constexpr char TERMINATORS[2][2] = {{'\r', '\n'}, {' ', '\x8D'}};
constexpr char TRAILER[] = " \r\n \r\n";

// Lets the driver send what is queued before the program ends; a caller who has hung up
// cannot hold the end back for more than a few seconds.
void waitOutputDrained() {
  for (int i = 0; i < 1000 && !outputDrained(); ++i) idleWait(4);
}

bool askYesNo(std::string_view question) { return askQuestion(question, "YN") == 'Y'; }

void restoreStatusLine() {
  clearMessageLine();
  showHelpPrompt();
}

}  // namespace

namespace {

std::int32_t linesToSave(const UnstoredLine* unstored) {
  std::int32_t count = lineCount(messageStore);
  if (unstored && !unstored->text.empty() && unstored->number > count) count = unstored->number;
  return count;
}

}  // namespace

std::string formatMessage(const UnstoredLine* unstored) {
  const std::int32_t count = linesToSave(unstored);
  std::string out;
  out.reserve(static_cast<std::size_t>(count) * 60 + sizeof(TRAILER));
  String255 text;
  LineEnd kind;
  for (std::int32_t i = 1; i <= count; ++i) {
    if (unstored && i == unstored->number) {
      text = unstored->text;
      kind = unstored->kind;
    } else {
      fetchLine(i, text, kind);
    }
    trimRight(text);
    out.append(text.view());
    if (i < count) out.append(TERMINATORS[kind == soft ? 1 : 0], 2);
  }
  out.append(TRAILER);
  return out;
}

DosError writeMessageFile(std::string_view dosName, const UnstoredLine* unstored) {
  // Whole or not at all: the BBS's replied message stays if the disk fills.
  return dosReplaceFile(dosName, formatMessage(unstored));
}

void saveAndExit(const UnstoredLine* unstored) {
  if (linesToSave(unstored) == 0) fatalExit(1, THANK_YOU_TEXT);
  // The caller sees the farewell before the file is written.
  sendString("\x1b[m");
  clearScreen();
  sendString(THANK_YOU_TEXT);
  if (writeMessageFile(MESSAGE_FILE, unstored) != DOS_OK) fatalExit(1, DISK_ERROR_TEXT);
  waitOutputDrained();
  std::exit(0);
}

void confirmAbort() {
  if (askYesNo(ABORT_QUESTION)) fatalExit(1, THANK_YOU_TEXT);
  restoreStatusLine();
}

bool clearTextPrompt() {
  bool cleared = askYesNo(CLEAR_QUESTION);
  if (cleared) newMessage();
  restoreStatusLine();
  return cleared;
}

#include "editor/loop/saving.h"

#include <string_view>

#include "config/config_record.h"
#include "editor/loop/bbs_files.h"
#include "editor/loop/tagline.h"
#include "editor/message/bbs_message.h"
#include "editor/message/line_store.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/farewell.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/status_questions.h"
#include "platform/event_wait.h"
#include "platform/fault_log.h"
#include "platform/program_files.h"

namespace {

// Line terminators. A wrap at a blank keeps that blank before its 8Dh; a word cut at
// the width has no blank of its own, and one written there would stand inside the word
// (a long URL) for a BBS that joins its soft line ends.
constexpr std::string_view HARD_END("\r\n", 2);
constexpr std::string_view SOFT_END(" \x8D", 2);
constexpr std::string_view FORCED_END("\x8D", 1);

std::string_view terminatorFor(LineEnd kind, MessageFormat format) {
  if (format.softEndsAsHard) return HARD_END;
  switch (kind) {
    case soft: return SOFT_END;
    case forced: return FORCED_END;
    case hard: break;
  }
  return HARD_END;
}
constexpr char TRAILER[] = " \r\n \r\n";

// Lets the line send what is queued before the program ends; a caller who has hung up
// cannot hold the end back for more than a few seconds.
void waitOutputDrained() {
  for (int i = 0; i < 1000 && !outputDrained(); ++i) eventWait(4);
}

std::int32_t linesToSave(const UnstoredLine* unstored) {
  std::int32_t count = lineCount(messageStore);
  if (unstored && !unstored->text.empty() && unstored->number > count) count = unstored->number;
  return count;
}

// Why the file could not be written, for the sysop.
std::string failureReason(DosError error) {
  switch (error) {
    case DOS_WRITE_FAULT: return "disk full or file too large";
    case DOS_ACCESS_DENIED: return "access denied";
    case DOS_PATH_NOT_FOUND: return "path not found";
    default: return "error " + std::to_string(error);
  }
}

// The caller is told on row 2 and stays in the editor with the text; the sysop learns
// why and where the draft went on row 25 and in PENLARK.ERR (else the system's logs).
void reportFailedSave(DosError error) {
  std::string where;
  const bool kept = saving.keepDraft && saving.keepDraft(&where);
  saving.draftKept = saving.draftKept || kept;
  std::string line = "Penlark : " + hostPathForDisplay(bbsMessage.messageFile) + " could not be written (" +
                     failureReason(error) + ")";
  line += kept ? "; the caller's draft is " + where : "; no draft kept";
  appendFaultLogLine(line);
  showSysopNotice(line);
  // The reason takes the whole row, the clock's columns too, until the next key.
  status.messageBusy = true;
  showMessage(kept ? SAVE_FAILED_DRAFT_TEXT : SAVE_FAILED_TEXT);
  screen.helpPromptShown = false;
  std::uint8_t key;
  EditCommand command = readCommand(key);
  pushBackCommand(command, key);
}

}  // namespace

SavingState saving;

MessageFormat messageFormatFor(const BbsMessage& message) {
  // The WWIV style's message base takes the file's lines as they are, where 8Dh would
  // show as a letter; a UTF-8 file has no byte 8Dh of its own. Both get the lines as
  // shown, each ended with CR LF.
  if (message.style == BbsStyle::wwiv) return MessageFormat{true, false};
  if (message.utf8File) return MessageFormat{true, true};
  return MessageFormat{};
}

std::string formatMessage(const UnstoredLine* unstored, MessageFormat format) {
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
    if (i < count || !format.trailer) out.append(terminatorFor(kind, format));
  }
  if (format.trailer) out.append(TRAILER);
  return out;
}

DosError writeBbsMessageFile(const BbsMessage& message, const UnstoredLine* unstored) {
  std::string text = inFileCharset(formatMessage(unstored, messageFormatFor(message)), message.utf8File);
  // Whole or not at all: the BBS's replied message stays if the disk fills.
  DosError error = dosReplaceFile(message.messageFile, text);
  // RESULT.ED only beside a saved message: the packages take the message by its own file
  // (WWIV by input.msg's time stamp) and then read the subject from RESULT.ED.
  if (error == DOS_OK && wantsResultEd(message)) error = writeResultEd(message);
  return error;
}

void saveAndExit(const UnstoredLine* unstored) {
  if (linesToSave(unstored) == 0) fatalExit(ExitCode::notSaved, THANK_YOU_TEXT);
  // Written before the farewell clears the screen: a save that fails leaves the caller
  // with the text in front of them, to try again or leave.
  DosError error = writeBbsMessageFile(bbsMessage, unstored);
  if (error != DOS_OK) {
    reportFailedSave(error);
    return;
  }
  sendAttributesOff();
  clearScreen();
  sendString(THANK_YOU_TEXT);
  writeTagline(bbsMessage, config.taglinesAtSave == TAGLINES_ON);
  waitOutputDrained();
  endSession(ExitCode::saved);
}

void confirmAbort() {
  if (askQuestion(ABORT_QUESTION, "YN") == 'Y') {
    // A caller told their draft was kept leaves it as the text is now.
    if (saving.draftKept) saving.keepDraft(nullptr);
    fatalExit(ExitCode::notSaved, THANK_YOU_TEXT);
  }
  restoreStatusLine();
}

void restoreStatusLine() {
  clearMessageLine();
  showHelpPrompt();
}

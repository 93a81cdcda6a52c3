// The commands that end the message: save (MSGTMP. in the BBS's format, exit code 0)
// and abort (asks, exit code 1, nothing written). The BBS learns the outcome from MSGTMP. and the exit code.
#pragma once

#include <string>
#include <string_view>

#include "editor/message/bbs_message.h"
#include "editor/message/editor_state.h"
#include "platform/dos_file.h"
#include "platform/pstring.h"

// The message file of the plain style.
constexpr char MESSAGE_FILE[] = "MSGTMP.";
constexpr char THANK_YOU_TEXT[] = "Thank you for using the Penlark. \r\n";
constexpr char ABORT_QUESTION[] = "Are you sure you want to Exit? (Y/N) ";
// Row 2 after a save that failed; the caller is still editing.
constexpr char SAVE_FAILED_DRAFT_TEXT[] = "Disk Error, please inform the SysOp - not saved, a draft is kept";
constexpr char SAVE_FAILED_TEXT[] = "Disk Error, please inform the SysOp - not saved";

struct SavingState {
  // Keeps the caller's text as their draft (where gets its path); false when none was
  // kept. Set at start-up by the drafts' keeper; none by default.
  bool (*keepDraft)(std::string* where) = nullptr;
  bool draftKept = false;  // a failed save kept the caller's draft
};
extern SavingState saving;

// The line being edited when the heap could not take it: saving writes it in its
// place, so a full heap never costs the caller the line they were typing.
struct UnstoredLine {
  std::int32_t number = 0;
  String255 text;
  LineEnd kind = hard;
};

// How a message file ends its lines: the factory form, or the lines as shown.
struct MessageFormat {
  bool softEndsAsHard = false;  // wrapped lines end with CR LF too
  bool trailer = true;          // " " CR LF " " CR LF after the last line
};
// The form the package of these files wants.
MessageFormat messageFormatFor(const BbsMessage& message);

// The message in the BBS's format: each line but the last followed by CR LF (hard) or
// blank 8Dh (wrapped at a blank) or 8Dh alone (a word cut at the width), then " " CR LF " " CR LF. Empty
// lines after the last text are left out. Without the trailer every line ends CR LF.
std::string formatMessage(const UnstoredLine* unstored = nullptr, MessageFormat format = {});

// The message file the BBS named, in its charset and form, whole or not at all (the
// first error of create, write or close; DOS_OK when all went through); then RESULT.ED
// in the WWIV style.
DosError writeBbsMessageFile(const BbsMessage& message, const UnstoredLine* unstored = nullptr);

// Writes the message file and ends with exit code 0; an empty message ends with 1 and writes
// nothing. When the file cannot be written it returns, the caller still editing: row 2
// gives the disk error until the next key (left for the editor), the text is kept as the
// caller's draft, and the sysop is told why and where the draft is.
void saveAndExit(const UnstoredLine* unstored = nullptr);

// Asks before leaving without saving; returns only when the answer is N. After a failed
// save the draft is kept again as the text is now.
void confirmAbort();

// The status row as it is between commands, after a question.
void restoreStatusLine();

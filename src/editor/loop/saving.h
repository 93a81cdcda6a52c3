// The commands that end the message: save (MSGTMP. in the BBS's format, exit code 0)
// and abort (asks, exit code 1, nothing written). The BBS learns the outcome from MSGTMP. and the exit code.
#pragma once

#include <string>
#include <string_view>

#include "editor/message/editor_state.h"
#include "platform/dos_file.h"
#include "platform/pstring.h"

constexpr char MESSAGE_FILE[] = "MSGTMP.";
constexpr char THANK_YOU_TEXT[] = "Thank you for using the Penlark. \r\n";
constexpr char ABORT_QUESTION[] = "Are you sure you want to Exit? (Y/N) ";

// The line being edited when the heap could not take it: saving writes it in its
// place, so a full heap never costs the caller the line they were typing.
struct UnstoredLine {
  std::int32_t number = 0;
  String255 text;
  LineEnd kind = hard;
};

// The message in the BBS's format: each line but the last followed by CR LF (hard) or
// blank 8Dh (wrapped, at a blank or inside a word), then " " CR LF " " CR LF. Empty
// lines after the last text are left out.
std::string formatMessage(const UnstoredLine* unstored = nullptr);

// Creates or replaces the file with formatMessage(); the first error of create, write or
// close, DOS_OK when all went through.
DosError writeMessageFile(std::string_view dosName, const UnstoredLine* unstored = nullptr);

// Writes MSGTMP. and ends with exit code 0; an empty message ends with 1 and writes
// nothing; a file that cannot be written ends with 1 and the disk error text, the text
// kept as the caller's draft.
[[noreturn]] void saveAndExit(const UnstoredLine* unstored = nullptr);

// Asks before leaving without saving; returns only when the answer is N.
void confirmAbort();

// The status row as it is between commands, after a question.
void restoreStatusLine();

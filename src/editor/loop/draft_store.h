// Drafts: the text of a caller whose call ended before the message was saved (the line
// dropped, a limit ran out, the sysop hung up), kept for that caller's next message.
// One file per caller, in the node directory or the one PLKDRAFTS names; never a saved
// message, never MSGTMP.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_file.h"

constexpr char DRAFT_QUESTION[] = "Restore the message you were writing? (Y/N) ";

// The file name of a caller's draft, safe for any name: the name's letters and digits
// (others as "_"), then a hash of the whole name in any case, so that no two names
// share a draft and "JANE DOE" is Jane Doe.
std::string draftFileName(std::string_view callerName);
// Where that file is: in PLKDRAFTS, else in the current directory.
std::string draftPath(std::string_view callerName);

// Written whole or not at all.
DosError saveDraft(std::string_view callerName, std::string_view text);
bool draftWaiting(std::string_view callerName);
void deleteDraft(std::string_view callerName);

// Drafts: the text of a caller whose call ended before the message was saved (the line
// dropped, a limit ran out, the sysop hung up or took the message to the local editor,
// the save failed), kept for that caller's next message. One file per caller, in the
// node directory or the one PLKDRAFTS names, else (that directory takes no file) in a
// directory of the door's user's own; for that user alone; never a saved message, never
// MSGTMP.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_file.h"

constexpr char DRAFT_QUESTION[] = "Restore the message you were writing? (Y/N) ";

// The file name of a caller's draft, safe for any name: the name's letters and digits
// (others as "_"), then a SHA-256 of the whole name as the BBS compares names (blanks
// around it and case do not count), so that "JANE DOE" is Jane Doe and no name can be
// chosen to share another caller's draft.
std::string draftFileName(std::string_view callerName);
// Where that file is: in PLKDRAFTS, else in the current directory.
std::string draftPath(std::string_view callerName);
// Any file of a caller's own, named and placed as the draft is: "PREFIX-" and the name's
// part, "-" and the hash, then the extension ("PLKDRAFT", ".TXT").
std::string callerFilePath(std::string_view prefix, std::string_view extension, std::string_view callerName);

// The first line of a draft: whose it is. The whole name, with "%" and control bytes
// (a CR in a drop file's name) written as %XX so that it stays one line.
std::string draftOwnerLine(std::string_view callerName);
// Whether a draft's first line names this caller, compared as the file name is.
bool draftBelongsTo(std::string_view ownerLine, std::string_view callerName);

// Opens a caller's own file past its first line, which must name this caller; false
// (nothing open) otherwise, or when the file is not the door's own.
bool openOwnedBy(const std::string& path, std::string_view callerName, DosTextReader& reader);

// Written whole or not at all, for the door's user alone, never through a link: in
// draftPath, else in $XDG_STATE_HOME/penlark/drafts (~/.local/state/penlark/drafts),
// else in $TMPDIR/penlark-UID (/tmp), each made mode 0700 and refused when another
// user's. where, when given, gets the path it went to; the caller's drafts elsewhere are
// deleted. The error of the draft's own directory when none takes it.
DosError saveDraft(std::string_view callerName, std::string_view text, std::string* where = nullptr);
// Opens this caller's draft past its first line, from the first of those places that
// holds one; false (nothing open) when there is none, or the file there is not the
// door's own or names someone else.
bool openDraft(std::string_view callerName, DosTextReader& reader);
bool draftWaiting(std::string_view callerName);
void deleteDraft(std::string_view callerName);

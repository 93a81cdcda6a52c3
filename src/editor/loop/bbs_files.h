// The files today's BBS packages hand their external message editor: MSGINF (QuickBBS
// style) or EDITOR.INF (WWIV style) describing the message, the message file to edit and
// save back, QUOTES.TXT with the replied text, and RESULT.ED read back by the WWIV
// style. Parsing knows no files; finding looks in the current (node) directory, whatever
// the case of the names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/message/bbs_message.h"
#include "editor/message/editor_state.h"
#include "platform/dos_file.h"

constexpr char MSGINF_FILE[] = "MSGINF";
constexpr char EDITOR_INF_FILE[] = "EDITOR.INF";
constexpr char WWIV_MESSAGE_FILE[] = "INPUT.MSG";
constexpr char QUICKBBS_MESSAGE_FILE[] = "MSGTMP";
constexpr char QUOTES_FILE[] = "QUOTES.TXT";
constexpr char RESULT_FILE[] = "RESULT.ED";
// Larger message files are not loaded (the message could not hold them anyway).
constexpr std::size_t MESSAGE_FILE_MAX_BYTES = 4 * 1024 * 1024;
constexpr std::size_t INFO_FILE_MAX_BYTES = 16384;
// The longest subject the caller types (the status row's field from column 12).
constexpr std::size_t SUBJECT_MAX = 68;
// The title row's header, from column 2 with the last column left free.
constexpr std::size_t BBS_HEADER_WIDTH = 78;

// MSGINF: from, to, subject, number, area, private, and on newer packages the tagline
// file and the charset. False with the reason for a file that is not text; the fields
// of `message` it does not name are left as they are.
bool parseMsgInf(std::string_view text, BbsMessage& message, std::string& problem);
// EDITOR.INF: subject, area, user number, name, real name, security level (and more).
bool parseEditorInf(std::string_view text, BbsMessage& message, std::string& problem);

// Finds the package's files in the current directory and fills `message`: the style,
// the message file (messageOption, the --msg name, when given), QUOTES.TXT and what the
// information file says. Returns why an information file there is ignored, or empty.
std::string findBbsFiles(std::string_view messageOption, BbsMessage& message);

// One line of a message file as the message holds it: soft-ended lines were wrapped.
struct StartingLine {
  std::string text;
  LineEnd kind = hard;
};
// The lines of a message file the BBS gives as the starting text, in code page 437:
// CR LF, LF or a lone CR end a line; blank 8Dh ends a wrapped one; a paragraph wider
// than the message is wrapped; the trailing empty lines (the " " lines this editor
// ends a message with) are left out.
std::vector<StartingLine> startingLines(std::string_view bytes, bool utf8);

// Loads the message file as the message's text (styles other than plain); a file that
// cannot be read says why, and the message stays empty.
std::string loadStartingText(const BbsMessage& message);

// The message file's bytes in its charset from the message as formatted (code page 437).
std::string inFileCharset(std::string_view cp437, bool utf8);

// RESULT.ED's text: the anonymous flag, the subject, the editor's name and version.
std::string resultEdText(const BbsMessage& message);
// Writes RESULT.ED whole (under the case found if one exists).
DosError writeResultEd(const BbsMessage& message);
// A message the sysop's local editor saved gets its RESULT.ED too, or a WWIV-style BBS
// would not take it.
void writeResultEdOnLocalSaves();

// The title row in a style other than plain: from, to, subject and area, shortened to
// `width` columns.
std::string bbsHeaderText(const BbsMessage& message, std::size_t width);

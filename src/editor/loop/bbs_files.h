// The files today's BBS packages hand their external message editor: MSGINF (QuickBBS
// style) or EDITOR.INF (WWIV style) describing the message, the message file to edit and
// save back, QUOTES.TXT with the replied text, and RESULT.ED read back with the subject.
// Parsing knows no files; finding looks in the current (node) directory, whatever the
// case of the names, and takes only the files the BBS wrote for this call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/loop/drop_file.h"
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
// file and the charset. False with the reason for a file that is not text or not laid
// out as a MSGINF (line 4 a number, line 6 YES or NO); the fields of `message` it does
// not name are left as they are.
bool parseMsgInf(std::string_view text, BbsMessage& message, std::string& problem);
// EDITOR.INF: Synchronet's six lines (subject, recipient, user number, name, real name,
// security level) or WWIV's nine (subject, area, user number, name, real name, security
// level, flags, top line, 0), told apart by their count; the numbers must be numbers.
bool parseEditorInf(std::string_view text, BbsMessage& message, std::string& problem);

// Finds the package's files in the current directory and fills `message`: the style,
// the message file (messageOption, the --msg name, when given), QUOTES.TXT and what the
// information file of this call says. That is the newest MSGINF or EDITOR.INF that is
// laid out as its kind, at most a few minutes old and no more than a minute older than
// the message file and the drop file; the others are passed over. Returns which were
// passed over and why ("MSGINF ignored: older than EDITOR.INF"), or empty.
std::string findBbsFiles(std::string_view messageOption, BbsMessage& message);

// Why a drop file belongs to another call although it is recent: this call's
// information file names the caller and the drop file someone else, by neither its
// name nor its real name ("names Ida Lim, not EDITOR.INF's Gil Ho"); empty otherwise.
std::string dropFileOfAnotherCaller(const DropFileInfo& drop, const BbsMessage& message);

// One line of a message file as the message holds it: soft-ended lines were wrapped.
struct StartingLine {
  std::string text;
  LineEnd kind = hard;
};
// The lines of a message file the BBS gives as the starting text, in code page 437:
// CR LF, LF or a lone CR end a line; blank 8Dh ends a wrapped one, 8Dh alone after a
// full line's width one cut inside a word (code page 437 files); a paragraph wider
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
// Whether a saved message gets a RESULT.ED: always in the WWIV style, in the QuickBBS
// style when the caller changed the subject (Synchronet reads it after either type).
bool wantsResultEd(const BbsMessage& message);
// Writes RESULT.ED whole in the current (node) directory, where the BBS reads it even
// when the message file is elsewhere (under the case found if one exists).
DosError writeResultEd(const BbsMessage& message);
// A message the sysop's local editor saved gets its RESULT.ED too, so the subject
// reaches the BBS.
void writeResultEdOnLocalSaves();

// The title row in a style other than plain: from, to, subject and area, shortened to
// `width` columns.
std::string bbsHeaderText(const BbsMessage& message, std::size_t width);

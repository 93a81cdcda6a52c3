// Who is calling: the caller's name from the end of the BBS's system log, the
// privileged flag from PENLARK.PRV, and the banner the sysop sees when the local
// display is off.
#pragma once

#include <string>
#include <string_view>

#include "platform/pstring.h"

constexpr int LOG_BLOCK_SIZE = 4096;
constexpr int NAME_SPAN_LIMIT = 40;
// A longer line of the log is never a logon line.
constexpr std::size_t LOGON_LINE_MAX = 255;
constexpr int LOG_MARKER_MAX = 11;
constexpr char DEFAULT_LOG_MARKER[] = " logged on";
// The name of a caller nobody named: no log, or no logon line in it.
constexpr char UNKNOWN_CALLER[] = "Unknown";

// Whether this session keeps files of the caller's own (a draft, a word list): only a
// caller the BBS named, never the demonstration or local-file mode.
bool callerFilesKept();

// The text the BBS writes right after the caller's name on its logon line: the setting
// PLKLOGMARKER (cut to 11 characters), else " logged on". It should begin with the
// blank that follows the name.
std::string logMarker();

// The name on a logon line as the BBS writes it: at the start of the line the time
// (h:mm or hh:mm, seconds optional), with a one-character mark ("> "), a date
// ("22-Dec", "12/22/26") or both before it if the board writes them, one or more
// blanks, the caller's first and last name (two words, fewer than 40 bytes), then the
// marker (any case). Any other line, such as one where a caller's own text carries the
// marker, is no logon line.
bool logonLineName(std::string_view line, std::string_view marker, String255& name);

// Sets session.callerName from the newest logon line of the log (config.logFilePath),
// read backwards from its end; "Unknown" when there is none.
void readCallerName();

// A line of PENLARK.PRV names the caller when, trimmed of blanks, it is the whole name
// in any case (BBS user names are not case-sensitive); a name that merely begins or
// ends the same is someone else. An empty name is never listed.
bool sameUserName(std::string_view line, std::string_view name);
// Whether PENLARK.PRV (the node's, else the system directory's) lists name. The name comes from whoever knows the caller best (today
// the system log); a source that other users cannot write to belongs here in its place.
bool listedAsPrivileged(std::string_view name);
// Sets session.privileged for the caller named in session.callerName.
void readPrivileged();
void showBanner();

// Who is calling: the caller's name from the end of the BBS's system log, the
// privileged flag from PENLARK.PRV, and the banner the sysop sees when the local
// display is off.
#pragma once

#include <string>
#include <string_view>

constexpr int LOG_BLOCK_SIZE = 1000;
constexpr int NAME_SPAN_LIMIT = 40;
constexpr int LOG_MARKER_MAX = 11;
constexpr char DEFAULT_LOG_MARKER[] = " logged on";
// The name of a caller nobody named: no log, or no logon line in it.
constexpr char UNKNOWN_CALLER[] = "Unknown";

// The text the BBS writes right after the caller's name on its logon line: the setting
// PLKLOGMARKER (cut to 11 characters), else " logged on". It should begin with the
// blank that follows the name.
std::string logMarker();

// Sets session.callerName. The newest logon line of the log (config.logFilePath) wins:
// the two words before its marker. A marker whose name does not fit in 40 bytes is
// passed over and the scan goes on further back; blocks are placed so that no marker
// is ever cut by a block edge.
void readCallerName();

// A line of PENLARK.PRV names the caller when, trimmed of blanks, it is the whole name
// in any case (BBS user names are not case-sensitive); a name that merely begins or
// ends the same is someone else. An empty name is never listed.
bool sameUserName(std::string_view line, std::string_view name);
// Whether PENLARK.PRV lists name. The name comes from whoever knows the caller best (today
// the system log); a source that other users cannot write to belongs here in its place.
bool listedAsPrivileged(std::string_view name);
// Sets session.privileged for the caller named in session.callerName.
void readPrivileged();
void showBanner();

// What the fault path writes besides the exit chain's terminal restore: the notice on
// the sysop's terminal and the lines appended to the fault log. Async-signal-safe, so
// a fault signal's handler may call them.
#pragma once

#include <cstddef>
#include <string_view>

// The notice on the sysop's terminal, or on standard output when that is where the
// console's plain lines go; a terminal is cleared first, with its attributes off, but
// not a log the output may be going to.
void consoleFaultNotice(const char* text, std::size_t size);

// Appends the lines to the file, created when missing; when it cannot be opened (a node
// directory the door may not write, a full disk) the lines go to standard error instead,
// unless that is the caller's line, and false is returned.
bool appendFaultLog(const char* path, const char* lines, std::size_t size);

// The fault log of this node: PENLARK.ERR in the current directory unless start-up set
// the name it found there in another case (the fault path may not search directories).
void setFaultLogPath(const char* path);
const char* faultLogPath();

// One line (CR LF added) in the fault log, for a fault the session survives. A line the
// fault log cannot take goes to the system log, and to standard error unless that is
// the caller's line or the sysop's screen (whose status row shows the sysop such lines).
void appendFaultLogLine(std::string_view line);

// One line in the system log (syslog, as "penlark", of the user facility).
void systemLogLine(std::string_view line);

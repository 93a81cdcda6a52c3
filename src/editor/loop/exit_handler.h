// The exit handler that runs at every end of penlark: it puts the terminal's
// attributes back and, after a run-time fault, tells the sysop and logs the fault to
// PENLARK.ERR in the current directory.
#pragma once

#include <cstddef>

#include "platform/exit_chain.h"

constexpr char ERROR_LOG_NAME[] = "PENLARK.ERR";

// Fixes where the fault log goes (an existing file of the name in any case, else
// PENLARK.ERR) and installs errorLogHandler in front of the exit chain. The fault
// path may not search directories, so the name is found here.
void installErrorLogHandler();
// Finds PENLARK.ERR in the current directory, whatever its case, for the fault path
// (which may not search); again after the door has changed into the node directory.
void findErrorLog();

void errorLogHandler(ExitKind kind);

// The three lines of the fault log for an error number, location and caller name,
// built without the library (the fault path uses it). Returns the bytes written.
std::size_t formatFaultLog(char* out, std::size_t room, unsigned errorNumber,
                           unsigned long location, const unsigned char* name, std::size_t nameLength);

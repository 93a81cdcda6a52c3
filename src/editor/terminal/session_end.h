// The one way a session ends. Every end of penlark but a fault comes here: the exit
// chain runs (terminal modes, fault log, the launcher's release) and the program ends
// with the code the BBS reads. A fault ends through the fault path instead, which must
// stay async-signal-safe.
#pragma once

// What the exit code tells the BBS.
enum class ExitCode : int {
  saved = 0,         // MSGTMP. holds the new message
  notSaved = 1,      // abandoned, empty, an error, or the caller hung up
  limitOrSysop = 2,  // time or inactivity limit, or the sysop hung up
};

[[noreturn]] void endSession(ExitCode code);

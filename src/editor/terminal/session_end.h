// The one way a session ends. Every end of penlark but a fault comes here: the step
// that finds the session over reports the code the BBS reads, and the program's top
// runs the exit path (helpers ended, the exit chain, terminal modes) and returns it
// from main. A fault ends through the fault path instead, which must stay
// async-signal-safe.
#pragma once

// What the exit code tells the BBS.
enum class ExitCode : int {
  saved = 0,         // MSGTMP. holds the new message
  notSaved = 1,      // abandoned, empty, an error, or the caller hung up
  limitOrSysop = 2,  // time or inactivity limit, or the sysop hung up
};

[[noreturn]] void endSession(ExitCode code);

// A call cut off before the caller could save (the line dropped or stopped taking
// output, a limit ran out, the sysop hung up or took the message to the local editor,
// the save failed) gives this handler its chance first: the editor keeps the caller's
// draft there. Set once at start-up; none by default.
void setCallCutOffHandler(void (*handler)());
// The call is being cut off: runs the handler, once.
void callCutOff();

// A message saved other than by the editor's own save (the sysop's local editor changed
// the message file) gives this handler its chance before the session ends: the editor
// writes what the BBS reads back beside the message there. Set once at start-up.
void setMessageSavedHandler(void (*handler)());
void callMessageSaved();

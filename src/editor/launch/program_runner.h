// runProgram: the one way penlark runs another program (local editor, command
// interpreter, upload protocol). Start-up binds it to the direct launcher, or to the
// swapping launcher when the configuration names a swap drive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/child_program.h"
#include "platform/pstring.h"

// Each returns its result: 0 when the program ran, else why not: a DOS error of the
// load, or one of the launchers' own reasons below.
using DirectLauncher = int (*)(std::string_view program, std::string_view arguments, ChildStdio stdio);
using SwappingLauncher = int (*)(std::string_view command, std::string_view swapFile, ChildStdio stdio);
constexpr int DIRECT_EXEC_TOO_LITTLE_MEMORY = -4;  // the heap has no room left to go on with
constexpr int SWAP_COPY_FAILED = 1;    // the image could not be copied out; nothing ran
constexpr int SWAP_NOT_PREPARED = -5;  // neither expanded memory nor a swap file

// Why the editor ended the last program itself: the call is then over.
enum class ProgramEnd : unsigned char { none, timeLimit, sysopHangUp };

struct ProgramRunnerState {
  bool swapping = false;
  PString<14> swapFileName;  // "x:\PENLARK.SWP"
  // Set by the launchers' modules as they initialise.
  DirectLauncher direct = nullptr;
  SwappingLauncher swapper = nullptr;
  // The error indicator: 0 when the program ran (its exit code is in dosExec.result),
  // otherwise the launcher's result or the load's DOS error.
  int error = 0;
  ProgramEnd endedBy = ProgramEnd::none;
  // The sysop's line on a program that could not be started; empty when it ran.
  std::string notStarted;
};
extern ProgramRunnerState programRunner;

// A swap drive below "A" (a blank, or anything sorting before it) means no swapping.
void bindRunProgram(std::uint8_t swapDrive);

// Reports nothing back: callers read programRunner.error and the program's exit code.
// A program that could not be started is named, with the reason, on the sysop's row 25
// and in the fault log. A transfer program (on the caller's link) is ended when the
// call's time runs out or the sysop hangs up (programRunner.endedBy says which).
void runProgram(std::string_view program, std::string_view arguments,
                ChildStdio stdio = ChildStdio::sysopTerminal);
// After a transfer, with the caller's line back: a program the editor ended ends the
// session too, with exit code 2 ("Time limit exceeded" to the caller at the limit).
void endCallIfProgramEnded();

// The sysop's line for the program that could not be started, again (after the screen
// was put back over it); nothing when the last program ran.
void showProgramNotStarted();
// "Penlark : DSZ.EXE could not be started: not found".
std::string notStartedText(std::string_view program, int error);

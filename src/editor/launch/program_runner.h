// runProgram: the one way penlark runs another program (local editor, command
// interpreter, upload protocol). Start-up binds it to the direct launcher, or to the
// swapping launcher when the configuration names a swap drive.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/child_program.h"
#include "platform/pstring.h"

// Each returns its result: 0 when the program ran, else why not.
using DirectLauncher = int (*)(std::string_view program, std::string_view arguments, ChildStdio stdio);
using SwappingLauncher = int (*)(std::string_view command, std::string_view swapFile, ChildStdio stdio);

struct ProgramRunnerState {
  bool swapping = false;
  PString<14> swapFileName;  // "x:\PENLARK.SWP"
  // Set by the launchers' modules as they initialise.
  DirectLauncher direct = nullptr;
  SwappingLauncher swapper = nullptr;
  // The error indicator: 0 when the program ran (its exit code is in dosExec.result),
  // otherwise the launcher's result or the load's DOS error.
  int error = 0;
};
extern ProgramRunnerState programRunner;

// A swap drive below "A" (a blank, or anything sorting before it) means no swapping.
void bindRunProgram(std::uint8_t swapDrive);

// Reports nothing back: callers read programRunner.error and the program's exit code.
void runProgram(std::string_view program, std::string_view arguments,
                ChildStdio stdio = ChildStdio::sysopTerminal);

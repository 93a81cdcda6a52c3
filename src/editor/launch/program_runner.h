// runProgram: the one way penlark runs another program (local editor, command
// interpreter, upload protocol). Start-up binds it to the direct launcher, or to the
// swapping launcher when the configuration names a swap drive.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pstring.h"

using DirectLauncher = void (*)(std::string_view program, std::string_view arguments);
using SwappingLauncher = void (*)(std::string_view command, std::string_view swapFile);

struct ProgramRunnerState {
  bool swapping = false;
  PString<14> swapFileName;  // "x:\PENLARK.SWP"
  // Set by the launchers' modules as they initialise.
  DirectLauncher direct = nullptr;
  SwappingLauncher swapper = nullptr;
};
extern ProgramRunnerState programRunner;

// A swap drive below "A" (a blank, or anything sorting before it) means no swapping.
void bindRunProgram(std::uint8_t swapDrive);

// Reports nothing back: callers read the DOS error state and the program's exit code.
void runProgram(std::string_view program, std::string_view arguments);

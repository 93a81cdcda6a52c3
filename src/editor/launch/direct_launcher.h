// Runs another program with the editor left as it is in memory. The program is refused
// when the heap has almost nothing left beyond its top (more than nothing but under
// 20000 bytes), as the editor then has no room to go on with afterwards either.
#pragma once

#include <string_view>

#include "editor/launch/program_runner.h"
#include "platform/child_program.h"

constexpr long MIN_FREEABLE_PARAGRAPHS = 1250;

// 0 when the program ran (its exit code is in dosExec.result), -4 when it was refused,
// else the DOS error of the load (2 not found, 5 not allowed, 8 no memory). The path
// is cut to 79 characters, the arguments to 126.
int directExec(std::string_view program, std::string_view arguments, ChildStdio stdio);

// Makes runProgram use this launcher when no swap drive is set.
void initDirectLauncher();

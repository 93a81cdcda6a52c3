// Another program run from the editor with the standard descriptors it needs: a
// transfer program talks to the caller's link on its standard input and output (as
// Unix transfer programs do) and reports on the sysop's terminal; every other program
// has the sysop's terminal for all three. Whatever runs is ended when the caller hangs
// up meanwhile.
#pragma once

#include <string>
#include <string_view>

enum class ChildStdio : unsigned char { sysopTerminal, callerLink };

// As dosExecute: the result and the error indicator are in dosExec.
void runChildProgram(std::string_view program, std::string_view arguments, ChildStdio stdio);

// What the editor watches while a transfer program runs, as it does while it edits:
// asked at least once a second with the keys typed on the sysop's keyboard since (PC
// form); true ends the program as a hang-up would. The keyboard is the editor's then,
// not the program's. Programs on the sysop's terminal (shell, local editor) have its
// keys themselves and are not watched. Null (the default) watches nothing.
using ChildProgramWatch = bool (*)(const std::string& sysopKeys);
void setChildProgramWatch(ChildProgramWatch watch);

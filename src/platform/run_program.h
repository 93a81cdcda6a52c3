// DOS exec on the host: run a program with an argument text and wait for it. The text
// is split into words at blanks and passed as argv; no shell sees it, so no text can
// change what runs. The result is DOS-shaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

struct ExecState {
  DosError error = DOS_OK;  // the program could not be started: 2, 5 or 8
  // How it ended in the high byte (0 normal, 1 ended by a signal), its exit code (or
  // the signal) in the low byte.
  std::uint16_t result = 0;
};
extern ExecState dosExec;

struct pollfd;

// Standard input, output and error for the program; -1 keeps the editor's own.
struct ExecStdio {
  int input = -1;
  int output = -1;
  int error = -1;
  // The caller's link: when it hangs up while the program runs, the program (with
  // everything it started) is ended. The program has it only as one of the three.
  // hungUp tells of a hang-up the descriptor cannot show (the hang-up signal, a serial
  // port's carrier); it is asked at least once a second.
  int hangupWatch = -1;
  bool (*hungUp)() = nullptr;
  // The editor's own reasons to end the program (its clock, the sysop's keys): mustEnd
  // is asked at least once a second and whenever `keyboard` has bytes, and true ends
  // the program as a hang-up does.
  int keyboard = -1;
  bool (*mustEnd)() = nullptr;
  // The editor keeps the foreground of its controlling terminal (it reads the keys
  // there itself while the program runs), unless that terminal is the program's input
  // or output.
  bool keepTerminal = false;
  // A go-between the program talks through (a telnet line's translation): while the
  // program runs, the wait also wakes on what relayWatch asks for and calls relayMove.
  void (*relayWatch)(struct pollfd fds[3]) = nullptr;
  void (*relayMove)() = nullptr;
};

// The words of an argument text, split at blanks and tabs.
std::vector<std::string> splitArguments(std::string_view arguments);

// The host file a DOS program name runs: "\command.com" is the host's interpreter
// ($SHELL, else /bin/sh); a name with a slash is that path; a bare name is looked up
// in the current directory, then in PATH. Empty when there is none.
std::string resolveProgram(std::string_view program);

// Runs the program in a process group of its own, which holds the controlling
// terminal while it runs when the editor held it (so ^C and ^Z there reach the program,
// not the editor); the editor takes the terminal back afterwards, whatever the program
// did with it.
void dosExecute(std::string_view program, std::string_view arguments, ExecStdio io = {});


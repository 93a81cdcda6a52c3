#include "editor/launch/program_runner.h"

#include <string>

#include "platform/dos_file.h"

ProgramRunnerState programRunner;

void bindRunProgram(std::uint8_t swapDrive) {
  programRunner.swapping = swapDrive >= 'A';
  programRunner.swapFileName.clear();
  if (programRunner.swapping) {
    programRunner.swapFileName.push_back(swapDrive);
    programRunner.swapFileName.append(":\\PENLARK.SWP");
  }
}

void runProgram(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  if (programRunner.swapping && programRunner.swapper) {
    std::string command(program);
    command.push_back(' ');
    command.append(arguments);
    programRunner.error = programRunner.swapper(command, programRunner.swapFileName.view(), stdio);
  } else if (!programRunner.swapping && programRunner.direct) {
    programRunner.error = programRunner.direct(program, arguments, stdio);
  } else {
    programRunner.error = DOS_FILE_NOT_FOUND;  // no launcher in this build: nothing ran
  }
}

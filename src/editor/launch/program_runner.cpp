#include "editor/launch/program_runner.h"

#include <string>

#include "platform/run_program.h"

ProgramRunnerState programRunner;

void bindRunProgram(std::uint8_t swapDrive) {
  programRunner.swapping = swapDrive >= 'A';
  programRunner.swapFileName.clear();
  if (programRunner.swapping) {
    programRunner.swapFileName.push_back(swapDrive);
    programRunner.swapFileName.append(":\\PENLARK.SWP");
  }
}

void runProgram(std::string_view program, std::string_view arguments) {
  if (programRunner.swapping) {
    if (!programRunner.swapper) {
      dosExec.error = DOS_FILE_NOT_FOUND;  // no launcher in this build: nothing ran
      return;
    }
    std::string command(program);
    command.push_back(' ');
    command.append(arguments);
    programRunner.swapper(command, programRunner.swapFileName.view());
  } else if (programRunner.direct) {
    programRunner.direct(program, arguments);
  } else {
    dosExec.error = DOS_FILE_NOT_FOUND;
  }
}

/*
 * Passes each program to the launcher chosen at start-up and turns a failure into a line for the
 * sysop. The launchers' init functions fill in the function pointers, bindRunProgram picks between
 * them, and runProgram leaves its outcome in programRunner. For a transfer, a watch function may
 * end the program and note why in endedBy, which endCallIfProgramEnded later acts on.
 */
#include "editor/launch/program_runner.h"

#include <string>

#include "editor/terminal/farewell.h"
#include "editor/terminal/key_map.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "platform/dos_file.h"
#include "platform/fault_log.h"
#include "platform/host_env.h"

ProgramRunnerState programRunner;

namespace {

// While the caller's transfer runs the editor still keeps the call's limit, and the
// sysop's hang-up key still hangs up.
bool transferMustEnd(const std::string& sysopKeys) {
  // A zero byte announces a scan code in the byte after it. For 'a', 0, code the letter is passed
  // over and the code looked up; the ++i consumes it so that it is not taken for a prefix itself.
  // A zero at the very end has no code and is ignored.
  for (std::size_t i = 0; i < sysopKeys.size(); ++i) {
    if (sysopKeys[i] != 0 || i + 1 == sysopKeys.size()) continue;
    if (commandForScanCode(static_cast<std::uint8_t>(sysopKeys[++i])) == CMD_HANGUP) {
      programRunner.endedBy = ProgramEnd::sysopHangUp;
      return true;
    }
  }
  // Exactly 0 seconds left already ends the transfer. A hang-up key in the same round wins, as it
  // is tested first.
  if (!session.localFileMode && sessionSecondsLeft(clockSeconds()) <= 0) {
    programRunner.endedBy = ProgramEnd::timeLimit;
    return true;
  }
  return false;
}

}  // namespace

std::string notStartedText(std::string_view program, int error) {
  std::string why;
  switch (error) {
    case DOS_FILE_NOT_FOUND: why = "not found"; break;
    case DOS_ACCESS_DENIED: why = "not allowed to run"; break;
    case DOS_NO_MEMORY: why = "not enough memory"; break;
    case DIRECT_EXEC_TOO_LITTLE_MEMORY: why = "too little memory left"; break;
    case SWAP_COPY_FAILED: why = "the swap did not succeed"; break;
    case SWAP_NOT_PREPARED: why = "no swap space"; break;
    default: why = "error " + std::to_string(error); break;
  }
  return "Penlark : " + std::string(program) + " could not be started: " + why;
}

void bindRunProgram(std::uint8_t swapDrive) {
  programRunner.swapping = swapDrive >= 'A';
  programRunner.swapFileName.clear();
  if (programRunner.swapping) {
    // The finished name, such as D:\PENLARK.SWP, is 14 characters and fills the PString exactly.
    programRunner.swapFileName.push_back(swapDrive);
    programRunner.swapFileName.append(":\\PENLARK.SWP");
  }
}

void runProgram(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  // Cleared first, so that an earlier program's end or failure is not taken for this one's.
  programRunner.endedBy = ProgramEnd::none;
  programRunner.notStarted.clear();
  if (stdio == ChildStdio::callerLink) setChildProgramWatch(transferMustEnd);
  if (programRunner.swapping && programRunner.swapper) {
    // The swapping launcher takes one string and splits it at the first blank, so a blank inside
    // the program's path would end the path there.
    std::string command(program);
    command.push_back(' ');
    command.append(arguments);
    programRunner.error = programRunner.swapper(command, programRunner.swapFileName.view(), stdio);
  } else if (!programRunner.swapping && programRunner.direct) {
    programRunner.error = programRunner.direct(program, arguments, stdio);
  } else {
    programRunner.error = DOS_FILE_NOT_FOUND;  // no launcher in this build: nothing ran
  }
  setChildProgramWatch(nullptr);
  // The caller notices nothing; the sysop learns which program and why. A swap that
  // failed has already said why in its own words (and left them in notStarted).
  const bool swapSaidWhy = programRunner.error == SWAP_COPY_FAILED || programRunner.error == SWAP_NOT_PREPARED;
  if (programRunner.error != 0 && !swapSaidWhy) {
    programRunner.notStarted = notStartedText(program, programRunner.error);
    appendFaultLogLine(programRunner.notStarted);
    showProgramNotStarted();
  }
}

void endCallIfProgramEnded() {
  switch (programRunner.endedBy) {
    case ProgramEnd::timeLimit:
      // The call is cut off before the exit because fatalExit does not come back, which is also
      // why these cases have no break.
      callCutOff();
      fatalExit(ExitCode::limitOrSysop, TIME_LIMIT_TEXT);
    case ProgramEnd::sysopHangUp:
      callCutOff();
      fatalExit(ExitCode::limitOrSysop, "");
    case ProgramEnd::none:
      break;
  }
}

void showProgramNotStarted() {
  if (!programRunner.notStarted.empty()) showSysopNotice(programRunner.notStarted);
}

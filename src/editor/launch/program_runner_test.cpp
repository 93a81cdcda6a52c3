/*
 * Checks the choice of launcher and the wording of failures with two fake launchers that start
 * nothing. Each fake records its arguments in a shared string and returns its own refusal code, so
 * both the call and the result show which one was used. The global programRunner is reset before
 * each use because bindings would otherwise carry over.
 */
#include "editor/launch/program_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos_file.h"
#include "platform/temp_dir.h"

namespace {
std::string calls;
// The bars show where one argument stops: this launcher gets program and arguments apart, the
// swapping one gets them joined by a blank.
int direct(std::string_view program, std::string_view args, ChildStdio) {
  calls += "direct[" + std::string(program) + "|" + std::string(args) + "]";
  return -4;
}
int swapper(std::string_view command, std::string_view swapFile, ChildStdio) {
  calls += "swap[" + std::string(command) + "|" + std::string(swapFile) + "]";
  return -5;
}
}  // namespace

TEST(ProgramRunner, SwapDriveChoosesTheLauncher) {
  TempDir dir;  // the fakes' refusals go to the fault log
  struct Case {
    std::uint8_t drive;
    const char* want;
  } cases[] = {{' ', "direct[EDIT.EXE|MSGTMP.]"},
               {'@', "direct[EDIT.EXE|MSGTMP.]"},  // below "A": no swapping
               {0, "direct[EDIT.EXE|MSGTMP.]"},
               {'D', "swap[EDIT.EXE MSGTMP.|D:\\PENLARK.SWP]"},
               {'A', "swap[EDIT.EXE MSGTMP.|A:\\PENLARK.SWP]"}};
  // '@' is 64, one below 'A', so the cases cover both sides of the limit.
  for (const Case& c : cases) {
    programRunner = ProgramRunnerState{};
    programRunner.direct = direct;
    programRunner.swapper = swapper;
    calls.clear();
    bindRunProgram(c.drive);
    runProgram("EDIT.EXE", "MSGTMP.");
    EXPECT_EQ(c.want, calls) << int(c.drive);
    EXPECT_EQ(c.drive >= 'A' ? -5 : -4, programRunner.error);  // the launcher's result
  }
}

TEST(ProgramRunner, AProgramThatDidNotStartIsNamedInTheFaultLog) {
  TempDir dir;
  programRunner = ProgramRunnerState{};
  bindRunProgram(' ');
  runProgram("EDIT.EXE", "MSGTMP.");  // no launcher in this build
  EXPECT_EQ(DOS_FILE_NOT_FOUND, programRunner.error);
  const std::string line = "Penlark : EDIT.EXE could not be started: not found";
  EXPECT_EQ(line, programRunner.notStarted);
  std::ostringstream log;
  // Read as binary to keep the "\r\n" visible. Comparing the whole file also proves that the line
  // was logged once.
  log << std::ifstream("PENLARK.ERR", std::ios::binary).rdbuf();
  EXPECT_EQ(line + "\r\n", log.str());
}

TEST(ProgramRunner, EachReasonIsSaidInWords) {
  struct Case {
    int error;
    const char* why;
  } cases[] = {{DOS_FILE_NOT_FOUND, "not found"},
               {DOS_ACCESS_DENIED, "not allowed to run"},
               {DOS_NO_MEMORY, "not enough memory"},
               {DIRECT_EXEC_TOO_LITTLE_MEMORY, "too little memory left"},
               {SWAP_NOT_PREPARED, "no swap space"},
               {SWAP_COPY_FAILED, "the swap did not succeed"},
               {-1, "error -1"}};
  // -1 matches no named reason and takes the default branch, which prints the number.
  for (const Case& c : cases)
    EXPECT_EQ(std::string("Penlark : DSZ.EXE could not be started: ") + c.why, notStartedText("DSZ.EXE", c.error));
}

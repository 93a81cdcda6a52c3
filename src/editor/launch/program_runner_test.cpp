#include "editor/launch/program_runner.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_file.h"

namespace {
std::string calls;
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
  struct Case {
    std::uint8_t drive;
    const char* want;
  } cases[] = {{' ', "direct[EDIT.EXE|MSGTMP.]"},
               {'@', "direct[EDIT.EXE|MSGTMP.]"},  // below "A": no swapping
               {0, "direct[EDIT.EXE|MSGTMP.]"},
               {'D', "swap[EDIT.EXE MSGTMP.|D:\\PENLARK.SWP]"},
               {'A', "swap[EDIT.EXE MSGTMP.|A:\\PENLARK.SWP]"}};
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

TEST(ProgramRunner, WithoutALauncherNothingRunsAndSaysSo) {
  programRunner = ProgramRunnerState{};
  bindRunProgram(' ');
  runProgram("EDIT.EXE", "MSGTMP.");
  EXPECT_EQ(DOS_FILE_NOT_FOUND, programRunner.error);
}

/*
 * Runs real shell scripts through the direct and the swapping launcher, with drive D mapped to a
 * temporary directory, and judges each run by what it leaves behind. A script leaves the file RAN
 * as proof that it started, and a checksum of the heap taken before and after shows whether the
 * image came back whole. Failures are provoked with fake drive data, a file size limit, a second
 * process holding the swap file, a truncated file and a fake expanded memory. The fixture rebuilds
 * heap, launcher state and log for each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/launch/direct_launcher.h"
#include "editor/launch/launch_reset.h"
#include "editor/launch/program_runner.h"
#include "editor/launch/swap_launcher.h"
#include "editor/terminal/session_end.h"
#include "platform/drives.h"
#include "platform/expanded_memory_test_support.h"
#include "platform/file_size_limit.h"
#include "platform/heap.h"
#include "platform/program_exit_test_support.h"
#include "platform/run_program.h"
#include "platform/temp_dir.h"

namespace {

// FNV-1a over the used part of the heap, in order, so a byte that is changed, moved or zeroed by a
// bad copy back shows up as another sum.
std::uint32_t checksum() {
  std::uint32_t sum = 2166136261u;
  for (std::size_t i = 0; i < heapUsedBytes(); ++i) sum = (sum ^ heapBase()[i]) * 16777619u;
  return sum;
}

std::string sysopLog;
void logToString(std::string_view line) { sysopLog.append(line).append("\n"); }

// The path returned is relative, so it works as long as the current directory is the one the
// script was written to. Without the execute bits the load itself would be refused.
std::string script(const char* name, const std::string& body) {
  TempDir::write(name, "#!/bin/sh\n" + body);
  chmod(name, 0755);
  return std::string("./") + name;
}

struct Launchers : ::testing::Test {
  TempDir dir;
  std::uint32_t image = 0;
  void SetUp() override {
    setenv("PLKCONSOLE", "none", 1);
    setenv("PLKDRIVE_D", dir.path().c_str(), 1);
    heapInit(1 << 20);
    // 40 blocks of 1000 bytes give an image of at least 40000 bytes, more than the 4096-byte file
    // limit and the 32768-byte cut that later tests use. The varying pattern lets a misplaced
    // block be noticed.
    for (int i = 0; i < 40; ++i) {
      auto* p = static_cast<std::uint8_t*>(heapAlloc(1000));
      for (int j = 0; j < 1000; ++j) p[j] = static_cast<std::uint8_t>(i * 7 + j);
    }
    image = checksum();
    // The reset has to come before the init calls, which store their launchers in the state it
    // clears. The log function is set last for the same reason.
    resetLaunchState();
    initDirectLauncher();
    initSwapLauncher();
    sysopLog.clear();
    swapLauncher.logLine = logToString;
  }
  void TearDown() override {
    setExpandedMemory(nullptr);
    setDriveInfoSource(nullptr);
    unsetenv("PLKDRIVE_D");
    unsetenv("PLKCONSOLE");
    heapInit(HEAP_DEFAULT_SIZE);
  }
  bool ran() { return access("RAN", F_OK) == 0; }
};

TEST_F(Launchers, DirectResultsAndLimits) {
  std::string prog = script("PROG.SH", "echo \"$1\" > RAN; exit 3\n");
  EXPECT_EQ(0, directExec(prog, "a b", ChildStdio::sysopTerminal));
  // The return value 0 says that the program started; its own exit code, 3 here, is kept apart in
  // dosExec.result.
  EXPECT_EQ(3, dosExec.result);
  EXPECT_EQ("a\n", TempDir::read("RAN"));
  EXPECT_EQ(DOS_FILE_NOT_FOUND, directExec("NO-SUCH.EXE", "", ChildStdio::sysopTerminal));

  // The path is cut to 79 characters and the arguments to 126.
  std::string name(77, 'p');
  // "./" and 77 letters make exactly 79 characters, so the cut drops "_ignored_part" and what is
  // left is the path of this script.
  script(name.c_str(), "printf %s \"$1\" > RAN\n");
  EXPECT_EQ(0, directExec("./" + name + "_ignored_part", std::string(200, 'a'), ChildStdio::sysopTerminal));
  EXPECT_EQ(std::string(126, 'a'), TempDir::read("RAN"));
  unlink("RAN");

  // Less than 20000 bytes above the heap top: refused. None at all: run anyway.
  heapInit(11008);
  // 11008 less 1008 leaves about 10000 bytes: under the 20000 wanted, yet not zero.
  ASSERT_NE(nullptr, heapAlloc(1008));
  EXPECT_EQ(DIRECT_EXEC_TOO_LITTLE_MEMORY, directExec(prog, "", ChildStdio::sysopTerminal));
  EXPECT_FALSE(ran());
  // Blocks of 16 divide the 1600 bytes evenly, so the loop can use up the heap to the last byte
  // and reach the case of no room at all.
  heapInit(16 * 100);
  while (heapAlloc(16)) {
  }
  EXPECT_EQ(0, directExec(prog, "", ChildStdio::sysopTerminal));
  EXPECT_TRUE(ran());
}

TEST_F(Launchers, SwapToTheFileRunsTheProgramWithTheImageOut) {
  // The program sees the image on the swap drive; afterwards it is back and the file gone.
  std::string prog = script("PROG.SH", "[ -s \"$1/PENLARK.SWP\" ] && echo \"$2\" > RAN\n");
  // Gives the name D:\PENLARK.SWP, which lands in the test's directory. The script writes RAN if
  // it finds that file there and not empty, so RAN also proves that the image was out during the
  // run.
  bindRunProgram('D');
  runProgram(prog, dir.path() + " x");
  EXPECT_EQ(0, programRunner.error);
  EXPECT_EQ("x\n", TempDir::read("RAN"));
  EXPECT_EQ(image, checksum());
  EXPECT_NE(0, access("PENLARK.SWP", F_OK));
  EXPECT_FALSE(swapLauncher.swapFileInUse);
  EXPECT_TRUE(swapLauncher.showSwapMessages);

  // A failed load is found out after the image has gone out, so the copy back must happen on this
  // path too.
  runProgram("NO-SUCH.EXE", "");
  EXPECT_EQ(DOS_FILE_NOT_FOUND, programRunner.error);
  EXPECT_EQ(image, checksum());
}

TEST_F(Launchers, SwapRefusedRunsNothing) {
  std::string prog = script("PROG.SH", "touch RAN\n");
  // The floppy claims 1 GiB free, so it is its kind that refuses it. The second drive is a fixed
  // disk whose 1000 free bytes cannot hold the image.
  struct Case {
    const char* name;
    DriveInfo drive;
  } cases[] = {
      {"1.44 MB floppy", {true, 0xF0, 3, 2, 9, 2848, 1u << 30}},
      {"too little room", {true, 0xF8, 3, 2, 9, 0, 1000}},
      {"no such drive", {}},
  };
  // Static because a lambda without captures, which is what converts to a plain function pointer,
  // can still reach it.
  static DriveInfo current;
  for (const Case& c : cases) {
    current = c.drive;
    setDriveInfoSource([](char) { return current; });
    EXPECT_EQ(SWAP_NOT_PREPARED, swapExec(prog + " ", "D:\\PENLARK.SWP", ChildStdio::sysopTerminal)) << c.name;
    EXPECT_FALSE(ran()) << c.name;
  }
  setDriveInfoSource(nullptr);

  // Another node's image in the same file is left alone.
  SwapFile other;
  ASSERT_EQ(DOS_OK, swapFileCreate(other, "D:\\PENLARK.SWP"));
  ASSERT_EQ(DOS_OK, swapFileWrite(other, "theirs", 6));
  // The attempt is made in a child so that holder and swapper are two processes, as two nodes are.
  // The child reports through its exit status, and _exit keeps it from running the exit handlers
  // it inherited.
  pid_t pid = fork();
  if (pid == 0) _exit(swapExec(prog + " ", "D:\\PENLARK.SWP", ChildStdio::sysopTerminal) == SWAP_NOT_PREPARED ? 0 : 1);
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_EQ(0, status);
  EXPECT_FALSE(ran());
  EXPECT_EQ("theirs", TempDir::read("PENLARK.SWP"));
  swapFileRelease(other);
}

TEST_F(Launchers, AnEmptyImageNeedsNoSwap) {
  // Nothing typed yet: the program runs with no swap file made, even where none could be.
  std::string prog = script("PROG.SH", "[ -e \"$1/PENLARK.SWP\" ] || touch RAN\n");
  // A fresh heap drops the fixture's blocks. With zero bytes to swap, prepareSwap succeeds before
  // it looks at the drive, so the missing directory does not matter.
  heapInit(1 << 20);
  setenv("PLKDRIVE_D", (dir.path() + "/no-such-directory").c_str(), 1);
  EXPECT_EQ(0, swapExec(prog + " " + dir.path(), "D:\\PENLARK.SWP", ChildStdio::sysopTerminal));
  EXPECT_TRUE(ran());
  EXPECT_EQ("", sysopLog);
  EXPECT_FALSE(swapLauncher.swapFileInUse);
}

TEST_F(Launchers, ASwapFileThatFailsIsReportedAndNothingRuns) {
  std::string prog = script("PROG.SH", "touch RAN\n");
  struct Case {
    const char* name;
    const char* drive;  // PLKDRIVE_D, under the test's directory
    // 4096 is far below the image size, so the file can be created but the copy out fails part
    // way, which gives SWAP_COPY_FAILED instead of SWAP_NOT_PREPARED.
    rlim_t fileSizeLimit;
    bool otherNodeHoldsIt;
    int result;
    const char* says;
  } cases[] = {
      {"directory missing", "/gone", RLIM_INFINITY, false, SWAP_NOT_PREPARED,
       "Penlark : swap file D:\\PENLARK.SWP: no drive D:; ./PROG.SH not run."},
      {"disk full", "", 4096, false, SWAP_COPY_FAILED, "swap file D:\\PENLARK.SWP not written: disk full"},
      {"another node's", "", RLIM_INFINITY, true, SWAP_NOT_PREPARED,
       "swap file D:\\PENLARK.SWP not created: in use by another node"},
  };
  for (const Case& c : cases) {
    sysopLog.clear();
    setenv("PLKDRIVE_D", (dir.path() + c.drive).c_str(), 1);
    SwapFile other;
    if (c.otherNodeHoldsIt) {  // a lock another process holds: a child of ours
      ASSERT_EQ(DOS_OK, swapFileCreate(other, "D:\\PENLARK.SWP"));
      pid_t pid = fork();
      // The child must check the log itself: what it appends goes to its own copy of sysopLog,
      // which the parent never sees.
      if (pid == 0) _exit(swapExec(prog + " ", "D:\\PENLARK.SWP", ChildStdio::sysopTerminal) == c.result &&
                          sysopLog.find(c.says) != std::string::npos ? 0 : 1);
      int status = -1;
      waitpid(pid, &status, 0);
      EXPECT_EQ(0, status) << c.name;
      swapFileRelease(other);
    } else {
      FileSizeLimit limit(c.fileSizeLimit);
      EXPECT_EQ(c.result, swapExec(prog + " ", "D:\\PENLARK.SWP", ChildStdio::sysopTerminal)) << c.name;
      EXPECT_NE(std::string::npos, sysopLog.find(c.says)) << c.name << ": " << sysopLog;
    }
    EXPECT_FALSE(ran()) << c.name;
    EXPECT_EQ(image, checksum()) << c.name;
    EXPECT_NE(0, access("PENLARK.SWP", F_OK)) << c.name;
  }
}

// The program cuts the swap file short: what was read back is kept as the draft, the
// loss is logged and the editor ends with exit code 1.
std::vector<std::uint8_t> imageBefore;
// Called through callCutOff while the editor is ending. It counts the leading bytes that match the
// copy taken before the swap, then checks that the remainder was zeroed.
void keepDraftOfWhatCameBack() {
  std::size_t intact = 0;
  while (intact < heapUsedBytes() && heapBase()[intact] == imageBefore[intact]) ++intact;
  bool restZero = true;
  for (std::size_t i = intact; i < heapUsedBytes(); ++i) restZero = restZero && heapBase()[i] == 0;
  // What the death test matches on; it fails by itself should the line not get out.
  (void)std::fprintf(stderr, "draft of %zu bytes, rest %s\n", intact, restZero ? "zero" : "garbage");
}

TEST_F(Launchers, ASwapFileCutShortKeepsWhatCameBack) {
  std::string prog = script("PROG.SH", "truncate -s 32768 \"$1/PENLARK.SWP\"\n");
  imageBefore.assign(heapBase(), heapBase() + heapUsedBytes());
  // The lost image ends the process, so the swap runs in the death test's child. The log line is
  // expected ahead of the draft line because imageLost logs before it cuts off the call.
  EXPECT_EXIT(exitAsProgram([&] {
        setCallCutOffHandler(keepDraftOfWhatCameBack);
        swapLauncher.logLine = [](std::string_view line) {
          (void)std::fprintf(stderr, "LOG %.*s\n", int(line.size()), line.data());  // matched as above
        };
        swapExec(prog + " " + dir.path(), "D:\\PENLARK.SWP", ChildStdio::sysopTerminal);
      }),
      ::testing::ExitedWithCode(1),
      "LOG Penlark : swap file D:.PENLARK.SWP lost the editor's memory while ./PROG.SH ran.*\n"
      "draft of 32768 bytes, rest zero");
  // The child's exit chain has deleted the file, in the directory that both processes share.
  EXPECT_NE(0, access("PENLARK.SWP", F_OK));
}

TEST_F(Launchers, SwapToExpandedMemory) {
  TestExpandedMemory ems;
  setExpandedMemory(&ems);
  std::string prog = script("PROG.SH", "touch RAN\n");
  // Drive D could take the image as well, but prepareSwap tries expanded memory first.
  EXPECT_EQ(0, swapExec(prog + " ", "D:\\PENLARK.SWP", ChildStdio::sysopTerminal));
  EXPECT_TRUE(ran());
  EXPECT_EQ(image, checksum());
  EXPECT_FALSE(ems.allocated);  // released after the run
  EXPECT_NE(0, access("PENLARK.SWP", F_OK));  // never needed
  EXPECT_FALSE(swapLauncher.showSwapMessages);  // from now on, no notices

  // A page that cannot be mapped: nothing runs and the editor goes on unharmed.
  unlink("RAN");
  // Makes the very next mapping fail, which falls in the copy out. Once pages are allocated there
  // is no falling back to the swap file.
  ems.failMapAt = ems.mapCalls + 1;
  EXPECT_EQ(SWAP_COPY_FAILED, swapExec(prog + " ", "D:\\PENLARK.SWP", ChildStdio::sysopTerminal));
  EXPECT_FALSE(ran());
  EXPECT_EQ(image, checksum());
}

}  // namespace

/*
 * Checks the swap file's rules against real files in a temporary directory: exclusive holding,
 * takeover of a leftover file, and refusal of a symlink. The contest for the lock is played with a
 * forked process, kept in step with the test by two pipes, one to say the file is held and one to
 * let it go.
 */
#include "platform/swap_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/temp_dir.h"

namespace {

// Another node: a process of its own that takes the swap file and holds it until told.
struct OtherNode {
  pid_t pid = -1;
  int release[2] = {-1, -1};
  explicit OtherNode(const char* name) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid = fork();
    if (pid == 0) {
      SwapFile f;
      char ok = swapFileCreate(f, name) == DOS_OK ? 'y' : 'n';
      // The image is written before the ready byte is sent, so the parent finds both the lock and
      // the contents in place once its read returns.
      if (ok == 'y') swapFileWrite(f, "IMAGE", 5);
      if (write(ready[1], &ok, 1) != 1) _exit(2);
      char c;
      if (read(release[0], &c, 1) < 0) _exit(2);
      swapFileRelease(f);
      // _exit ends the child without running the test program's exit handlers or the parent's
      // destructors, such as that of TempDir.
      _exit(0);
    }
    char c = 0;
    // A child that could not take the file sends 'n'; pid then turns -1, which the test's
    // ASSERT_GT catches.
    if (read(ready[0], &c, 1) != 1 || c != 'y') pid = -1;
    close(ready[0]);
    close(ready[1]);
  }
  void finish() {
    if (write(release[1], "x", 1) != 1) return;
    int status;
    // Waiting for the exit guarantees that the child's release, and so its delete, is over before
    // the test looks for the file.
    waitpid(pid, &status, 0);
  }
};

TEST(SwapFile, ANodeNeverOverwritesAnotherNodesImage) {
  TempDir dir;
  OtherNode other("PENLARK.SWP");
  ASSERT_GT(other.pid, 0);
  SwapFile mine;
  EXPECT_EQ(DOS_SHARING_VIOLATION, swapFileCreate(mine, "PENLARK.SWP"));
  EXPECT_EQ("IMAGE", TempDir::read("PENLARK.SWP"));  // not emptied
  other.finish();
  EXPECT_NE(0, access("PENLARK.SWP", F_OK));  // its owner deleted it
  EXPECT_EQ(DOS_OK, swapFileCreate(mine, "PENLARK.SWP"));
  swapFileRelease(mine);
}

TEST(SwapFile, AFileLeftByACrashIsTakenOverEmpty) {
  TempDir dir;
  TempDir::write("PENLARK.SWP", "old image of a crashed run");
  // Without write permission the first open is refused for an ordinary user, which leads
  // swapFileCreate through its chmod and second open.
  chmod("PENLARK.SWP", 0444);
  SwapFile f;
  ASSERT_EQ(DOS_OK, swapFileCreate(f, "PENLARK.SWP"));
  EXPECT_EQ("", TempDir::read("PENLARK.SWP"));
  ASSERT_EQ(DOS_OK, swapFileWrite(f, "abc", 3));
  ASSERT_EQ(DOS_OK, swapFileRewind(f));
  char back[4] = {};
  EXPECT_EQ(DOS_OK, swapFileRead(f, back, 3));
  EXPECT_STREQ("abc", back);
  EXPECT_EQ(DOS_READ_FAULT, swapFileRead(f, back, 3));  // nothing more there
  swapFileRelease(f);
  EXPECT_NE(0, access("PENLARK.SWP", F_OK));
  swapFileRelease(f);  // twice is harmless
}

TEST(SwapFile, ASymlinkInTheSwapDirectoryIsNotFollowed) {
  TempDir dir;
  TempDir::write("victim", "precious");
  ASSERT_EQ(0, symlink("victim", "PENLARK.SWP"));
  SwapFile f;
  EXPECT_NE(DOS_OK, swapFileCreate(f, "PENLARK.SWP"));
  EXPECT_EQ("precious", TempDir::read("victim"));
}

}  // namespace

/*
 * Checks the letter mapping, the host's answers and a replaced source in one test that changes the
 * environment as it goes.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Drives, LettersMapToDirectories) {
  setenv("PLKDRIVE_D", "/var/tmp", 1);
  setenv("TMPDIR", "/tmp", 1);
  unsetenv("PLKDRIVE_A");
  unsetenv("PLKDRIVE_C");
  EXPECT_EQ("/var/tmp", driveDirectory('d'));
  EXPECT_EQ("/tmp", driveDirectory('C'));
  EXPECT_EQ("", driveDirectory('A'));
  EXPECT_EQ("", driveDirectory('1'));

  DriveInfo d = driveInformation('D');
  EXPECT_TRUE(d.valid);
  EXPECT_EQ(0xF8, d.mediaByte);
  EXPECT_EQ(3, d.driveNumber);  // its own
  EXPECT_GT(d.freeBytes, 0u);
  EXPECT_FALSE(driveInformation('A').valid);
  // The letter is mapped here, but stat fails on its directory.
  setenv("PLKDRIVE_E", "/no/such/dir", 1);
  EXPECT_FALSE(driveInformation('E').valid);
  unsetenv("PLKDRIVE_E");

  setDriveInfoSource([](char) {
    DriveInfo floppy;
    floppy.valid = true;
    floppy.mediaByte = 0xF0;
    return floppy;
  });
  EXPECT_EQ(0xF0, driveInformation('A').mediaByte);
  // The source is global, so the lambda would otherwise answer later callers in this process too.
  setDriveInfoSource(nullptr);
}

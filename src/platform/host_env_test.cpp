#include "platform/host_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/drives.h"

TEST(HostEnv, ClockEnvironmentAndProgramPath) {
  std::int32_t now = clockSeconds();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86400);
  setClockSource([] { return std::int32_t{4242}; });
  EXPECT_EQ(4242, clockSeconds());
  setClockSource(nullptr);

  setenv("PLK_TEST_VALUE", "x y", 1);
  EXPECT_EQ("x y", environmentValue("PLK_TEST_VALUE"));
  unsetenv("PLK_TEST_VALUE");
  EXPECT_EQ("", environmentValue("PLK_TEST_VALUE"));

  EXPECT_TRUE(programPath().ends_with("/unit_tests")) << programPath();
}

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
  setDriveInfoSource(nullptr);
}

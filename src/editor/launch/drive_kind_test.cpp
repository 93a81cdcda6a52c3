#include "editor/launch/drive_kind.h"

#include <gtest/gtest.h>

#include "platform/drives.h"

namespace {

// Drive A to F as DOS would describe them: the media byte, the drive the parameter
// block names (-1: the letter itself), FATs, sectors per FAT and clusters.
struct Fake {
  std::uint8_t media;
  int names;
  int fats;
  std::uint16_t sectorsPerFat;
  std::uint16_t clusters;
};
Fake drives[26];
bool present[26];

DriveInfo fakeInformation(char letter) {
  DriveInfo d;
  int i = letter - 'A';
  if (i < 0 || i >= 26 || !present[i]) return d;
  d.valid = true;
  d.mediaByte = drives[i].media;
  d.driveNumber = static_cast<std::uint8_t>(drives[i].names < 0 ? i : drives[i].names);
  d.fatCount = drives[i].fats;
  d.sectorsPerFat = drives[i].sectorsPerFat;
  d.clusterCount = drives[i].clusters;
  return d;
}

struct DriveKind : ::testing::Test {
  void SetUp() override { setDriveInfoSource(fakeInformation); }
  void TearDown() override { setDriveInfoSource(nullptr); }
  void set(char letter, Fake f) {
    drives[letter - 'A'] = f;
    present[letter - 'A'] = true;
  }
};

TEST_F(DriveKind, ByMediaByteAndParameterBlock) {
  struct Case {
    Fake drive;
    int want;
  } cases[] = {
      {{0xF8, -1, 2, 9, 10000}, DRIVE_FIXED_DISK},
      {{0xF8, -1, 1, 9, 10000}, DRIVE_RAM_DISK},  // one FAT counts before the media byte
      {{0xF0, -1, 2, 9, 2848}, 3},                // the 1.44 MB floppy
      {{0xF0, -1, 2, 9, 2847}, DRIVE_OTHER},
      {{0xFD, -1, 2, 3, 355}, 5},
      {{0xFD, -1, 2, 2, 355}, 0},
      {{0xF9, -1, 2, 3, 714}, 1},
      {{0xF9, -1, 2, 7, 1423}, 1},
      {{0xF9, -1, 2, 7, 2372}, 2},
      {{0xFE, -1, 2, 1, 313}, 4},
  };
  for (const Case& c : cases) {
    set('C', c.drive);
    EXPECT_EQ(c.want, classifyDrive('c')) << int(c.drive.media) << " " << c.drive.clusters;
  }
}

TEST_F(DriveKind, AnotherNameIsClassifiedAsTheDriveItNames) {
  set('A', {0xF0, -1, 2, 9, 2848});
  set('B', {0xF8, 0, 2, 9, 10000});  // B: is another name for A:
  EXPECT_EQ(3, classifyDrive('B'));
  set('D', {0xF8, 4, 2, 9, 0});  // D: and E: name each other: no drive at all
  set('E', {0xF8, 3, 2, 9, 0});
  EXPECT_EQ(DRIVE_INVALID, classifyDrive('D'));
  EXPECT_EQ(DRIVE_INVALID, classifyDrive('Q'));  // not there
  EXPECT_EQ(DRIVE_INVALID, classifyDrive('1'));
}

TEST(DriveKindOnTheHost, AMappedDirectoryIsAFixedOrRamDisk) {
  setenv("PLKDRIVE_D", "/dev/shm", 1);
  EXPECT_EQ(DRIVE_RAM_DISK, classifyDrive('D'));
  setenv("PLKDRIVE_D", "/", 1);
  EXPECT_EQ(DRIVE_FIXED_DISK, classifyDrive('D'));
  unsetenv("PLKDRIVE_D");
  EXPECT_EQ(DRIVE_INVALID, classifyDrive('A'));
}

}  // namespace

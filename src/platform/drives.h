// Drive letters of the swap file: drive X is the directory named by PLKDRIVE_X; C to Z
// default to the system's temporary directory; A and B map to nothing.
#pragma once

#include <cstdint>
#include <string>

// The directory of a drive letter (either case), empty when the drive is not mapped.
std::string driveDirectory(char letter);

// What DOS reports about a drive: its media byte, number of FATs and free space.
struct DriveInfo {
  bool valid = false;         // false: invalid drive
  std::uint8_t mediaByte = 0; // F8h fixed disk
  int fatCount = 0;           // 2 on a disk, 1 on a RAM disk (tmpfs)
  std::uint64_t freeBytes = 0;
};

DriveInfo driveInformation(char letter);
// Tests put a replacement here (the floppy rules of the swap launcher); nullptr restores.
void setDriveInfoSource(DriveInfo (*source)(char letter));

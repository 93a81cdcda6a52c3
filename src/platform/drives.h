// Drive letters of the swap file: drive X is the directory named by PLKDRIVE_X; C to Z
// default to the system's temporary directory; A and B map to nothing.
#pragma once

#include <cstdint>
#include <string>

// The directory of a drive letter (either case), empty when the drive is not mapped.
std::string driveDirectory(char letter);

// What DOS reports about a drive: its media byte, its drive parameter block (the drive
// it names, FATs, sectors per FAT, highest cluster + 1) and its free space. A host
// drive is its own, with two FATs (one on tmpfs, a RAM disk) and no FAT geometry.
struct DriveInfo {
  bool valid = false;         // false: invalid drive
  std::uint8_t mediaByte = 0; // F8h fixed disk
  std::uint8_t driveNumber = 0;  // the drive of the parameter block, A = 0
  int fatCount = 0;
  std::uint16_t sectorsPerFat = 0;
  std::uint16_t clusterCount = 0;
  std::uint64_t freeBytes = 0;
};

DriveInfo driveInformation(char letter);
// Tests put a replacement here (the floppy rules of the swap launcher); nullptr restores.
void setDriveInfoSource(DriveInfo (*source)(char letter));

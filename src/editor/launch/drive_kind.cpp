#include "editor/launch/drive_kind.h"

#include <cctype>

#include "platform/drives.h"

int classifyDrive(char letter) {
  // A letter is another name for the drive its parameter block names; a chain of such
  // names ends after as many steps as there are letters.
  for (int step = 0; step < 26; ++step) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (up < 'A' || up > 'Z') return DRIVE_INVALID;
    DriveInfo d = driveInformation(up);
    if (!d.valid) return DRIVE_INVALID;
    if (d.driveNumber != up - 'A') {
      letter = static_cast<char>('A' + d.driveNumber);
      continue;
    }
    if (d.fatCount == 1) return DRIVE_RAM_DISK;
    if (d.mediaByte == 0xF8) return DRIVE_FIXED_DISK;
    if (d.mediaByte == 0xFD && d.sectorsPerFat != 2) return 5;
    if (d.mediaByte >= 0xF9) {
      switch (d.clusterCount) {
        case 355: return 0;
        case 714: case 1423: return 1;
        case 2372: return 2;
        default: return 4;
      }
    }
    if (d.mediaByte == 0xF0 && d.clusterCount == 2848) return 3;
    return DRIVE_OTHER;
  }
  return DRIVE_INVALID;
}

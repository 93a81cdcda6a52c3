// What kind of drive a swap drive letter is, by the media byte and the parameter block
// DOS reports for it: kinds 0 to 4 are floppy disks, which never take the swap file.
#pragma once

constexpr int DRIVE_FIXED_DISK = 6;
constexpr int DRIVE_RAM_DISK = 7;
constexpr int DRIVE_OTHER = 9;
constexpr int DRIVE_INVALID = 10;

// 0 to 3 floppy disks by their number of clusters, 4 another floppy disk, 5 a disk of
// media FDh, 6 fixed disk, 7 RAM disk, 9 anything else, 10 no such drive.
int classifyDrive(char letter);

constexpr bool isFloppyDrive(int kind) { return kind >= 0 && kind <= 4; }

// What tells two descriptors or paths apart as devices: the caller's line and the
// sysop's terminal must never turn out to be one terminal under two names.
#pragma once

#include <sys/types.h>

struct DeviceIdentity {
  bool known = false;                // stat found it
  bool controllingTerminal = false;  // this process's controlling terminal, by any name
  bool characterDevice = false;
  dev_t device = 0;   // the file system the name is on
  ino_t inode = 0;
  dev_t special = 0;  // a character device's own number (st_rdev)
};

// An open descriptor; unknown when it is not open.
DeviceIdentity descriptorIdentity(int fd);
// A path, without opening it; unknown when it cannot be looked at. /dev/tty is the
// controlling terminal (when there is one).
DeviceIdentity pathIdentity(const char* path);
// Both known and one device: the same terminal (by its device number, or as the
// controlling terminal, whichever names it), or the same file or socket.
bool sameDevice(const DeviceIdentity& a, const DeviceIdentity& b);

// Whether the terminal the door would show the sysop's screen on, and read the sysop's
// hot keys from, is known to be the sysop's and not the caller's own. Only a console
// the door knows is the sysop's gets the sysop's row and keys: a shell, a hang-up and
// the local editor must never reach a caller.
#pragma once

#include <cstdint>

#include "platform/device_identity.h"

enum class ConsoleOrigin : std::uint8_t {
  none,                 // no terminal
  setting,              // PLKCONSOLE named it
  controllingTerminal,  // the terminal the door was started from
};

// Where the caller's line is, as far as the door can tell before (and after) opening it.
struct LinePlace {
  bool onStdio = false;  // standard input and output
  // PLKPORTn, the drop file or the command line named the device; otherwise it is the
  // port's default, which may not be where the caller is at all.
  bool named = false;
  bool opened = true;  // false: the device would not open
  DeviceIdentity in, out;
};

// The sysop's terminal is one the sysop named, or the controlling terminal while the
// caller's line is known to be another device. Never the caller's device itself
// (whatever named it); never the controlling terminal of a caller on standard input
// and output (it is the caller's pty), nor of a call whose line no setting named and
// that would not open (the caller may be there).
bool consoleIsSysops(ConsoleOrigin origin, const DeviceIdentity& consoleIn, const DeviceIdentity& consoleOut,
                     const LinePlace& line);

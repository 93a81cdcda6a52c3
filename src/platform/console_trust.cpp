/*
 * A shared device is ruled out first, on either descriptor, so even a terminal the setting named
 * loses to it.
 */
#include "platform/console_trust.h"

#include <initializer_list>

bool consoleIsSysops(ConsoleOrigin origin, const DeviceIdentity& consoleIn, const DeviceIdentity& consoleOut,
                     const LinePlace& line) {
  if (origin == ConsoleOrigin::none) return false;
  for (const DeviceIdentity* console : {&consoleIn, &consoleOut}) {
    if (sameDevice(*console, line.in) || sameDevice(*console, line.out)) return false;
  }
  if (origin == ConsoleOrigin::setting) return true;
  if (line.onStdio) return false;
  // An unnamed line passes only if it opened.
  return line.named || line.opened;
}

/*
 * Switches a tty between the mode it was found in and raw mode; TerminalMode carries both, so
 * either can be set again later. terminalEnterRaw comes first: leaving, re-entering and setting
 * the speed do nothing until saved is set.
 */
#include "platform/terminal_mode.h"

#include <unistd.h>

bool terminalEnterRaw(TerminalMode& mode, int fd, bool keepLineUp) {
  // Reading the mode again here would save raw mode as the original.
  if (mode.raw && mode.fd == fd) return true;
  struct termios t {};
  if (fd < 0 || tcgetattr(fd, &t) != 0) return false;
  mode.fd = fd;
  mode.original = t;
  mode.saved = true;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CREAD;
  if (keepLineUp) {
    t.c_cflag &= ~HUPCL;
    mode.original.c_cflag &= ~HUPCL;
  }
  // A read returns as soon as one byte is there, with no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  mode.rawMode = t;
  mode.raw = tcsetattr(fd, TCSANOW, &t) == 0;
  return mode.raw;
}

void terminalReenterRaw(TerminalMode& mode) {
  if (!mode.saved || mode.raw) return;
  mode.raw = tcsetattr(mode.fd, TCSANOW, &mode.rawMode) == 0;
}

void terminalLeaveRaw(TerminalMode& mode) {
  if (!mode.saved || !mode.raw) return;
  tcsetattr(mode.fd, TCSANOW, &mode.original);
  mode.raw = false;
}

namespace {

struct LineSpeed {
  long bitsPerSecond;
  speed_t code;
};
// Keep in rising order: standardLineSpeed takes the last entry not above the request.
constexpr LineSpeed LINE_SPEEDS[] = {
    {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},     {2400, B2400},
    {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400},
};

}  // namespace

long standardLineSpeed(long bitsPerSecond) {
  long chosen = 0;
  for (const LineSpeed& s : LINE_SPEEDS)
    if (s.bitsPerSecond <= bitsPerSecond) chosen = s.bitsPerSecond;
  return chosen;
}

bool terminalSetSpeed(TerminalMode& mode, long bitsPerSecond) {
  const long standard = standardLineSpeed(bitsPerSecond);
  speed_t s = B0;
  for (const LineSpeed& entry : LINE_SPEEDS)
    if (entry.bitsPerSecond == standard) s = entry.code;
  if (s == B0 || !mode.saved) return false;
  cfsetispeed(&mode.rawMode, s);
  cfsetospeed(&mode.rawMode, s);
  // Outside raw mode the speed is only stored, and terminalReenterRaw applies it.
  return !mode.raw || tcsetattr(mode.fd, TCSANOW, &mode.rawMode) == 0;
}

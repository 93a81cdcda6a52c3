#include "platform/terminal_mode.h"

#include <unistd.h>

bool terminalEnterRaw(TerminalMode& mode, int fd, bool keepLineUp) {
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

bool terminalSetSpeed(TerminalMode& mode, long bitsPerSecond) {
  speed_t s;
  switch (bitsPerSecond) {
    case 300: s = B300; break;
    case 600: s = B600; break;
    case 1200: s = B1200; break;
    case 2400: s = B2400; break;
    case 4800: s = B4800; break;
    case 9600: s = B9600; break;
    case 19200: s = B19200; break;
    case 38400: s = B38400; break;
    default: return false;
  }
  if (!mode.saved) return false;
  cfsetispeed(&mode.rawMode, s);
  cfsetospeed(&mode.rawMode, s);
  return !mode.raw || tcsetattr(mode.fd, TCSANOW, &mode.rawMode) == 0;
}

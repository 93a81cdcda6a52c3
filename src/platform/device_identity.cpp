#include "platform/device_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The controlling terminal's own name, whatever terminal it stands for.
constexpr unsigned TTY_MAJOR = 5;
constexpr unsigned TTY_MINOR = 0;

DeviceIdentity fromStat(const struct stat& st) {
  DeviceIdentity id;
  id.known = true;
  id.characterDevice = S_ISCHR(st.st_mode);
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.special = id.characterDevice ? st.st_rdev : 0;
  return id;
}

bool haveControllingTerminal() {
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

DeviceIdentity descriptorIdentity(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return {};
  DeviceIdentity id = fromStat(st);
  // tcgetsid answers only for the controlling terminal: a pty's own name (/dev/pts/4)
  // and /dev/tty are then one device, although their numbers differ.
  id.controllingTerminal = id.characterDevice && tcgetsid(fd) != -1;
  return id;
}

DeviceIdentity pathIdentity(const char* path) {
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0) return {};
  DeviceIdentity id = fromStat(st);
  if (id.characterDevice && major(st.st_rdev) == TTY_MAJOR && minor(st.st_rdev) == TTY_MINOR) {
    id.controllingTerminal = haveControllingTerminal();
  }
  return id;
}

bool sameDevice(const DeviceIdentity& a, const DeviceIdentity& b) {
  if (!a.known || !b.known) return false;
  if (a.controllingTerminal && b.controllingTerminal) return true;
  if (a.characterDevice && b.characterDevice) return a.special == b.special;
  return a.device == b.device && a.inode == b.inode;
}

/*
 * Resolves a drive letter to a host directory through environment variables, then fills a
 * DriveInfo from what the file system reports about that directory. A replaceable function pointer
 * stands in front of the host lookup, so callers of driveInformation reach either source the same
 * way.
 */
#include "platform/drives.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cctype>

#include "platform/host_env.h"

namespace {

constexpr long TMPFS_MAGIC_NUMBER = 0x01021994;

DriveInfo (*driveInfoSource)(char) = nullptr;

DriveInfo hostDriveInformation(char letter) {
  DriveInfo info;
  std::string dir = driveDirectory(letter);
  if (dir.empty()) return info;
  struct statvfs vfs;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || statvfs(dir.c_str(), &vfs) != 0)
    return info;
  info.valid = true;
  info.mediaByte = 0xF8;
  // Either case works: 'd' gives 'D' - 'A' = 3. driveDirectory has already turned non-letters
  // away.
  info.driveNumber = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A');
  struct statfs fs;
  bool ramDisk = statfs(dir.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == TMPFS_MAGIC_NUMBER;
  info.fatCount = ramDisk ? 1 : 2;
  // Blocks open to unprivileged users, in units of f_frsize; widening before the multiplication
  // avoids overflow where those types are narrower.
  info.freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return info;
}

}  // namespace

std::string driveDirectory(char letter) {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (up < 'A' || up > 'Z') return {};
  std::string name = "PLKDRIVE_";
  name.push_back(up);
  std::string dir = environmentValue(name);
  if (!dir.empty()) return dir;
  if (up < 'C') return {};
  dir = environmentValue("TMPDIR");
  return dir.empty() ? std::string("/tmp") : dir;
}

DriveInfo driveInformation(char letter) {
  return driveInfoSource ? driveInfoSource(letter) : hostDriveInformation(letter);
}

void setDriveInfoSource(DriveInfo (*source)(char)) { driveInfoSource = source; }

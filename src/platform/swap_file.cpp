#include "platform/swap_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The path still names the file open on fd: nobody deleted or replaced it meanwhile.
bool pathNamesDescriptor(const std::string& path, int fd) {
  struct stat byPath, byFd;
  return stat(path.c_str(), &byPath) == 0 && fstat(fd, &byFd) == 0 && sameFile(byPath, byFd);
}

int openForSwap(const std::string& path) {
  // No symlink is followed: the swap drive is often a directory every user can write.
  constexpr int FLAGS = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int fd = open(path.c_str(), FLAGS, 0600);
  if (fd < 0 && errno == EACCES && chmod(path.c_str(), 0600) == 0)
    fd = open(path.c_str(), FLAGS, 0600);  // left read-only by an earlier crash
  return fd;
}

}  // namespace

DosError swapFileCreate(SwapFile& file, std::string_view dosName) {
  file = SwapFile{};
  std::string path = dosHostPath(dosName);
  if (path.empty()) return DOS_PATH_NOT_FOUND;
  // A holder that deletes the file between our open and our lock leaves us a file no
  // longer named: open the name again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = openForSwap(path);
    if (fd < 0) return dosErrorFromErrno(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return DOS_ACCESS_DENIED;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      close(fd);
      return err == EWOULDBLOCK ? DOS_SHARING_VIOLATION : dosErrorFromErrno(err);
    }
    if (!pathNamesDescriptor(path, fd)) {
      close(fd);
      continue;
    }
    if (ftruncate(fd, 0) != 0) {
      int err = errno;
      close(fd);
      return dosErrorFromErrno(err);
    }
    fchmod(fd, 0600);  // the image holds the caller's message
    file.fd = fd;
    file.path = std::move(path);
    return DOS_OK;
  }
  return DOS_SHARING_VIOLATION;
}

DosError swapFileRewind(SwapFile& file) {
  if (file.fd < 0) return DOS_INVALID_HANDLE;
  return lseek(file.fd, 0, SEEK_SET) == 0 ? DOS_OK : dosErrorFromErrno(errno);
}

DosError swapFileWrite(SwapFile& file, const void* bytes, std::size_t count) {
  if (file.fd < 0) return DOS_INVALID_HANDLE;
  ssize_t n;
  do {
    n = write(file.fd, bytes, count);
  } while (n < 0 && errno == EINTR);
  file.lastError = n < 0 ? dosErrorFromErrno(errno)
                   : static_cast<std::size_t>(n) == count ? DOS_OK
                                                          : DOS_WRITE_FAULT;
  return file.lastError;
}

DosError swapFileRead(SwapFile& file, void* bytes, std::size_t count) {
  if (file.fd < 0) return DOS_INVALID_HANDLE;
  ssize_t n;
  do {
    n = read(file.fd, bytes, count);
  } while (n < 0 && errno == EINTR);
  file.lastError = n < 0 ? dosErrorFromErrno(errno, true)
                   : static_cast<std::size_t>(n) == count ? DOS_OK
                                                          : DOS_READ_FAULT;
  return file.lastError;
}

void swapFileRemoveAtSignal(const SwapFile& file) {
  if (file.fd >= 0 && pathNamesDescriptor(file.path, file.fd)) unlink(file.path.c_str());
}

void swapFileRelease(SwapFile& file) {
  if (file.fd < 0) return;
  swapFileRemoveAtSignal(file);
  close(file.fd);  // the lock goes with it
  file = SwapFile{};
}

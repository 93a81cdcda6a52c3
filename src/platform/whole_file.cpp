/*
 * Replaces or deletes a file given by its DOS name and reports host failures as DOS errors. An
 * existing file's own path is preferred, and a write builds a new path only when none is found.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

DosError dosWriteWhole(std::string_view dosName, std::string_view bytes) {
  std::string path = dosFindExisting(dosName);
  if (path.empty()) path = dosHostPath(dosName);
  if (path.empty()) return DOS_PATH_NOT_FOUND;
  // Same directory as the target, because rename cannot cross file systems.
  std::string fresh = path + ".XXXXXX";
  int fd = mkstemp(fresh.data());
  if (fd < 0) return dosErrorFromErrno(errno);
  DosError err = DOS_OK;
  // A write may take only part of the bytes; after EINTR neither done nor err changes, so the loop
  // tries again.
  for (std::size_t done = 0; done < bytes.size() && err == DOS_OK;) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      err = dosErrorFromErrno(errno);
    } else if (n == 0) {
      err = DOS_WRITE_FAULT;
    }
  }
  if (err == DOS_OK && fsync(fd) != 0) err = dosErrorFromErrno(errno);
  // Closed even after an error, but the first error is the one returned.
  if (::close(fd) != 0 && err == DOS_OK) err = dosErrorFromErrno(errno);
  if (err == DOS_OK && std::rename(fresh.c_str(), path.c_str()) != 0) err = dosErrorFromErrno(errno);
  if (err != DOS_OK) ::unlink(fresh.c_str());
  return err;
}

DosError dosDelete(std::string_view dosName) {
  std::string path = dosFindExisting(dosName);
  if (path.empty()) return DOS_FILE_NOT_FOUND;
  return ::unlink(path.c_str()) == 0 ? DOS_OK : dosErrorFromErrno(errno);
}

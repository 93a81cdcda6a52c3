#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/drives.h"

DosError dosErrorFromErrno(int err, bool reading) {
  switch (err) {
    case 0: return DOS_OK;
    case ENOENT: return DOS_FILE_NOT_FOUND;
    case ENOTDIR: return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_TOO_MANY_OPEN;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return DOS_ACCESS_DENIED;
    case EBADF: return DOS_INVALID_HANDLE;
    case ENOMEM: return DOS_NO_MEMORY;
    case EEXIST: return DOS_FILE_EXISTS;
    case ENOSPC:
    case EFBIG: return DOS_WRITE_FAULT;
    case EIO: return reading ? DOS_READ_FAULT : DOS_WRITE_FAULT;
    default: return DOS_ACCESS_DENIED;
  }
}

std::string dosHostPath(std::string_view dosName) {
  std::string path;
  if (dosName.size() >= 2 && dosName[1] == ':' &&
      ((dosName[0] >= 'A' && dosName[0] <= 'Z') || (dosName[0] >= 'a' && dosName[0] <= 'z'))) {
    path = driveDirectory(dosName[0]);
    if (path.empty()) return {};  // an unmapped drive: no path at all
    dosName.remove_prefix(2);
    // "X:NAME" and "X:\NAME" both mean the drive's directory.
    if (!path.empty() && path.back() != '/' && !dosName.empty() && dosName[0] != '\\' &&
        dosName[0] != '/')
      path.push_back('/');
  }
  for (char c : dosName) path.push_back(c == '\\' ? '/' : c);
  // A dot that ends the name with no extension is DOS's way of writing "no extension".
  std::size_t slash = path.rfind('/');
  std::string_view last = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (last.size() > 1 && last.back() == '.' && last != "..") path.pop_back();
  return path;
}

namespace {

bool pathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A case-insensitive match of the last component in its directory; the smallest name
// in byte order wins, so the choice does not depend on directory order.
std::string caseInsensitiveMatch(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return {};
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (struct dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, base.c_str()) == 0 && (best.empty() || best > e->d_name))
      best = e->d_name;
  }
  closedir(d);
  if (best.empty()) return {};
  return slash == std::string::npos ? best : path.substr(0, slash + 1) + best;
}

DosError openHost(const std::string& path, int flags, DosFile& file) {
  int fd;
  // Non-blocking for the open alone: a FIFO must not hold the program before the check.
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dosErrorFromErrno(errno);
  struct stat st;
  // DOS opens files only: no directory, pipe or device.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return DOS_ACCESS_DENIED;
  }
  if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  dosClose(file);
  file.adopt(fd);
  return DOS_OK;
}

}  // namespace

std::string dosFindExisting(std::string_view dosName) {
  std::string path = dosHostPath(dosName);
  if (path.empty()) return {};
  if (pathExists(path)) return path;
  return caseInsensitiveMatch(path);
}

bool dosFileExists(std::string_view dosName) {
  std::string path = dosFindExisting(dosName);
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

DosFile& DosFile::operator=(DosFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

DosError dosOpen(std::string_view dosName, DosOpenMode mode, DosFile& file) {
  std::string path = dosFindExisting(dosName);
  if (path.empty()) {
    // Tell a missing directory from a missing file, as DOS does.
    std::string want = dosHostPath(dosName);
    std::size_t slash = want.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st;
      std::string dir = want.substr(0, slash);
      if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_PATH_NOT_FOUND;
    }
    return DOS_FILE_NOT_FOUND;
  }
  int flags = mode == DosOpenMode::Read ? O_RDONLY : mode == DosOpenMode::Write ? O_WRONLY : O_RDWR;
  return openHost(path, flags, file);
}

namespace {

// The file a replacement lands on: the existing name (through any symbolic links), or
// the name itself when there is none yet. Empty when the name cannot be a file.
std::string replacementTarget(std::string_view dosName, DosError& error) {
  std::string path = dosFindExisting(dosName);
  if (path.empty()) path = dosHostPath(dosName);
  error = DOS_PATH_NOT_FOUND;
  if (path.empty()) return {};
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    error = dosErrorFromErrno(errno);
    return errno == ENOENT ? path : std::string();
  }
  if (S_ISLNK(st.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) {
      error = DOS_ACCESS_DENIED;  // a link to nothing: there is no file to keep it for
      return {};
    }
    path = real;
    std::free(real);
    if (stat(path.c_str(), &st) != 0) return {};
  }
  if (!S_ISREG(st.st_mode)) {
    error = DOS_ACCESS_DENIED;
    return {};
  }
  return path;
}

DosError writeAllTo(int fd, std::string_view bytes) {
  DosFile file;
  file.adopt(fd);
  DosError err = dosWrite(file, bytes.data(), bytes.size());
  if (err == DOS_OK && fsync(fd) != 0 && errno != EINVAL) err = dosErrorFromErrno(errno);
  DosError closed = dosClose(file);
  return err != DOS_OK ? err : closed;
}

}  // namespace

namespace {

// Who may read the replaced file: whoever might before (a BBS's file keeps the old one's
// permissions, a new name gets the usual ones), or this user alone (a caller's draft).
enum class FileReaders { asBefore, thisUserOnly };

// Writes bytes to a new file beside target and renames it over target once it is whole
// and on disk. A file system that cannot set permissions (a FAT mount) still takes a
// shared file with what it gives every file; a private one is not written there.
DosError replaceWhole(const std::string& target, std::string_view bytes, FileReaders readers) {
  mode_t mode = 0600;
  if (readers == FileReaders::asBefore) {
    struct stat st;
    const mode_t mask = umask(0);
    umask(mask);  // only read: umask has no other way to tell it
    mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask);
  }
  std::size_t slash = target.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".plk-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return dosErrorFromErrno(errno);
  DosError error = DOS_OK;
  if (fchmod(fd, mode) != 0 && readers == FileReaders::thisUserOnly) error = dosErrorFromErrno(errno);
  if (error == DOS_OK) {
    error = writeAllTo(fd, bytes);
  } else {
    ::close(fd);  // nothing was written: the error that counts is fchmod's
  }
  if (error == DOS_OK && rename(temp.c_str(), target.c_str()) != 0) error = dosErrorFromErrno(errno);
  if (error != DOS_OK) unlink(temp.c_str());
  return error;
}

}  // namespace

DosError dosReplaceFile(std::string_view dosName, std::string_view bytes) {
  DosError error = DOS_OK;
  std::string target = replacementTarget(dosName, error);
  if (target.empty()) return error;
  return replaceWhole(target, bytes, FileReaders::asBefore);
}

DosError dosReplacePrivateFile(std::string_view dosName, std::string_view bytes) {
  const std::string target = dosHostPath(dosName);
  if (target.empty()) return DOS_PATH_NOT_FOUND;
  struct stat st;
  // A link planted under the name is never written through (the rename would only
  // replace the link, but refusing says why the draft was not kept).
  if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return DOS_ACCESS_DENIED;
  return replaceWhole(target, bytes, FileReaders::thisUserOnly);
}

DosError dosOpenPrivate(std::string_view dosName, DosFile& file) {
  const std::string path = dosHostPath(dosName);
  if (path.empty()) return DOS_PATH_NOT_FOUND;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ELOOP ? DOS_ACCESS_DENIED : dosErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    ::close(fd);
    return DOS_ACCESS_DENIED;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  dosClose(file);
  file.adopt(fd);
  return DOS_OK;
}

DosError dosRead(DosFile& file, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (!file.isOpen()) return DOS_INVALID_HANDLE;
  auto* p = static_cast<std::uint8_t*>(buffer);
  while (got < count) {
    ssize_t n = ::read(file.fd(), p + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosErrorFromErrno(errno, true);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return DOS_OK;
}

DosError dosWrite(DosFile& file, const void* buffer, std::size_t count) {
  if (!file.isOpen()) return DOS_INVALID_HANDLE;
  auto* p = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(file.fd(), p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosErrorFromErrno(errno);
    }
    if (n == 0) return DOS_WRITE_FAULT;
    done += static_cast<std::size_t>(n);
  }
  return DOS_OK;
}

DosError dosSeek(DosFile& file, std::int64_t position) {
  if (!file.isOpen()) return DOS_INVALID_HANDLE;
  if (position < 0) return DOS_ACCESS_DENIED;
  if (lseek(file.fd(), static_cast<off_t>(position), SEEK_SET) < 0) return dosErrorFromErrno(errno);
  return DOS_OK;
}

DosError dosFileSize(DosFile& file, std::int64_t& size) {
  size = 0;
  if (!file.isOpen()) return DOS_INVALID_HANDLE;
  struct stat st;
  if (fstat(file.fd(), &st) != 0) return dosErrorFromErrno(errno);
  size = st.st_size;
  return DOS_OK;
}

DosError dosClose(DosFile& file) {
  if (!file.isOpen()) return DOS_INVALID_HANDLE;
  int fd = file.release();
  // The descriptor is gone after close even when it reports an error; never retry.
  if (::close(fd) != 0 && errno != EINTR) return dosErrorFromErrno(errno);
  return DOS_OK;
}

DosError dosDelete(std::string_view dosName) {
  std::string path = dosFindExisting(dosName);
  if (path.empty()) return DOS_FILE_NOT_FOUND;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return DOS_ACCESS_DENIED;
  if (unlink(path.c_str()) != 0) return dosErrorFromErrno(errno);
  return DOS_OK;
}

std::int64_t dosFileTime(std::string_view dosName) {
  std::string path = dosFindExisting(dosName);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

DosError dosGetCurrentDirectory(std::string& dir) {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return dosErrorFromErrno(errno);
  dir = buf;
  return DOS_OK;
}

DosError dosSetCurrentDirectory(std::string_view dir) {
  std::string path = dosFindExisting(dir);
  if (path.empty()) return DOS_PATH_NOT_FOUND;
  if (chdir(path.c_str()) != 0) return errno == ENOENT ? DOS_PATH_NOT_FOUND : dosErrorFromErrno(errno);
  return DOS_OK;
}

// Text files: 1Ah ends the text, as it does for DOS text files that carry one.
namespace {
constexpr std::uint8_t TEXT_EOF = 0x1A;
}

DosError DosTextReader::open(std::string_view dosName) {
  return opened(dosOpen(dosName, DosOpenMode::Read, file_));
}

DosError DosTextReader::openPrivate(std::string_view dosName) { return opened(dosOpenPrivate(dosName, file_)); }

DosError DosTextReader::opened(DosError e) {
  pos_ = len_ = 0;
  bufStart_ = size_ = 0;
  eof_ = false;
  error_ = DOS_OK;
  if (e == DOS_OK) e = dosFileSize(file_, size_);
  if (e != DOS_OK) error_ = e;
  return e;
}

DosError DosTextReader::close() {
  pos_ = len_ = 0;
  eof_ = true;
  if (!file_.isOpen()) return DOS_OK;
  return dosClose(file_);
}

bool DosTextReader::fill() {
  if (pos_ < len_) return true;
  if (eof_ || !file_.isOpen() || error_ != DOS_OK) return false;
  std::size_t got = 0;
  bufStart_ += static_cast<std::int64_t>(len_);
  pos_ = len_ = 0;
  for (;;) {
    ssize_t n = ::read(file_.fd(), buf_, sizeof buf_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = dosErrorFromErrno(errno, true);
      return false;
    }
    got = static_cast<std::size_t>(n);
    break;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  len_ = got;
  return true;
}

bool DosTextReader::atEnd() {
  if (!fill()) return true;
  if (buf_[pos_] != TEXT_EOF) return false;
  return !markerOnlyLast_ || bufStart_ + static_cast<std::int64_t>(pos_) + 1 >= size_;
}

std::uint8_t DosTextReader::peekByte() { return atEnd() ? TEXT_EOF : buf_[pos_]; }

std::uint8_t DosTextReader::readByte() {
  if (atEnd()) return TEXT_EOF;
  return buf_[pos_++];
}

template <class Line>
bool DosTextReader::readLineInto(Line& line, std::size_t limit) {
  line.clear();
  if (atEnd()) return false;
  std::size_t kept = 0;
  while (!atEnd()) {
    std::uint8_t c = buf_[pos_++];
    if (c == '\n') return true;
    if (c == '\r') {
      if (!atEnd() && buf_[pos_] == '\n') ++pos_;
      return true;
    }
    if (kept < limit) {  // bytes past the limit are skipped to the line end
      line.push_back(c);
      ++kept;
    }
  }
  // The last line of a file need not end with a line end.
  return error_ == DOS_OK;
}

bool DosTextReader::readLine(String255& line) { return readLineInto(line, String255::capacity); }

bool DosTextReader::readLine(std::string& line, std::size_t limit) { return readLineInto(line, limit); }

void DosTextReader::rewind() {
  pos_ = len_ = 0;
  bufStart_ = 0;
  eof_ = false;
  if (file_.isOpen() && lseek(file_.fd(), 0, SEEK_SET) < 0) error_ = dosErrorFromErrno(errno, true);
}

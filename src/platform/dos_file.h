// DOS file services on the host: DOS names mapped to host paths, case-insensitive
// lookup of existing files, and DOS error codes (0 = no error) instead of errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pstring.h"

// DOS error codes as the editor reports them ("I/O error #" shows these numbers).
enum DosError : std::uint16_t {
  DOS_OK = 0,
  DOS_FILE_NOT_FOUND = 2,
  DOS_PATH_NOT_FOUND = 3,
  DOS_TOO_MANY_OPEN = 4,
  DOS_ACCESS_DENIED = 5,
  DOS_INVALID_HANDLE = 6,
  DOS_NO_MEMORY = 8,
  DOS_SHARING_VIOLATION = 32,  // another process holds the file
  DOS_FILE_EXISTS = 80,
  DOS_READ_FAULT = 100,   // EIO on read
  DOS_WRITE_FAULT = 101,  // disk full, file too large
};

DosError dosErrorFromErrno(int err, bool reading = false);

// The host path for a DOS name: "\" becomes "/", a trailing dot with no extension is
// dropped (MSGTMP. is MSGTMP), a drive prefix X: becomes the drive's directory.
// Empty for a drive that is not mapped.
std::string dosHostPath(std::string_view dosName);

// The host path of an existing file: the exact name, else a case-insensitive match in
// the same directory; empty when neither exists.
std::string dosFindExisting(std::string_view dosName);

// Directory search with the archive attribute: true for a regular file only.
bool dosFileExists(std::string_view dosName);

enum class DosOpenMode { Read, Write, ReadWrite };

// An open file. Closed by dosClose (or its destructor, ignoring errors).
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  DosFile& operator=(DosFile&& o) noexcept;
  ~DosFile();

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void adopt(int fd) { fd_ = fd; }
  int release() { int f = fd_; fd_ = -1; return f; }

 private:
  int fd_ = -1;
};

// Only a regular file opens (a directory, a FIFO or a device is DOS_ACCESS_DENIED), so
// a name that stands for something else never blocks the open or takes a save.
DosError dosOpen(std::string_view dosName, DosOpenMode mode, DosFile& file);
// Replaces the file's contents with bytes, whole or not at all: they go to a new file
// beside it, which is renamed over the old one only once it is complete and on disk, so
// a full disk or a size limit leaves the old file as it was. An existing name of another
// case is the one replaced; a symbolic link is followed and kept. Anything but a regular
// file (or no file) under the name is DOS_ACCESS_DENIED.
DosError dosReplaceFile(std::string_view dosName, std::string_view bytes);
// The same for a file that holds one user's own words (a draft) in a directory others
// may write to: the name is taken as it is (no other case), the new file is created for
// this user alone (0600) without following a link, and a symbolic link or anything but
// a regular file under the name is DOS_ACCESS_DENIED instead of written through.
DosError dosReplacePrivateFile(std::string_view dosName, std::string_view bytes);
// Opens such a file for reading: only a regular file of this user under that very name,
// never through a symbolic link (DOS_ACCESS_DENIED otherwise).
DosError dosOpenPrivate(std::string_view dosName, DosFile& file);
DosError dosRead(DosFile& file, void* buffer, std::size_t count, std::size_t& got);
// A short write (disk full) is reported as DOS_WRITE_FAULT.
DosError dosWrite(DosFile& file, const void* buffer, std::size_t count);
DosError dosSeek(DosFile& file, std::int64_t position);
DosError dosFileSize(DosFile& file, std::int64_t& size);
DosError dosClose(DosFile& file);
// Delete a file.
DosError dosDelete(std::string_view dosName);

// Modification time at the host's full resolution (nanoseconds since the epoch), or
// -1 when the file does not exist: a file saved again within one second still differs.
std::int64_t dosFileTime(std::string_view dosName);

DosError dosGetCurrentDirectory(std::string& dir);
DosError dosSetCurrentDirectory(std::string_view dir);

// A text file read line by line or byte by byte, as the editor reads PENLARK.PRV,
// PENLARK.HLP, PENLARK.MAC, MSGTMP. and imports. Line ends are CR LF, a lone CR or a
// lone LF; a line longer than the string is cut and the rest of that line skipped.
// Buffered, so reading tens of thousands of lines costs little.
class DosTextReader {
 public:
  DosError open(std::string_view dosName);
  // A file written by dosReplacePrivateFile, opened as dosOpenPrivate does.
  DosError openPrivate(std::string_view dosName);
  DosError close();
  bool isOpen() const { return file_.isOpen(); }

  // Reads the next line without its line end. False at the end of the file or on an
  // error (error() tells which).
  bool readLine(String255& line);
  // The same for a line of any length up to limit bytes (the rest is skipped to the
  // line end), for text that must not lose what lies past 255 bytes.
  bool readLine(std::string& line, std::size_t limit);

  // Byte-level reading for macro playback: the next byte, 1Ah at the end of the file.
  std::uint8_t readByte();
  // The next byte without consuming it; 1Ah at the end.
  std::uint8_t peekByte();
  bool atEnd();
  void rewind();

  DosError error() const { return error_; }
  void clearError() { error_ = DOS_OK; }

  // A file that is to be written back unchanged (the local file): 1Ah ends the text only
  // as the file's very last byte, and anywhere else is read as it stands.
  void endMarkerOnlyLast() { markerOnlyLast_ = true; }

 private:
  DosError opened(DosError openError);
  bool fill();
  template <class Line>
  bool readLineInto(Line& line, std::size_t limit);
  DosFile file_;
  std::uint8_t buf_[16384];
  std::size_t pos_ = 0, len_ = 0;
  std::int64_t bufStart_ = 0;  // file offset of buf_[0]
  std::int64_t size_ = 0;      // of the file when it was opened
  bool markerOnlyLast_ = false;
  bool eof_ = false;
  DosError error_ = DOS_OK;
};

/*
 * Writes fault text to the console and appends it to a log file whose path sits in a fixed buffer.
 * Both outputs go through writeAll; appendFaultLogLine builds a std::string first, so it may
 * allocate.
 */
#include "platform/fault_log.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/console.h"

namespace {

char logPath[4096] = "PENLARK.ERR";

// The sysop's terminal is a real terminal here, where clearing does not home the cursor.
constexpr char CLEAR_TERMINAL[] = "\x1b[0m\x1b[2J\x1b[H";

// One write may take only part of the bytes, so p and n advance by w until nothing is left.
void writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

}  // namespace

void consoleFaultNotice(const char* text, std::size_t size) {
  int console = consoleOutputDescriptor();
  if (console < 0) return;
  struct termios t;
  // tcgetattr fails on a file or pipe, which then gets the text without escape codes.
  if (tcgetattr(console, &t) == 0) writeAll(console, CLEAR_TERMINAL, sizeof CLEAR_TERMINAL - 1);
  writeAll(console, text, size);
}

bool appendFaultLog(const char* path, const char* lines, std::size_t size) {
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  writeAll(fd, lines, size);
  ::close(fd);
  return true;
}

void setFaultLogPath(const char* path) {
  // A path of 4096 characters or more leaves the earlier one in place.
  if (std::strlen(path) < sizeof logPath) std::memcpy(logPath, path, std::strlen(path) + 1);
}

const char* faultLogPath() { return logPath; }

void appendFaultLogLine(std::string_view line) {
  std::string text(line);
  text += "\r\n";
  appendFaultLog(logPath, text.data(), text.size());
}

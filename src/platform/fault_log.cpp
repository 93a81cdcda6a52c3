#include "platform/fault_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/caller_line.h"
#include "platform/console.h"

namespace {

char logPath[4096] = "PENLARK.ERR";

// The sysop's terminal is a real terminal here, where clearing does not home the cursor.
constexpr char CLEAR_TERMINAL[] = "\x1b[0m\x1b[2J\x1b[H";

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool sameFile(int a, int b) {
  struct stat sa {}, sb {};
  if (a < 0 || b < 0 || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Async-signal-safe: the fault path comes here too. A door on standard input and output
// often has the caller's line as its standard error as well, where a log line would land
// in the middle of the caller's screen.
void toStandardError(const char* lines, std::size_t size, bool evenOnTheSysopsScreen) {
  if (sameFile(STDERR_FILENO, lineOutputDescriptor())) return;
  if (!evenOnTheSysopsScreen && sameFile(STDERR_FILENO, consoleOutputDescriptor())) return;
  writeAll(STDERR_FILENO, lines, size);
}

int openLog(const char* path) { return ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666); }

// Whether the whole text went into the log (a full disk takes a part, or nothing).
bool appendToLog(const char* path, const char* text, std::size_t size) {
  int fd = openLog(path);
  if (fd < 0) return false;
  bool whole = writeAll(fd, text, size);
  ::close(fd);
  return whole;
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
  if (appendToLog(path, lines, size)) return true;
  // The program is ending: the sysop's screen is drawn on no more.
  toStandardError(lines, size, true);
  return false;
}

void setFaultLogPath(const char* path) {
  // A path of 4096 characters or more leaves the earlier one in place.
  if (std::strlen(path) < sizeof logPath) std::memcpy(logPath, path, std::strlen(path) + 1);
}

const char* faultLogPath() { return logPath; }

void appendFaultLogLine(std::string_view line) {
  std::string text(line);
  text += "\r\n";
  if (appendToLog(logPath, text.data(), text.size())) return;
  // Nowhere in the node: the sysop finds it in the system's own logs.
  systemLogLine(line);
  std::string plain(line);
  plain += '\n';
  toStandardError(plain.data(), plain.size(), false);
}

void systemLogLine(std::string_view line) {
  ::openlog("penlark", LOG_PID, LOG_USER);
  ::syslog(LOG_ERR, "%.*s", static_cast<int>(line.size()), line.data());
  ::closelog();
}

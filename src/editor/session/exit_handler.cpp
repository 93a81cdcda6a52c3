/*
 * Writes the error log and the last words when the program ends. installErrorLogHandler settles
 * the log path and registers errorLogHandler; at exit that handler resets the caller's colours
 * after a normal end, and otherwise runs logFault, which tells the caller and the console before
 * it appends the lines built by formatFaultLog. Because the path is settled at install time, the
 * fault path needs no lookup and no heap. appendErrorLog adds single lines to the same file.
 */
#include "editor/session/exit_handler.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/session/exits.h"
#include "editor/session/session_state.h"
#include "editor/terminal/link.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fault.h"
#include "platform/fossil_host.h"

namespace {

// Fixed storage, so logFault can open the path without allocating. Until installErrorLogHandler
// finds an existing file, the bare name resolves against the current directory.
char errorLogPath[4096] = "PENLARK.ERR";

constexpr char ATTRIBUTES_OFF[] = "\x1b[0m";
// The sysop's terminal is a real terminal here, where clearing does not home the cursor.
constexpr char CLEAR_TERMINAL[] = "\x1b[0m\x1b[2J\x1b[H";
constexpr char ABNORMAL_END[] = "Penlark: Abnormal program termination.\r\nPlease inform the SysOp.\r\n";

// A write may take only part of the bytes or be interrupted by a signal, hence the loop. Any other
// failure, or a write of 0, drops the rest without a report.
void writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

std::size_t put(char* out, std::size_t at, std::size_t room, const void* bytes, std::size_t n) {
  // Cuts a piece that does not fit: with at 19, room 20 and n 5, one byte is copied and 20
  // returned, and later pieces then add nothing.
  if (at + n > room) n = at < room ? room - at : 0;
  std::memcpy(out + at, bytes, n);
  return at + n;
}

std::size_t putText(char* out, std::size_t at, std::size_t room, const char* text) {
  return put(out, at, room, text, std::strlen(text));
}

// Async-signal-safe from here on: write, open and hand-made numbers only.
void logFault() {
  // The caller learns why the editor went away; their terminal gets its colours back.
  if (session.linkOpen && session.remoteOutput) {
    hostFossilWriteAtOnce(CLEAR_TERMINAL, sizeof CLEAR_TERMINAL - 1);
    hostFossilWriteAtOnce(ABNORMAL_END, sizeof ABNORMAL_END - 1);
  }
  int console = consoleOutputDescriptor();
  if (console >= 0) {
    struct termios t;
    // Escape sequences only for a terminal, not for a log the output may go to.
    if (tcgetattr(console, &t) == 0) writeAll(console, CLEAR_TERMINAL, sizeof CLEAR_TERMINAL - 1);
    writeAll(console, ABNORMAL_END, sizeof ABNORMAL_END - 1);
  }

  char lines[512];
  std::size_t n = formatFaultLog(lines, sizeof lines, fault.errorNumber, fault.location,
                                 session.callerName.data, session.callerName.len);
  int fd = ::open(errorLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;  // the lines are lost; the end is still exit code 1
  writeAll(fd, lines, n);
  ::close(fd);
}

}  // namespace

std::size_t formatFaultLog(char* out, std::size_t room, unsigned errorNumber,
                           unsigned long location, const unsigned char* name, std::size_t nameLength) {
  // Ten digits hold the largest 32-bit value, 4294967295, with no room for a NUL, so each copy is
  // bounded by the length formatDecimal returns. The location is cut to its low 32 bits to fit.
  char digits[10];
  std::size_t at = putText(out, 0, room, "Runtime error ");
  at = put(out, at, room, digits, static_cast<std::size_t>(formatDecimal(errorNumber, digits)));
  at = putText(out, at, room, " at ");
  at = put(out, at, room, digits,
           static_cast<std::size_t>(formatDecimal(static_cast<std::uint32_t>(location), digits)));
  at = putText(out, at, room, "\r\nUser online: ");
  at = put(out, at, room, name, nameLength);
  return putText(out, at, room, "\r\nPlease inform the authors.\r\n");
}

void errorLogHandler(ExitKind kind) {
  if (kind == ExitKind::Normal) {
    for (const char* p = ATTRIBUTES_OFF; *p; ++p) sendChar(static_cast<std::uint8_t>(*p));
    return;
  }
  logFault();
}

void appendErrorLog(std::string_view line) {
  int fd = ::open(errorLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // Line and CR LF share one buffer, so one O_APPEND write normally carries both. The string may
  // allocate, which rules this function out for a signal handler.
  std::string text(line);
  text += "\r\n";
  writeAll(fd, text.data(), text.size());
  ::close(fd);
}

void installErrorLogHandler() {
  std::string found = dosFindExisting(ERROR_LOG_NAME);
  // A path that would not fit with its NUL is ignored whole rather than truncated, and the default
  // name stays.
  if (!found.empty() && found.size() < sizeof errorLogPath)
    std::memcpy(errorLogPath, found.c_str(), found.size() + 1);
  installExitHandler(errorLogHandler);
}

void localFatalExit(std::uint16_t code, std::string_view message) {
  sendLocalString(message);
  sendLocalNewLine();
  std::exit(code);
}

/*
 * Handles the program's end: a normal one only switches the terminal's attributes off, while any
 * other sends notices and appends a report to the fault log. The log's path is settled at
 * installation, before the handler can run, and the report is built in a stack buffer by helpers
 * that append and clip.
 */
#include "editor/loop/exit_handler.h"

#include <cstring>
#include <string>

#include "editor/terminal/screen.h"
#include "editor/terminal/session_state.h"
#include "platform/dos_file.h"
#include "platform/fault.h"
#include "platform/fault_log.h"

namespace {

constexpr char ABNORMAL_END[] = "Penlark: Abnormal program termination.\r\nPlease inform the SysOp.\r\n";

// Appends n bytes at position at, cut to the room left, and returns the new end; no terminator is
// written. With room 10, "Runtime error " is cut to 10 bytes and each later call adds 0.
std::size_t put(char* out, std::size_t at, std::size_t room, const void* bytes, std::size_t n) {
  if (at + n > room) n = at < room ? room - at : 0;
  std::memcpy(out + at, bytes, n);
  return at + n;
}

std::size_t putText(char* out, std::size_t at, std::size_t room, const char* text) {
  return put(out, at, room, text, std::strlen(text));
}

// Async-signal-safe from here on: the line's and the layer's fault writes, and
// hand-made numbers only.
void logFault() {
  // The caller learns why the editor went away; their terminal gets its colours back.
  if (session.linkOpen && session.remoteOutput)
    sendFaultNotice(ABNORMAL_END, sizeof ABNORMAL_END - 1);
  consoleFaultNotice(ABNORMAL_END, sizeof ABNORMAL_END - 1);

  char lines[512];
  std::size_t n = formatFaultLog(lines, sizeof lines, fault.errorNumber, fault.location,
                                 session.callerName.data, session.callerName.len);
  // Lines it cannot write are lost; the end is still exit code 1.
  appendFaultLog(faultLogPath(), lines, n);
}

}  // namespace

std::size_t formatFaultLog(char* out, std::size_t room, unsigned errorNumber,
                           unsigned long location, const unsigned char* name, std::size_t nameLength) {
  // Ten digits hold the largest 32-bit number, 4294967295. Both numbers can share the buffer
  // because put copies the first before the second is formatted.
  char digits[10];
  std::size_t at = putText(out, 0, room, "Runtime error ");
  at = put(out, at, room, digits, static_cast<std::size_t>(formatDecimal(errorNumber, digits)));
  at = putText(out, at, room, " at ");
  // The cast to 32 bits keeps a wider location from needing more than the ten digits.
  at = put(out, at, room, digits,
           static_cast<std::size_t>(formatDecimal(static_cast<std::uint32_t>(location), digits)));
  at = putText(out, at, room, "\r\nUser online: ");
  at = put(out, at, room, name, nameLength);
  return putText(out, at, room, "\r\nPlease inform the authors.\r\n");
}

void errorLogHandler(ExitKind kind) {
  if (kind == ExitKind::Normal) {
    sendAttributesOff();
    return;
  }
  logFault();
}

void findErrorLog() {
  std::string found = dosFindExisting(ERROR_LOG_NAME);
  setFaultLogPath(found.empty() ? ERROR_LOG_NAME : found.c_str());
}

void installErrorLogHandler() {
  findErrorLog();
  installExitHandler(errorLogHandler);
}

// For tests of the caller's line and the console: the port opened as the editor opens
// it, its questions asked as the editor asks them, and what the other side of a
// descriptor gets.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/caller_line.h"
#include "platform/event_wait.h"

// Opens port `port` as the editor does; `askTerminal` asks the start-up question.
inline bool openLine(int port, bool askTerminal = false, bool highCharacters = true) {
  LineOptions options;
  options.askTerminal = askTerminal;
  options.highCharacters = highCharacters;
  return lineOpen(port, options);
}

inline void transmit(std::uint8_t ch) { lineWrite(&ch, 1); }

// Whether the caller's bytes have arrived, after the one wait has looked at the line.
inline bool dataReady() {
  if (lineBytesWaiting() == 0) eventWait(0);
  return lineBytesWaiting() > 0;
}

inline bool carrier() {
  eventWait(0);
  return lineCarrier();
}

// The next character, waiting for it as long as the line is up.
inline std::uint8_t receive() {
  std::uint8_t ch = 0;
  while (lineBytesWaiting() == 0 && lineCarrier()) eventWait(100);
  lineRead(&ch, 1);
  return ch;
}

// What the other side has been given already, read without waiting: on a socketpair
// what one end writes is there for the other when the write returns.
inline std::string readWaiting(int fd) {
  std::string got;
  struct pollfd p = {fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    char buf[8192];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// Everything that arrives within waitMillis, then until 20 ms pass without more: the
// pace of a caller that stops to read what the door says.
inline std::string readAvailable(int fd, int waitMillis) {
  std::string got;
  struct pollfd p = {fd, POLLIN, 0};
  while (poll(&p, 1, waitMillis) > 0) {
    char buf[8192];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    waitMillis = 20;
  }
  return got;
}

// What arrives until `text` is among it, with whatever is there by then; all that came
// within timeoutMillis when it never is.
inline std::string readUntil(int fd, std::string_view text, int timeoutMillis = 5000) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
  struct pollfd p = {fd, POLLIN, 0};
  while (got.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return got;
    char buf[8192];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return got;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got + readWaiting(fd);
}

// Everything `fd` gets of what was written to `writtenTo` (a pty's slave, read on its
// master) before this call: a marker written after it shows where it ends, so no
// silence is waited for, even when nothing was written.
inline std::string readWritten(int fd, int writtenTo) {
  static constexpr std::string_view MARKER = "<end of what was written>";
  if (write(writtenTo, MARKER.data(), MARKER.size()) != static_cast<ssize_t>(MARKER.size())) return "<no marker>";
  std::string got = readUntil(fd, MARKER);
  const std::size_t end = got.find(MARKER);
  return end == std::string::npos ? got + "<no marker came>" : got.substr(0, end);
}

// For tests of the caller's line and the console: the port opened as the editor opens
// it, its questions asked as the editor asks them, and what the other side of a
// descriptor gets.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <string>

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

// Everything that arrives within waitMillis, then until 20 ms pass without more.
inline std::string readAvailable(int fd, int waitMillis = 200) {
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

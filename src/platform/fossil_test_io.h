// For tests of the driver and the console: what the other side of a descriptor gets.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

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

// For tests of the sysop's terminal: a pty named by PLKCONSOLE, whose master side the
// test holds, and a change of its size.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/console.h"
#include "platform/console_state.h"

// The sysop's terminal is a pty named by PLKCONSOLE; the test holds its master side.
class ConsoleTest : public ::testing::Test {
 protected:
  int master = -1;
  int slave = -1;
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    setenv("PLKCONSOLE", ("fd:" + std::to_string(slave)).c_str(), 1);
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
    consoleState = ConsoleState{};
    consoleOpen();
  }
  void TearDown() override {
    consoleRestoreTerminal();
    consoleState = ConsoleState{};
    close(slave);
    close(master);
    unsetenv("PLKCONSOLE");
  }
};

inline void resizeTerminal(int fd, int cols, int rows) {
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ioctl(fd, TIOCSWINSZ, &ws);
  ASSERT_EQ(0, std::raise(SIGWINCH));  // the terminal is not the test's own: the signal is sent here
}

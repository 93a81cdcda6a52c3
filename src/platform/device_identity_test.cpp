/*
 * Compares identities taken from live pseudo-terminals, sockets and paths, expecting a match only
 * where both reach the same endpoint. Failed lookups must come back unknown and match nothing. The
 * controlling-terminal case runs in a forked child, since it needs a session of its own, and the
 * child's exit status carries the result to the parent.
 */
#include "platform/device_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct Pty {
  int master = -1;
  int slave = -1;
  std::string name;
  explicit Pty(int slaveFlags = O_NOCTTY) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    // ptsname may return a static buffer that the next call overwrites, so the name is copied
    // while it is still this pty's.
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | slaveFlags);
  }
  ~Pty() {
    close(slave);
    close(master);
  }
};

TEST(DeviceIdentity, OneTerminalOrSocketUnderEveryNameAndNoOther) {
  Pty pty, other;
  ASSERT_GE(pty.slave, 0);
  ASSERT_GE(other.slave, 0);
  const int again = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
  const int copy = dup(pty.slave);
  EXPECT_TRUE(sameDevice(descriptorIdentity(pty.slave), descriptorIdentity(again)));
  EXPECT_TRUE(sameDevice(descriptorIdentity(pty.slave), descriptorIdentity(copy)));
  EXPECT_TRUE(sameDevice(descriptorIdentity(pty.slave), pathIdentity(pty.name.c_str())));
  EXPECT_FALSE(sameDevice(descriptorIdentity(pty.slave), descriptorIdentity(other.slave)));
  // The two ends of one pty are separate devices, so the master does not count as the terminal.
  EXPECT_FALSE(sameDevice(descriptorIdentity(pty.slave), descriptorIdentity(pty.master)));
  close(again);
  close(copy);

  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int socketCopy = dup(pair[0]);
  EXPECT_TRUE(sameDevice(descriptorIdentity(pair[0]), descriptorIdentity(socketCopy)));
  EXPECT_FALSE(sameDevice(descriptorIdentity(pair[0]), descriptorIdentity(pair[1])));
  EXPECT_FALSE(sameDevice(descriptorIdentity(pair[0]), descriptorIdentity(pty.slave)));
  close(socketCopy);
  close(pair[0]);
  close(pair[1]);
}

TEST(DeviceIdentity, WhatCannotBeLookedAtIsNoDevice) {
  EXPECT_FALSE(descriptorIdentity(-1).known);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(descriptorIdentity(fds[0]).known) << "a closed descriptor";
  EXPECT_FALSE(pathIdentity("/no/such/port").known);
  // Two failed lookups hold equal default fields, so only the known flag keeps them from matching.
  EXPECT_FALSE(sameDevice(pathIdentity("/no/such/port"), pathIdentity("/no/such/port")));
}

// /dev/tty and the pty's own name are one terminal for a process whose controlling
// terminal it is, although their device numbers differ.
TEST(DeviceIdentity, TheControllingTerminalUnderItsOwnNameAndAsDevTty) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A new session starts without a controlling terminal, which lets its leader acquire one by
    // the next open, made without O_NOCTTY.
    setsid();
    const int ctty = open(pty.name.c_str(), O_RDWR);  // becomes the controlling terminal
    const int devTty = open("/dev/tty", O_RDWR | O_NOCTTY);
    Pty other;
    // Each check owns one bit: an exit status of 6 means the second and third failed.
    int failures = 0;
    if (!descriptorIdentity(ctty).controllingTerminal) failures |= 1;
    if (!sameDevice(descriptorIdentity(ctty), descriptorIdentity(devTty))) failures |= 2;
    if (!sameDevice(descriptorIdentity(ctty), pathIdentity("/dev/tty"))) failures |= 4;
    if (sameDevice(pathIdentity("/dev/tty"), descriptorIdentity(other.slave))) failures |= 8;
    // _exit skips the exit handlers and stdio buffers inherited from the test runner.
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
}

}  // namespace

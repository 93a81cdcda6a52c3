/*
 * Checks the console's ownership rule as a table of calls, and the device comparison beneath it on
 * its own. The identities are built by hand, so no terminal, socket or port is opened. Each row
 * pairs a console's origin and its two descriptors with a line's place and the expected answer.
 */
#include "platform/console_trust.h"

#include <gtest/gtest.h>

#include "platform/test_case_name.h"

namespace {

// Character devices compare by number unless both sides are marked controlling, in which case the
// number is ignored.
DeviceIdentity terminal(dev_t number, bool controlling = false) {
  DeviceIdentity id;
  id.known = true;
  id.characterDevice = true;
  id.special = number;
  id.controllingTerminal = controlling;
  return id;
}

// Not a character device, so sameDevice falls through to device and inode; with the device fixed,
// the inode alone tells two sockets apart.
DeviceIdentity socketNode(ino_t inode) {
  DeviceIdentity id;
  id.known = true;
  id.device = 9;
  id.inode = inode;
  return id;
}

// The pty the door was started on, and other devices.
const DeviceIdentity PTY = terminal(0x8804, true);
const DeviceIdentity DEV_TTY = terminal(0x0500, true);  // the same pty through /dev/tty
const DeviceIdentity OTHER_PTY = terminal(0x8805);
const DeviceIdentity SERIAL = terminal(0x0440);
const DeviceIdentity SOCKET = socketNode(1907994);
// Stands for a failed lookup: known is unset, so it matches nothing and the later rules decide.
const DeviceIdentity UNKNOWN;

// named is set as well, so the socket row below is refused only because onStdio is tested before
// named.
LinePlace stdio(DeviceIdentity in, DeviceIdentity out) {
  LinePlace p;
  p.onStdio = true;
  p.named = true;
  p.in = in;
  p.out = out;
  return p;
}

// With an UNKNOWN identity, named and opened alone settle a controlling terminal: (true, false)
// gives true, (false, false) gives false.
LinePlace device(DeviceIdentity id, bool named = true, bool opened = true) {
  LinePlace p;
  p.named = named;
  p.opened = opened;
  p.in = p.out = id;
  return p;
}

// The console's input and output are separate fields because a match on either one refuses it:
// input 0x8805 with output 0x8804 fails against a caller on 0x8804.
struct TrustCase {
  const char* name;
  ConsoleOrigin origin;
  DeviceIdentity consoleIn, consoleOut;
  LinePlace line;
  bool sysops;
};

class ConsoleTrust : public ::testing::TestWithParam<TrustCase> {};

TEST_P(ConsoleTrust, OnlyATerminalKnownToBeTheSysopsKeepsTheSysopsScreenAndKeys) {
  const TrustCase& c = GetParam();
  EXPECT_EQ(consoleIsSysops(c.origin, c.consoleIn, c.consoleOut, c.line), c.sysops);
}

constexpr auto SETTING = ConsoleOrigin::setting;
constexpr auto CONTROLLING = ConsoleOrigin::controllingTerminal;

INSTANTIATE_TEST_SUITE_P(
    Calls, ConsoleTrust,
    ::testing::Values(
        // The caller on standard input and output (WWIV's pty, a drop file's comm type 0).
        TrustCase{"stdio: the controlling terminal is the caller's", CONTROLLING, PTY, PTY, stdio(PTY, PTY), false},
        TrustCase{"stdio on a socket: the terminal may still be the caller's", CONTROLLING, PTY, PTY,
                  stdio(SOCKET, SOCKET), false},
        TrustCase{"stdio, PLKCONSOLE another terminal", SETTING, OTHER_PTY, OTHER_PTY, stdio(PTY, PTY), true},
        TrustCase{"stdio, PLKCONSOLE names the caller's pty", SETTING, PTY, PTY, stdio(PTY, PTY), false},
        TrustCase{"stdio, PLKCONSOLE only writes to the caller's pty", SETTING, OTHER_PTY, PTY, stdio(PTY, PTY),
                  false},
        // A line device the BBS named.
        TrustCase{"a socket: the controlling terminal is the sysop's", CONTROLLING, PTY, PTY, device(SOCKET), true},
        TrustCase{"a serial port", CONTROLLING, PTY, PTY, device(SERIAL), true},
        TrustCase{"the line is the console's pty", CONTROLLING, PTY, PTY, device(PTY), false},
        TrustCase{"the line is the pty as /dev/tty", CONTROLLING, PTY, PTY, device(DEV_TTY), false},
        TrustCase{"PLKCONSOLE is the line's device", SETTING, OTHER_PTY, OTHER_PTY, device(OTHER_PTY), false},
        TrustCase{"the console's socket is the line", SETTING, SOCKET, SOCKET, device(SOCKET), false},
        TrustCase{"a named line that would not open", CONTROLLING, PTY, PTY, device(UNKNOWN, true, false), true},
        // The port's default device, which nothing said is the caller's.
        TrustCase{"the default port opened", CONTROLLING, PTY, PTY, device(SERIAL, false), true},
        TrustCase{"the default port would not open", CONTROLLING, PTY, PTY, device(UNKNOWN, false, false), false},
        TrustCase{"the default port would not open, PLKCONSOLE set", SETTING, OTHER_PTY, OTHER_PTY,
                  device(UNKNOWN, false, false), true},
        TrustCase{"no terminal at all", ConsoleOrigin::none, UNKNOWN, UNKNOWN, device(SOCKET), false}),
    CaseName{});

// PTY and DEV_TTY differ in number (0x8804, 0x0500) but both are controlling, so they match;
// DEV_TTY and OTHER_PTY are compared by number and do not.
TEST(SameDevice, NamesOfOneTerminalAreOneDeviceAndUnknownIsNone) {
  EXPECT_TRUE(sameDevice(PTY, DEV_TTY));
  EXPECT_TRUE(sameDevice(OTHER_PTY, terminal(0x8805)));
  EXPECT_FALSE(sameDevice(PTY, OTHER_PTY));
  EXPECT_FALSE(sameDevice(DEV_TTY, OTHER_PTY)) << "/dev/tty is only the controlling terminal";
  EXPECT_TRUE(sameDevice(SOCKET, socketNode(1907994)));
  EXPECT_FALSE(sameDevice(SOCKET, socketNode(1910025)));
  // Two failed lookups hold equal default fields, so without the known check they would pass for
  // one device.
  EXPECT_FALSE(sameDevice(UNKNOWN, UNKNOWN));
}

}  // namespace

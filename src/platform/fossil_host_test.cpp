/*
 * Runs the host driver against real descriptors: the driver gets one end of a socket pair or the
 * slave of a pty, and the test plays the caller or the BBS on the other end. The driver finds its
 * device through a PLKPORTn variable, so a link is made before initialise. Its state is the
 * process-wide hostFossil, which the fixture replaces before and after each test. Transmit
 * normally only queues a byte, so tests follow it with an idle wait, a lend or a deinitialise
 * before looking at the peer.
 */
#include "platform/fossil_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/fossil_test_io.h"
#include "platform/idle.h"

namespace {


class HostFossilTest : public ::testing::Test {
 protected:
  FossilDriver& driver = hostFossilDriver();
  // -1 means not open. A test that closes peer itself sets it back to -1, so that TearDown does
  // not close a number which may by then belong to another file.
  int ours = -1;
  int peer = -1;

  void SetUp() override {
    // With the last test's port and descriptor still in place, initialise would take the device
    // for one it already has and never look at the new PLKPORTn.
    hostFossil = HostFossilState{};
    setenv("PLKTERM", "ansi", 1);  // named by the sysop: nothing is asked at start-up
  }
  void TearDown() override {
    // Must come before the closes: it writes out what is queued and sets flags through the
    // descriptor numbers kept in hostFossil.
    hostFossilRestoreDevice();
    if (ours >= 0) close(ours);
    if (peer >= 0) close(peer);
    hostFossil = HostFossilState{};
    unsetenv("PLKPORT1");
    unsetenv("PLKPORT2");
    unsetenv("PLKTERM");
  }
  // The fd:N form leaves the descriptor the fixture's own: the driver does not close it, TearDown
  // does. A failed assertion here ends only this helper, not the test that called it.
  void socketLink(const char* variable = "PLKPORT1") {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ours = sv[0];
    peer = sv[1];
    setenv(variable, ("fd:" + std::to_string(ours)).c_str(), 1);
  }
  // PLKPORT1 names the slave of a new pty; peer is its master, the BBS's end.
  void ptyLink() {
    // The slave can be opened only after grantpt and unlockpt. The driver opens it by path, so the
    // fixture never holds its descriptor; a test that wants it closed does so through
    // hostFossil.inFd.
    peer = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(grantpt(peer), 0);
    ASSERT_EQ(unlockpt(peer), 0);
    setenv("PLKPORT1", ptsname(peer), 1);
  }
};

TEST_F(HostFossilTest, SocketLinkCarriesBothWaysAndReportsStatus) {
  socketLink();
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  EXPECT_TRUE(fcntl(ours, F_GETFL) & O_NONBLOCK);
  std::uint16_t s = driver.status(0);
  EXPECT_TRUE(s & FOSSIL_CARRIER);
  EXPECT_TRUE(s & FOSSIL_TX_ROOM);
  EXPECT_TRUE(s & FOSSIL_TX_EMPTY);
  EXPECT_FALSE(s & FOSSIL_DATA_READY);

  ASSERT_EQ(write(peer, "hi", 2), 2);
  EXPECT_TRUE(driver.status(0) & FOSSIL_DATA_READY);
  EXPECT_EQ(driver.receive(0), 'h');
  EXPECT_EQ(driver.receive(0), 'i');
  EXPECT_FALSE(driver.status(0) & FOSSIL_DATA_READY);

  for (char c : std::string("abc")) driver.transmit(0, static_cast<std::uint8_t>(c));
  // This check follows a transmit, not another check, so the driver leaves the three bytes queued
  // to go out in one write.
  EXPECT_FALSE(driver.status(0) & FOSSIL_TX_EMPTY) << "own buffer or the socket still holds them";
  idleWait(0);
  EXPECT_EQ(readAvailable(peer), "abc");
  EXPECT_TRUE(driver.status(0) & FOSSIL_TX_EMPTY);

  close(peer);
  peer = -1;
  // The check itself discovers the close: the receive buffer is empty, so it reads, meets end of
  // file and marks the line gone before it works out the carrier bit.
  EXPECT_FALSE(driver.status(0) & FOSSIL_CARRIER);
  EXPECT_EQ(driver.pollDescriptor(), -1) << "a dead line is not polled again";
  driver.transmit(0, 'x');  // dropped, no SIGPIPE
  EXPECT_TRUE(driver.status(0) & FOSSIL_TX_ROOM);
}

TEST_F(HostFossilTest, SecondPortUsesItsOwnVariable) {
  socketLink("PLKPORT2");
  EXPECT_EQ(driver.initialise(1), FOSSIL_SIGNATURE);
  driver.transmit(1, 'q');
  driver.deinitialise(1);
  EXPECT_EQ(readAvailable(peer), "q");
}

TEST_F(HostFossilTest, FullBufferWaitsThenReportsNoRoom) {
  socketLink();
  int small = 4096;
  // A small socket buffer makes the line refuse bytes early, so the loop ends well below its
  // limit.
  setsockopt(ours, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  int sent = 0;
  // Ends when the socket takes no more, the wire buffer still holds what was refused and 4096
  // further bytes fill the transmit buffer. Sending only after a check that showed room means that
  // transmit never has to drop a byte, which the exact count at the end relies on.
  while ((driver.status(0) & FOSSIL_TX_ROOM) && sent < 1000000) {
    driver.transmit(0, 'z');
    ++sent;
  }
  ASSERT_LT(sent, 1000000) << "the peer reads nothing, so the buffer must fill";
  auto start = std::chrono::steady_clock::now();
  std::uint16_t s = driver.status(0);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(s & FOSSIL_TX_ROOM);
  EXPECT_FALSE(s & FOSSIL_TX_EMPTY);
  EXPECT_TRUE(s & FOSSIL_CARRIER);
  EXPECT_GE(waited, std::chrono::milliseconds(5)) << "a check on a full buffer waits for room";
  // Once the caller reads, room comes back and every byte arrives in order.
  std::string got = readAvailable(peer, 100);
  EXPECT_TRUE(driver.status(0) & FOSSIL_TX_ROOM);
  // Each check follows another, so it pushes bytes out, and each read makes room in the socket for
  // the next push.
  for (int i = 0; i < 50 && !(driver.status(0) & FOSSIL_TX_EMPTY); ++i) got += readAvailable(peer, 20);
  EXPECT_EQ(got, std::string(static_cast<std::size_t>(sent), 'z'));
}

TEST_F(HostFossilTest, DeinitialiseFlushesKeepsDescriptorAndRestoresFlags) {
  socketLink();
  int before = fcntl(ours, F_GETFL);
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  driver.transmit(0, 'k');
  driver.deinitialise(0);
  EXPECT_EQ(readAvailable(peer), "k");
  EXPECT_EQ(fcntl(ours, F_GETFL), before);
  EXPECT_EQ(driver.status(0), 0) << "a closed driver reports nothing";
  // Same port and a known descriptor: the device is not opened again, but its flags are saved
  // afresh and made non-blocking.
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE) << "the kept descriptor serves again";
  driver.transmit(0, 'm');
  idleWait(0);
  EXPECT_EQ(readAvailable(peer), "m");
}

TEST_F(HostFossilTest, LentLinkIsBlockingForAProgramAndTakenBack) {
  socketLink();
  int before = fcntl(ours, F_GETFL);
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  driver.transmit(0, 'p');
  hostFossilLend();
  EXPECT_EQ(readAvailable(peer), "p") << "queued bytes go before the program's";
  EXPECT_EQ(fcntl(ours, F_GETFL), before);
  EXPECT_EQ(hostFossilInputDescriptor(), ours);
  // Lending marked the saved flags as absent, and take back acts only then. Otherwise it would
  // save the non-blocking flags as the ones to restore.
  hostFossilTakeBack();
  EXPECT_TRUE(fcntl(ours, F_GETFL) & O_NONBLOCK);
  hostFossilRestoreDevice();  // the fault path
  EXPECT_EQ(fcntl(ours, F_GETFL), before);
}

// A BBS runs the door on one terminal opened once and given to it as standard input and
// output: both descriptors share one set of flags, which must be left as they were.
TEST_F(HostFossilTest, StdioSharingOneOpenFileIsGivenBackBlocking) {
  peer = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(grantpt(peer), 0);
  ASSERT_EQ(unlockpt(peer), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // A child process, because the test replaces descriptors 0 and 1. The result comes back through
  // a pipe, as standard output is the line itself.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int line = open(ptsname(peer), O_RDWR | O_NOCTTY);
    // Both descriptors now refer to one open file. Had the driver read the output's flags after
    // changing the input's, it would save O_NONBLOCK as found and put it back, and the second
    // letter would be 'n'.
    if (line < 0 || dup2(line, 0) < 0 || dup2(line, 1) < 0) _exit(2);
    setenv("PLKPORT1", "stdio", 1);
    char during = 'x', after = 'x';
    if (driver.initialise(0) == FOSSIL_SIGNATURE) {
      during = (fcntl(0, F_GETFL) & O_NONBLOCK) ? 'n' : 'b';
      hostFossilRestoreDevice();
      after = (fcntl(0, F_GETFL) & O_NONBLOCK) ? 'n' : 'b';
    }
    char both[2] = {during, after};
    // _exit skips the exit handlers, both the driver's own and those inherited from the test
    // program.
    _exit(write(report[1], both, 2) == 2 ? 0 : 1);
  }
  // With the parent's write end closed, a child that dies without reporting gives end of file here
  // instead of a read that never returns.
  close(report[1]);
  char both[2] = {0, 0};
  EXPECT_EQ(read(report[0], both, 2), 2);
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(both[0], 'n') << "the driver uses the line without blocking";
  EXPECT_EQ(both[1], 'b') << "the BBS gets its line back blocking";
}

TEST_F(HostFossilTest, PurgeDropsWhatTheCallerSent) {
  socketLink();
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  ASSERT_EQ(write(peer, "junk", 4), 4);
  EXPECT_TRUE(driver.status(0) & FOSSIL_DATA_READY);
  // "junk" is already in the receive buffer and "more" still in the socket, so the purge has to
  // empty both.
  ASSERT_EQ(write(peer, "more", 4), 4);
  driver.purgeInput(0);
  EXPECT_FALSE(driver.status(0) & FOSSIL_DATA_READY);
  EXPECT_TRUE(driver.status(0) & FOSSIL_CARRIER);
}

TEST_F(HostFossilTest, AbsentDevicesAnswerNothing) {
  setenv("PLKPORT1", "fd:999", 1);
  EXPECT_NE(driver.initialise(0), FOSSIL_SIGNATURE);
  setenv("PLKPORT1", "/nonexistent/tty", 1);
  EXPECT_NE(driver.initialise(0), FOSSIL_SIGNATURE);
  setenv("PLKPORT1", "fd:x", 1);
  EXPECT_NE(driver.initialise(0), FOSSIL_SIGNATURE);
  EXPECT_EQ(driver.pollDescriptor(), -1);
}

TEST_F(HostFossilTest, PtyIsRawWithoutHangupOnCloseAndTakesTheSpeed) {
  ptyLink();
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  int slave = hostFossil.inFd;
  struct termios t {};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & (IXON | ICRNL));
  EXPECT_FALSE(t.c_cflag & HUPCL);
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

  driver.setSpeed(0, 2400);
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));

  // With IXON on, the terminal would swallow the first two as flow control, and ICRNL would turn
  // the third into a line feed.
  ASSERT_EQ(write(peer, "\x13\x11\r", 3), 3);  // ^S ^Q reach the editor as keys
  EXPECT_TRUE(driver.status(0) & FOSSIL_DATA_READY);
  EXPECT_EQ(driver.receive(0), 0x13);
  EXPECT_EQ(driver.receive(0), 0x11);
  EXPECT_EQ(driver.receive(0), '\r');
  driver.transmit(0, '\n');
  idleWait(0);
  EXPECT_EQ(readAvailable(peer), "\n") << "no output processing";
  EXPECT_TRUE(driver.status(0) & FOSSIL_CARRIER);

  close(peer);
  peer = -1;
  EXPECT_FALSE(driver.status(0) & FOSSIL_CARRIER);
  close(slave);
}

TEST_F(HostFossilTest, IdleWaitEndsWhenTheCallerTypes) {
  socketLink();
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  ASSERT_EQ(write(peer, "a", 1), 1);
  auto start = std::chrono::steady_clock::now();
  idleWait(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_TRUE(driver.status(0) & FOSSIL_DATA_READY);
  // Unread input does not end the next wait at once (a locked keyboard must not spin).
  start = std::chrono::steady_clock::now();
  // The 'a' now sits in the driver's receive buffer, where the check above put it.
  idleWait(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}


long long fakeMillis = 0;
long long fakeClock() { return fakeMillis; }

// A pty tells nothing of what the BBS behind it still has to send: the line counts as
// busy for as long as the caller's speed needs for the bytes written.
TEST_F(HostFossilTest, PtyLineIsBusyForAsLongAsItsSpeedNeeds) {
  ptyLink();
  hostFossil.millis = fakeClock;
  // The clock moves only when the test moves it. At ten bits a byte, 120 bytes take 120 / 240 s =
  // 500 ms, so the line is busy from 1000 until 1500: 250 ms remain at 1250 and none at 1500.
  fakeMillis = 1000;
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  driver.setSpeed(0, 2400);  // 240 bytes a second
  EXPECT_TRUE(driver.status(0) & FOSSIL_TX_EMPTY);
  for (int i = 0; i < 120; ++i) driver.transmit(0, 'x');
  idleWait(0);
  EXPECT_EQ(readAvailable(peer).size(), 120u) << "the pty took them all at once";
  EXPECT_FALSE(driver.status(0) & FOSSIL_TX_EMPTY);
  EXPECT_EQ(hostFossilMillisUntilSent(), 500);
  fakeMillis += 250;
  EXPECT_FALSE(driver.status(0) & FOSSIL_TX_EMPTY);
  EXPECT_EQ(hostFossilMillisUntilSent(), 250);
  fakeMillis += 250;
  EXPECT_TRUE(driver.status(0) & FOSSIL_TX_EMPTY);
  EXPECT_EQ(hostFossilMillisUntilSent(), 0);
  close(hostFossil.inFd);
}

struct SpeedCase {
  std::uint32_t given;
  // The termios constant expected, kept apart from the number because the two need not be equal.
  speed_t set;
};

class PtySpeed : public HostFossilTest, public ::testing::WithParamInterface<SpeedCase> {};

// Every standard speed is set as given; one between them runs the line at the standard
// speed below it, never faster than the call.
TEST_P(PtySpeed, IsSetOnTheDevice) {
  ptyLink();
  ASSERT_EQ(driver.initialise(0), FOSSIL_SIGNATURE);
  driver.setSpeed(0, GetParam().given);
  struct termios t {};
  ASSERT_EQ(tcgetattr(hostFossil.inFd, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), GetParam().set);
  EXPECT_EQ(cfgetispeed(&t), GetParam().set);
  close(hostFossil.inFd);
}

// The last five rows lie off the table's standard speeds or at its top: 14400 falls to 9600, 28800
// and 33600 to 19200, and 1000000 is held at 230400.
INSTANTIATE_TEST_SUITE_P(
    Speeds, PtySpeed,
    ::testing::Values(SpeedCase{300, B300}, SpeedCase{600, B600}, SpeedCase{1200, B1200}, SpeedCase{2400, B2400},
                      SpeedCase{4800, B4800}, SpeedCase{9600, B9600}, SpeedCase{19200, B19200},
                      SpeedCase{38400, B38400}, SpeedCase{57600, B57600}, SpeedCase{115200, B115200},
                      SpeedCase{230400, B230400}, SpeedCase{14400, B9600}, SpeedCase{28800, B19200},
                      SpeedCase{33600, B19200}, SpeedCase{1000000, B230400}));

}  // namespace

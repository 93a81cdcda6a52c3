// The caller's line as the program's one wait drives it: what it reads, writes, drains and
// tells, on socketpairs and ptys.
#include "platform/caller_line.h"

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

#include "platform/event_wait.h"
#include "platform/host_env.h"
#include "platform/line_test_support.h"

namespace {

class CallerLineTest : public ::testing::Test {
 protected:
  int ours = -1;
  int peer = -1;

  // These lines are about their bytes and their waits, not the charset: a fixed one
  // asks the terminal nothing.
  void SetUp() override {
    lineUseDevice(nullptr);
    setenv("PLKCHARSET", "cp437", 1);
  }
  void TearDown() override {
    unsetenv("PLKCHARSET");
    lineRestoreDevice();
    removeFakeClock();
    if (ours >= 0) close(ours);
    if (peer >= 0) close(peer);
    lineUseDevice(nullptr);
    unsetenv("PLKPORT1");
    unsetenv("PLKPORT2");
  }
  void socketLink(const char* variable = "PLKPORT1") {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ours = sv[0];
    peer = sv[1];
    setenv(variable, ("fd:" + std::to_string(ours)).c_str(), 1);
  }
  // PLKPORT1 names the slave of a new pty; peer is its master, the BBS's end.
  void ptyLink() {
    peer = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(grantpt(peer), 0);
    ASSERT_EQ(unlockpt(peer), 0);
    setenv("PLKPORT1", ptsname(peer), 1);
  }
};

TEST_F(CallerLineTest, SocketLinkCarriesBothWaysAndReportsStatus) {
  socketLink();
  ASSERT_TRUE(openLine(0));
  EXPECT_TRUE(fcntl(ours, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(lineCarrier());
  EXPECT_GT(lineRoom(), 0u);
  EXPECT_TRUE(lineAllSent());
  EXPECT_FALSE(dataReady());

  ASSERT_EQ(write(peer, "hi", 2), 2);
  EXPECT_TRUE(dataReady());
  EXPECT_EQ(receive(), 'h');
  EXPECT_EQ(receive(), 'i');
  EXPECT_FALSE(dataReady());

  for (char c : std::string("abc")) transmit(static_cast<std::uint8_t>(c));
  EXPECT_FALSE(lineAllSent()) << "own buffer or the socket still holds them";
  eventWait(0);
  EXPECT_EQ(readWaiting(peer), "abc");
  EXPECT_TRUE(lineAllSent());

  close(peer);
  peer = -1;
  EXPECT_FALSE(carrier());
  short events = 0;
  EXPECT_EQ(lineWaitDescriptor(events), -1) << "a dead line is not polled again";
  transmit('x');  // dropped, no SIGPIPE
  EXPECT_TRUE((lineRoom() > 0));
}

TEST_F(CallerLineTest, SecondPortUsesItsOwnVariable) {
  socketLink("PLKPORT2");
  EXPECT_TRUE(openLine(1));
  transmit('q');
  lineClose();
  EXPECT_EQ(readWaiting(peer), "q");
}

TEST_F(CallerLineTest, FullBufferTakesNothingMoreAndFlushesOnceTheCallerReads) {
  socketLink();
  int small = 4096;
  setsockopt(ours, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ASSERT_TRUE(openLine(0));
  int sent = 0;
  const std::uint8_t z = 'z';
  while (lineWrite(&z, 1) == 1 && sent < 1000000) ++sent;
  ASSERT_LT(sent, 1000000) << "the peer reads nothing, so the buffer must fill";
  EXPECT_EQ(lineRoom(), 0u);
  EXPECT_FALSE(lineAllSent());
  EXPECT_TRUE(lineCarrier());
  EXPECT_FALSE(lineFlush(monotonicMillis() + 20)) << "a flush gives up at its deadline";
  // Once the caller reads, room comes back and every byte arrives in order.
  std::string got = readWaiting(peer);
  eventWait(0);  // the wait writes what the line can take now
  EXPECT_GT(lineRoom(), 0u);
  for (int i = 0; i < 50 && !lineAllSent(); ++i) {
    eventWait(0);
    got += readWaiting(peer);
  }
  EXPECT_EQ(got, std::string(static_cast<std::size_t>(sent), 'z'));
}

TEST_F(CallerLineTest, DeinitialiseFlushesKeepsDescriptorAndRestoresFlags) {
  socketLink();
  int before = fcntl(ours, F_GETFL);
  ASSERT_TRUE(openLine(0));
  transmit('k');
  lineClose();
  EXPECT_EQ(readWaiting(peer), "k");
  EXPECT_EQ(fcntl(ours, F_GETFL), before);
  EXPECT_FALSE(lineCarrier()) << "a closed line reports nothing";
  EXPECT_EQ(lineBytesWaiting(), 0u);
  ASSERT_TRUE(openLine(0)) << "the kept descriptor serves again";
  transmit('m');
  eventWait(0);
  EXPECT_EQ(readWaiting(peer), "m");
}

TEST_F(CallerLineTest, LentLinkIsBlockingForAProgramAndTakenBack) {
  socketLink();
  int before = fcntl(ours, F_GETFL);
  ASSERT_TRUE(openLine(0));
  transmit('p');
  lineLend();
  EXPECT_EQ(readWaiting(peer), "p") << "queued bytes go before the program's";
  EXPECT_EQ(fcntl(ours, F_GETFL), before);
  EXPECT_EQ(lineInputDescriptor(), ours);
  lineTakeBack();
  EXPECT_TRUE(fcntl(ours, F_GETFL) & O_NONBLOCK);
  lineRestoreDevice();  // the fault path
  EXPECT_EQ(fcntl(ours, F_GETFL), before);
}

// A BBS runs the door on one terminal opened once and given to it as standard input and
// output: both descriptors share one set of flags, which must be left as they were.
TEST_F(CallerLineTest, StdioSharingOneOpenFileIsGivenBackBlocking) {
  peer = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(grantpt(peer), 0);
  ASSERT_EQ(unlockpt(peer), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int line = open(ptsname(peer), O_RDWR | O_NOCTTY);
    if (line < 0 || dup2(line, 0) < 0 || dup2(line, 1) < 0) _exit(2);
    setenv("PLKPORT1", "stdio", 1);
    char during = 'x', after = 'x';
    if (openLine(0)) {
      during = (fcntl(0, F_GETFL) & O_NONBLOCK) ? 'n' : 'b';
      lineRestoreDevice();
      after = (fcntl(0, F_GETFL) & O_NONBLOCK) ? 'n' : 'b';
    }
    char both[2] = {during, after};
    _exit(write(report[1], both, 2) == 2 ? 0 : 1);
  }
  close(report[1]);
  char both[2] = {0, 0};
  EXPECT_EQ(read(report[0], both, 2), 2);
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(both[0], 'n') << "the port uses the line without blocking";
  EXPECT_EQ(both[1], 'b') << "the BBS gets its line back blocking";
}

TEST_F(CallerLineTest, PurgeDropsWhatTheCallerSent) {
  socketLink();
  ASSERT_TRUE(openLine(0));
  ASSERT_EQ(write(peer, "junk", 4), 4);
  EXPECT_TRUE(dataReady());
  ASSERT_EQ(write(peer, "more", 4), 4);
  linePurgeInput();
  EXPECT_FALSE(dataReady());
  EXPECT_TRUE(carrier());
}

TEST_F(CallerLineTest, AbsentDevicesAnswerNothing) {
  setenv("PLKPORT1", "fd:999", 1);
  EXPECT_FALSE(openLine(0));
  setenv("PLKPORT1", "/nonexistent/tty", 1);
  EXPECT_FALSE(openLine(0));
  setenv("PLKPORT1", "fd:x", 1);
  EXPECT_FALSE(openLine(0));
  short events = 0;
  EXPECT_EQ(lineWaitDescriptor(events), -1);
}

TEST_F(CallerLineTest, PtyIsRawWithoutHangupOnCloseAndTakesTheSpeed) {
  ptyLink();
  ASSERT_TRUE(openLine(0));
  int slave = lineInputDescriptor();
  struct termios t {};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & (IXON | ICRNL));
  EXPECT_FALSE(t.c_cflag & HUPCL);
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

  lineSetSpeed(2400);
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));

  ASSERT_EQ(write(peer, "\x13\x11\r", 3), 3);  // ^S ^Q reach the editor as keys
  EXPECT_TRUE(dataReady());
  EXPECT_EQ(receive(), 0x13);
  EXPECT_EQ(receive(), 0x11);
  EXPECT_EQ(receive(), '\r');
  transmit('\n');
  eventWait(0);
  EXPECT_EQ(readUntil(peer, "\n"), "\n") << "no output processing";
  EXPECT_TRUE(carrier());

  close(peer);
  peer = -1;
  EXPECT_FALSE(carrier());
  close(slave);
}

TEST_F(CallerLineTest, IdleWaitEndsWhenTheCallerTypes) {
  socketLink();
  ASSERT_TRUE(openLine(0));
  ASSERT_EQ(write(peer, "a", 1), 1);
  auto start = std::chrono::steady_clock::now();
  eventWait(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_TRUE(dataReady());
  // Unread input does not end the next wait at once (a locked keyboard must not spin).
  start = std::chrono::steady_clock::now();
  eventWait(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}


// A pty tells nothing of what the BBS behind it still has to send: the line counts as
// busy for as long as the caller's speed needs for the bytes written.
TEST_F(CallerLineTest, PtyLineIsBusyForAsLongAsItsSpeedNeeds) {
  ptyLink();
  installFakeClock(1000);
  ASSERT_TRUE(openLine(0));
  lineSetSpeed(2400);  // 240 bytes a second
  EXPECT_TRUE(lineAllSent());
  for (int i = 0; i < 120; ++i) transmit('x');
  eventWait(0);
  EXPECT_EQ(readUntil(peer, std::string(120, 'x')).size(), 120u) << "the pty took them all at once";
  EXPECT_FALSE(lineAllSent());
  EXPECT_EQ(lineMillisUntilSent(), 500);
  advanceFakeClock(250);
  EXPECT_FALSE(lineAllSent());
  EXPECT_EQ(lineMillisUntilSent(), 250);
  advanceFakeClock(250);
  EXPECT_TRUE(lineAllSent());
  EXPECT_EQ(lineMillisUntilSent(), 0);
  close(lineInputDescriptor());
}

struct SpeedCase {
  std::uint32_t given;
  speed_t set;
};

class PtySpeed : public CallerLineTest, public ::testing::WithParamInterface<SpeedCase> {};

// Every standard speed is set as given; one between them runs the line at the standard
// speed below it, never faster than the call.
TEST_P(PtySpeed, IsSetOnTheDevice) {
  ptyLink();
  ASSERT_TRUE(openLine(0));
  lineSetSpeed(GetParam().given);
  struct termios t {};
  ASSERT_EQ(tcgetattr(lineInputDescriptor(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), GetParam().set);
  EXPECT_EQ(cfgetispeed(&t), GetParam().set);
  close(lineInputDescriptor());
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PtySpeed,
    ::testing::Values(SpeedCase{300, B300}, SpeedCase{600, B600}, SpeedCase{1200, B1200}, SpeedCase{2400, B2400},
                      SpeedCase{4800, B4800}, SpeedCase{9600, B9600}, SpeedCase{19200, B19200},
                      SpeedCase{38400, B38400}, SpeedCase{57600, B57600}, SpeedCase{115200, B115200},
                      SpeedCase{230400, B230400}, SpeedCase{14400, B9600}, SpeedCase{28800, B19200},
                      SpeedCase{33600, B19200}, SpeedCase{1000000, B230400}));

}  // namespace

#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/caller_line.h"
#include "platform/console_state.h"
#include "platform/console_test_support.h"
#include "platform/line_test_support.h"

namespace {

TEST_F(ConsoleTest, PlainLinesUntilTheFirstFullScreenOutput) {
  struct termios t {};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG)) << "raw while the program runs";
  consoleWriteText("Penlark - demo mode.\r\n");
  // The text's own CR goes out as it is and appendPlain makes LF into CR LF in raw mode, hence two
  // CRs.
  EXPECT_EQ(readWritten(master, slave), "Penlark - demo mode.\r\r\n");
  consoleWriteText("\x1b[2J\x1b[1;1H\x1b[1;37;44mTitle");
  consoleRender();
  std::string drawn = readWritten(master, slave);
  EXPECT_NE(drawn.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(drawn.find("Title"), std::string::npos);
  EXPECT_EQ(drawn.find("\x1b[?1049"), std::string::npos) << "never the alternate screen";
  EXPECT_EQ(consoleVideoMode(), 3);
  consoleRestoreTerminal();
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_TRUE(t.c_lflag & ICANON) << "normal mode again";
  EXPECT_NE(readWritten(master, slave).find("\x1b[0m"), std::string::npos);
}

TEST_F(ConsoleTest, AKeyboardThatNeverStopsCannotFillTheMemory) {
  // The saved terminal mode lives in consoleState, so it is put back before the assignment loses
  // it.
  consoleRestoreTerminal();
  consoleState = ConsoleState{};
  setenv("PLKCONSOLE", "/dev/zero", 1);
  consoleOpen();
  // Every byte of /dev/zero is a key (Ctrl-Space: 0, then scan code 3); the queue takes
  // no more than a keyboard buffer each time it is looked at, however long it is read.
  for (int i = 0; i < 5000; ++i) {
    // A refill of the empty queue reads 32 bytes, each decoding to two, so 16 keys fit and 16 are
    // dropped whole; half a key would upset the 0, 3 order below.
    ASSERT_TRUE(consoleKeyWaiting());
    ASSERT_LE(consoleState.keys.size(), CONSOLE_KEY_BUFFER);
    ASSERT_EQ(0, consoleReadKey());
    ASSERT_EQ(3, consoleReadKey());
  }
}

TEST_F(ConsoleTest, KeysTypedAtANamedTerminalBeforeTheDoorAreNotTheDoorsKeys) {
  // The sysop's pane between two calls: nothing reads it, and what was typed there
  // (a line ended or not) must not reach the next caller's message.
  consoleRestoreTerminal();
  consoleState = ConsoleState{};
  const std::string path = ptsname(master);
  for (const std::string typed : {"stray", "ls -l\r"}) {
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // Its echo shows that the terminal has taken it in.
    ASSERT_NE(readUntil(master, typed.substr(0, 4)).find(typed.substr(0, 4)), std::string::npos);
    setenv("PLKCONSOLE", path.c_str(), 1);
    consoleOpen();
    EXPECT_FALSE(consoleKeyWaiting()) << typed;
    ASSERT_EQ(write(master, "k", 1), 1);
    EXPECT_EQ(consoleReadKey(), 'k') << typed;
    consoleRestoreTerminal();
    if (consoleState.ownsFd) close(consoleState.inFd);
    consoleState = ConsoleState{};
  }
}

TEST_F(ConsoleTest, CtrlSlashAndCtrlSixReachTheEditorAsThemselves) {
  // What the sysop's terminal sends for Ctrl-/ (or Ctrl-_) and Ctrl-6 (or Ctrl-^): the
  // editor's undo and redo.
  ASSERT_EQ(write(master, "\x1f\x1e", 2), 2);
  EXPECT_EQ(consoleReadKey(), 0x1F);
  EXPECT_EQ(consoleReadKey(), 0x1E);
}

TEST_F(ConsoleTest, LoneEscapeBecomesTheEscKeyWithoutSpinning) {
  ASSERT_EQ(write(master, "\x1b", 1), 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(consoleReadKey(), 0x1B);
  // The console counts its wait from reading the byte, which is after start, so a slow machine can
  // only lengthen the time.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

TEST_F(ConsoleTest, VideoOffPausesRenderingAndScreenIsVideoMemory) {
  consoleWriteText("\x1b[2J");
  consoleRender();
  readWritten(master, slave);
  consoleSetVideoEnabled(false);
  std::uint8_t* video = consoleTextScreen();
  video[0] = 'Q';
  video[1] = 0x1E;
  // With video off this returns before renderScreen, so the changed cell is still unsent when
  // video comes on again.
  consoleRender();
  EXPECT_EQ(readWritten(master, slave), "");
  consoleSetVideoEnabled(true);
  consoleRender();
  EXPECT_NE(readWritten(master, slave).find('Q'), std::string::npos);
}

TEST_F(ConsoleTest, ShellGetsNormalModeAndTheScreenIsRepaintedAfter) {
  consoleWriteText("\x1b[2JHello");
  consoleRender();
  readWritten(master, slave);
  consoleSuspend();
  struct termios t {};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_TRUE(t.c_lflag & ECHO);
  EXPECT_EQ(consoleInputDescriptor(), -1) << "the shell reads the keyboard now";
  // What the editor writes meanwhile (the shell's banner) reaches the terminal as it is.
  readWritten(master, slave);
  consoleWriteText("\x1b[0;1m\x1b[HJump\xB3\r\n");
  // While suspended LF passes unchanged, and the terminal's own output processing adds the second
  // CR.
  EXPECT_EQ("\x1b[0;1m\x1b[HJump\u2502\r\r\n", readWritten(master, slave));
  consoleResume();
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_FALSE(t.c_lflag & ECHO);
  std::string repaint = readWritten(master, slave);
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
  // Text passed through also went into the screen array; consoleResume puts back the cursor and
  // rendition, not the cells.
  EXPECT_NE(repaint.find("Jump"), std::string::npos);
}

std::string tooSmallNotice(int cols, int rows) {
  return "too small: " + std::to_string(cols) + " x " + std::to_string(rows);
}

TEST_F(ConsoleTest, AProgramOwningTheTerminalUsesTheAlternateScreenAndFollowsItsSize) {
  resizeTerminal(master, 80, 25);
  consoleOwnTerminal(tooSmallNotice);
  consoleWriteText("Loading...\r\n");
  EXPECT_EQ("Loading...\r\r\n", readWritten(master, slave)) << "plain lines stay on the sysop's own screen";
  consoleTextScreen()[0] = 'Q';
  consoleRender();
  std::string drawn = readWritten(master, slave);
  EXPECT_EQ(0u, drawn.find("\x1b[?1049h")) << drawn;
  EXPECT_NE(drawn.find('Q'), std::string::npos);

  // Shrunk: only the notice is shown; grown again: everything is painted anew.
  std::string notice;
  // consoleWaitForKey blocks, so another thread acts as the sysop. It awaits the notice before
  // growing the terminal, since sizeChanged is a single flag and two quick changes could merge; it
  // types last, since keys are dropped while the screen does not fit.
  std::thread sysop([&] {
    resizeTerminal(master, 80, 20);
    notice = readUntil(master, "too small: 80 x 20");
    resizeTerminal(master, 100, 30);
    EXPECT_EQ(1, write(master, "y", 1));
  });
  EXPECT_TRUE(consoleWaitForKey());
  sysop.join();
  EXPECT_EQ('y', consoleReadKey());
  EXPECT_NE(notice.find("\x1b[2Jtoo small: 80 x 20"), std::string::npos) << notice;
  EXPECT_EQ(notice.find('Q'), std::string::npos) << "nothing of the screen while it does not fit";
  consoleRender();
  std::string shown = readWritten(master, slave);
  EXPECT_NE(shown.find("\x1b[2J"), std::string::npos) << "cleared and painted whole";
  EXPECT_NE(shown.find('Q'), std::string::npos);

  consoleRestoreTerminal();
  EXPECT_NE(readWritten(master, slave).find("\x1b[?1049l"), std::string::npos) << "the sysop's screen back";
  // A fresh ConsoleState would forget these descriptors without closing them.
  close(consoleState.sizeSignal[0]);
  close(consoleState.sizeSignal[1]);
}

TEST_F(ConsoleTest, CallerOnStdioLeavesTheControllingTerminalAlone) {
  consoleState = ConsoleState{};
  unsetenv("PLKCONSOLE");
  setenv("PLKPORT1", "stdio", 1);
  consoleOpen();
  EXPECT_EQ(consoleInputDescriptor(), -1);
  EXPECT_FALSE(consoleState.plainToStdout) << "standard output is the caller's";
  unsetenv("PLKPORT1");
}

// The sysop named the terminal, but the caller's line turns out to be that very pty
// under another name: no key of it is the sysop's, and nothing of the sysop's screen
// goes there. A line elsewhere leaves the sysop's terminal as it was.
TEST_F(ConsoleTest, ATerminalThatIsTheCallersLineIsGivenUp) {
  const int otherMaster = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(otherMaster, 0);
  grantpt(otherMaster);
  unlockpt(otherMaster);
  setenv("PLKPORT1", ptsname(otherMaster), 1);
  EXPECT_TRUE(consoleStaysSysops(linePlace(0)));
  EXPECT_EQ(consoleInputDescriptor(), slave);

  setenv("PLKPORT1", ("telnet:" + std::string(ptsname(master))).c_str(), 1);
  const LinePlace place = linePlace(0);
  EXPECT_TRUE(place.named);
  EXPECT_FALSE(consoleStaysSysops(place));
  EXPECT_EQ(consoleInputDescriptor(), -1);
  EXPECT_EQ(consoleOutputDescriptor(), -1);
  EXPECT_FALSE(consoleHasTerminal());
  EXPECT_FALSE(consoleStaysSysops(place)) << "and it stays given up";
  unsetenv("PLKPORT1");
  close(otherMaster);
}

TEST_F(ConsoleTest, TheLinesPlaceSaysWhetherAnythingNamedIt) {
  unsetenv("PLKPORT1");
  LinePlace place = linePlace(0);
  EXPECT_FALSE(place.named) << "the port's default device";
  EXPECT_FALSE(place.onStdio);

  lineSetDropFileLink(1, "stdio", LinkCharset::Cp437);
  place = linePlace(0);
  EXPECT_TRUE(place.named);
  EXPECT_TRUE(place.onStdio);
  EXPECT_FALSE(linePlace(1).named) << "another port";
  lineSetDropFileLink(1, "", LinkCharset::Cp437);

  setenv("PLKPORT1", ("fd:" + std::to_string(slave)).c_str(), 1);
  place = linePlace(0);
  EXPECT_TRUE(place.named);
  EXPECT_TRUE(sameDevice(place.in, descriptorIdentity(slave)));
  unsetenv("PLKPORT1");
}

// A door without a terminal writes its plain lines to standard output, unless that is
// where the caller is.
TEST_F(ConsoleTest, PlainLinesNeverGoDownTheCallersLine) {
  consoleState = ConsoleState{};
  consoleState.opened = true;
  consoleState.plainToStdout = true;
  LinePlace elsewhere;
  elsewhere.named = true;
  EXPECT_FALSE(consoleStaysSysops(elsewhere)) << "there is no sysop's terminal";
  EXPECT_TRUE(consoleState.plainToStdout);
  LinePlace stdio;
  stdio.onStdio = true;
  consoleStaysSysops(stdio);
  EXPECT_FALSE(consoleState.plainToStdout);
}

TEST_F(ConsoleTest, NoColourMeansMonochrome) {
  consoleState = ConsoleState{};
  setenv("NO_COLOR", "1", 1);
  // Mode 7 also needs an output descriptor: without one consoleOpen picks 3 whatever NO_COLOR
  // says.
  EXPECT_EQ(consoleVideoMode(), 7);
  unsetenv("NO_COLOR");
}

}  // namespace

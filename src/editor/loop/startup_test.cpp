#include "editor/loop/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "config/config_file.h"
#include "editor/terminal/terminal_test_support.h"
#include "platform/console_state.h"
#include "platform/exit_chain.h"
#include "platform/temp_dir.h"

TEST(Startup, TitleJoinsBoardAndAddress) {
  ConfigRecord r = makeDefaultConfig();
  EXPECT_EQ("Penlark 1.20 - ", buildTitleText(r).view());
  r.bbsName = "The Board";
  EXPECT_EQ("Penlark 1.20 - The Board", buildTitleText(r).view());
  r.netAddress = "2:250/1";
  EXPECT_EQ("Penlark 1.20 - The Board 2:250/1", buildTitleText(r).view());
  r.bbsName = "Spaced   ";
  r.netAddress = "   ";
  EXPECT_EQ("Penlark 1.20 - Spaced", buildTitleText(r).view());
  r.bbsName = std::string(50, 'B');
  r.netAddress = std::string(15, 'N');
  PString<80> t = buildTitleText(r);
  EXPECT_EQ(80u, t.length());
  EXPECT_EQ("Penlark 1.20 - " + std::string(50, 'B') + " " + std::string(14, 'N'), t.view());
}

namespace {

// A caller who opens the leave question (Esc Esc) and hangs up while it waits for the
// answer: the line drops once the question has reached them.
class HangsUpAtTheQuestion : public FakeCaller {
 public:
  std::string seen;  // everything the line wrote to the caller
  long write(const std::uint8_t* bytes, std::size_t count) override {
    seen.append(reinterpret_cast<const char*>(bytes), count);
    return FakeCaller::write(bytes, count);
  }
  bool carrier() override { return seen.find("(Y/N)") == std::string::npos && FakeCaller::carrier(); }
};

struct EndSeen {
  int handlerRuns = 0;
  bool rawDuringChain = false;
  int sysopTerminal = -1;
} endSeen;

bool rawMode(int fd) {
  struct termios t {};
  return tcgetattr(fd, &t) == 0 && !(t.c_lflag & ICANON);
}

// Installed before the door's own handlers, so it runs last among them.
void noteEnd(ExitKind) {
  ++endSeen.handlerRuns;
  endSeen.rawDuringChain = rawMode(endSeen.sysopTerminal);
}

}  // namespace

// The end found deep inside a step (the question's key wait) comes back out of the
// door's run with its code, after the exit chain ran once and before the sysop's
// terminal got its normal mode back.
TEST(Startup, AHangUpInsideAQuestionReturnsFromTheRunWithCodeOne) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, grantpt(master));
  ASSERT_EQ(0, unlockpt(master));
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  EXPECT_EXIT(
      {
        TempDir node;
        ASSERT_EQ(DOS_OK, writeConfigFile("PENLARK.CFG", makeDefaultConfig()));
        setenv("PLKCONSOLE", ("fd:" + std::to_string(slave)).c_str(), 1);
        setenv("TERM", "xterm", 1);
        unsetenv("PLKPATH");
        consoleState = ConsoleState{};
        exitChain = ExitChainState{};
        endSeen.sysopTerminal = slave;
        installExitHandler(noteEnd);
        // Nobody reads the sysop's screen here but this thread.
        std::thread reader([master] {
          char buf[4096];
          while (read(master, buf, sizeof buf) > 0) {
          }
        });
        reader.detach();
        HangsUpAtTheQuestion caller;
        caller.type("\x1b\x1b");
        lineUseDevice(&caller);
        installFakeClock(1000000);
        const int code = runPenlark({"1", "2400", "30", "60"});
        const bool asked = caller.seen.find("(Y/N)") != std::string::npos;
        // What the death test reads is the check: a line lost here fails it.
        static_cast<void>(std::fprintf(stderr, "asked %d, code %d, handler runs %d, raw during the chain %d, raw after %d\n",
                                       asked, code, endSeen.handlerRuns, endSeen.rawDuringChain, rawMode(slave)));
        static_cast<void>(std::fflush(stderr));
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "asked 1, code 1, handler runs 1, raw during the chain 1, raw after 0\n");
  close(slave);
  close(master);
}

#include "platform/run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/temp_dir.h"

TEST(RunProgram, SplitsAtBlanksOnly) {
  EXPECT_EQ((std::vector<std::string>{"port", "1", "rz", "PENLARK.DSZ"}),
            splitArguments("  port 1\trz  PENLARK.DSZ "));
  // Shell syntax is plain text: nothing here is interpreted.
  EXPECT_EQ((std::vector<std::string>{"a;rm", "-rf", "$HOME", "`x`"}), splitArguments("a;rm -rf $HOME `x`"));
  EXPECT_TRUE(splitArguments("").empty());
}

TEST(RunProgram, ResultsAreDosShaped) {
  TempDir dir;
  TempDir::write("PROG.SH", "#!/bin/sh\n[ \"$1\" = 'a;b' ] && [ \"$2\" = '$X' ] && exit 7\nexit 1\n");
  chmod("PROG.SH", 0755);
  dosExecute("prog.sh", "a;b $X");
  EXPECT_EQ(DOS_OK, dosExec.error);
  EXPECT_EQ(7, dosExec.result);

  TempDir::write("KILLED.SH", "#!/bin/sh\nkill -TERM $$\n");
  chmod("KILLED.SH", 0755);
  dosExecute("KILLED.SH", "");
  EXPECT_EQ(0x100 | SIGTERM, dosExec.result);

  dosExecute("NO-SUCH-PROGRAM.EXE", "x");
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosExec.error);

  TempDir::write("PLAIN.TXT", "not a program");
  dosExecute(".\\PLAIN.TXT", "");
  EXPECT_EQ(DOS_ACCESS_DENIED, dosExec.error);
}

TEST(RunProgram, CommandComIsTheHostShell) {
  setenv("SHELL", "/bin/sh", 1);
  EXPECT_EQ("/bin/sh", resolveProgram("\\COMMAND.COM"));
  dosExecute("\\command.com", "-c true");
  EXPECT_EQ(DOS_OK, dosExec.error);
  EXPECT_EQ(0, dosExec.result);
  std::string viaPath = resolveProgram("sh");
  EXPECT_TRUE(viaPath.ends_with("/sh")) << viaPath;
}

namespace {

std::string script(const char* name, const std::string& body) {
  TempDir::write(name, "#!/bin/sh\n" + body);
  chmod(name, 0755);
  return std::string("./") + name;
}

long long millisSince(const std::chrono::steady_clock::time_point& t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(RunProgram, StandardInputAndOutputCanBeTheCallersLink) {
  TempDir dir;
  int link[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, link));
  ASSERT_EQ(3, write(link[1], "abc", 3));
  shutdown(link[1], SHUT_WR);
  dosExecute(script("ECHO.SH", "read x; echo \"got $x\"\n"), "", {link[0], link[0]});
  EXPECT_EQ(DOS_OK, dosExec.error);
  EXPECT_EQ(0, dosExec.result);
  char buf[32] = {};
  ASSERT_GT(read(link[1], buf, sizeof buf - 1), 0);
  EXPECT_STREQ("got abc\n", buf);
  close(link[0]);
  close(link[1]);
}

TEST(RunProgram, AHangUpEndsTheProgramAndWhatItStarted) {
  TempDir dir;
  struct Case {
    const char* name;
    bool closeLine;       // the caller's end of the line goes
    bool signalHangUp;    // or only hungUp() can tell
  } cases[] = {{"socket closed", true, false}, {"hang-up seen by the driver", false, true}};
  for (const Case& c : cases) {
    int link[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, link));
    static bool gone;
    gone = false;
    pid_t closer = fork();
    if (closer == 0) {
      usleep(200000);
      if (c.closeLine) close(link[1]);
      _exit(0);
    }
    if (c.closeLine) close(link[1]);  // the closer holds the last copy
    auto start = std::chrono::steady_clock::now();
    ExecStdio io;
    io.hangupWatch = link[0];
    if (c.signalHangUp) io.hungUp = [] { return gone; };
    std::thread flag;
    if (c.signalHangUp) flag = std::thread([] { usleep(300000); gone = true; });
    // The grandchild keeps the pipe open: only ending the group lets the read finish.
    std::string prog = script("SLOW.SH", "sleep 30 & wait\n");
    dosExecute(prog, "", io);
    if (flag.joinable()) flag.join();
    EXPECT_EQ(0x100 | SIGHUP, dosExec.result) << c.name;
    EXPECT_LT(millisSince(start), 5000) << c.name;
    waitpid(closer, nullptr, 0);
    close(link[0]);
    if (!c.closeLine) close(link[1]);
  }
}

TEST(RunProgram, TheProgramHoldsTheTerminalWhileItRunsAndTheEditorAfter) {
  TempDir dir;
  // Field 5 of /proc/PID/stat is the process group, 8 the terminal's foreground group.
  std::string prog = script("HOLDER.SH", "editor=$1; set -- $(cat /proc/$$/stat); [ \"$5\" = \"$8\" ] && [ \"$5\" != \"$editor\" ]\n");
  // A session of its own with a pty as its controlling terminal, as a door has.
  pid_t pid = fork();
  if (pid == 0) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) || unlockpt(master) || setsid() < 0) _exit(10);
    int slave = open(ptsname(master), O_RDWR);  // becomes the controlling terminal
    if (slave < 0 || tcgetpgrp(slave) != getpgrp()) _exit(11);
    ExecStdio io{slave, slave};
    dosExecute(prog, std::to_string(getpgrp()), io);  // the program's group is its own
    if (dosExec.error != DOS_OK) _exit(12);
    int holder = dosExec.result;
    if (tcgetpgrp(slave) != getpgrp()) _exit(13);
    _exit(holder == 0 ? 0 : 14);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

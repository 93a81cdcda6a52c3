#include "platform/run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/child_program.h"
#include "platform/caller_line.h"
#include "platform/exit_chain.h"
#include "platform/process_sweep.h"
#include "platform/program_exit.h"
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

// A process whose command line is exactly these words, NUL-separated, as /proc shows it.
bool processRuns(const std::string& cmdline) {
  DIR* proc = opendir("/proc");
  bool found = false;
  while (dirent* d = proc ? readdir(proc) : nullptr) {
    std::string path = std::string("/proc/") + d->d_name + "/cmdline";
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    if (n > 0 && std::string(buf, static_cast<std::size_t>(n)) == cmdline) found = true;
  }
  if (proc) closedir(proc);
  return found;
}

// Whether `pid`'s main thread sleeps in poll: the runner waits on the program it started.
bool theRunnerWaits(pid_t pid) {
#if defined(__x86_64__)
  const std::string waits[] = {"7 ", "271 "};  // poll, ppoll
#else
  const std::string waits[] = {"73 ", "73 "};  // ppoll
#endif
  const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall";
  char buf[64] = {};
  int fd = open(path.c_str(), O_RDONLY);
  ssize_t n = fd >= 0 ? read(fd, buf, sizeof buf - 1) : -1;
  if (fd >= 0) close(fd);
  const std::string call(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  for (const std::string& w : waits)
    if (call.rfind(w, 0) == 0) return true;
  return false;
}

// Until the runner waits, looked at every millisecond, for ten seconds at most.
void untilTheRunnerWaits(pid_t pid) {
  for (int i = 0; i < 10000 && !theRunnerWaits(pid); ++i) usleep(1000);
}

// The runner's grace and look, short for the time of a test, then as they were. What a
// test checks of them it checks against these values.
struct ShortProgramTimes {
  ProgramTimes saved = programTimes;
  ShortProgramTimes() { programTimes = {100, 10}; }
  ~ShortProgramTimes() { programTimes = saved; }
  ShortProgramTimes(const ShortProgramTimes&) = delete;
  ShortProgramTimes& operator=(const ShortProgramTimes&) = delete;
};

// Beyond the grace, the most a test lets the runner take to see and end a program.
constexpr int ENDING_SLACK_MS = 3000;

// Until a process with exactly this command line runs, for ten seconds at most.
void untilRunning(const std::string& cmdline) {
  for (int i = 0; i < 10000 && !processRuns(cmdline); ++i) usleep(1000);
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
  ShortProgramTimes times;
  struct Case {
    const char* name;
    bool closeLine;       // the caller's end of the line goes
    bool signalHangUp;    // or only hungUp() can tell
  } cases[] = {{"socket closed", true, false}, {"hang-up seen by the line", false, true}};
  // The grandchild's duration is this test's own, as in the helper tests below; the
  // caller hangs up once it runs, so the hang-up finds all there is to end.
  const std::string seconds = std::to_string(300000 + 2 * getpid());
  const std::string grandchild = std::string("sleep\0", 6) + seconds + std::string(1, '\0');
  for (const Case& c : cases) {
    int link[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, link));
    static bool gone;
    gone = false;
    pid_t closer = fork();
    if (closer == 0) {
      untilRunning(grandchild);
      untilTheRunnerWaits(getppid());
      if (c.closeLine) close(link[1]);
      _exit(0);
    }
    if (c.closeLine) close(link[1]);  // the closer holds the last copy
    auto start = std::chrono::steady_clock::now();
    ExecStdio io;
    io.hangupWatch = link[0];
    if (c.signalHangUp) io.hungUp = [] { return gone; };
    std::thread flag;
    const pid_t self = getpid();
    if (c.signalHangUp) flag = std::thread([self, &grandchild] {
      untilRunning(grandchild);
      untilTheRunnerWaits(self);
      gone = true;
    });
    // The grandchild keeps the pipe open: only ending the group lets the read finish.
    std::string prog = script("SLOW.SH", "sleep " + seconds + " & wait\n");
    dosExecute(prog, "", io);
    if (flag.joinable()) flag.join();
    EXPECT_EQ(0x100 | SIGHUP, dosExec.result) << c.name;
    EXPECT_LT(millisSince(start), programTimes.hangUpGraceMs + ENDING_SLACK_MS) << c.name;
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

TEST(RunProgram, TheEditorEndsAProgramThatIgnoresTheHangUp) {
  TempDir dir;
  ShortProgramTimes times;
  static std::chrono::steady_clock::time_point start;
  start = std::chrono::steady_clock::now();
  ExecStdio io;
  // The editor wants the program ended once it runs and has said it ignores the hang-up.
  io.mustEnd = [] { return access("STARTED", F_OK) == 0; };
  dosExecute(script("STUBBORN.SH", "trap '' HUP\n: > STARTED\nwhile :; do sleep 1; done\n"), "", io);
  EXPECT_EQ(0x100 | SIGKILL, dosExec.result);  // the hang-up first, then for good
  EXPECT_GE(millisSince(start), programTimes.hangUpGraceMs);
  EXPECT_LT(millisSince(start), programTimes.hangUpGraceMs + ENDING_SLACK_MS);
}

TEST(RunProgram, AHelperThatLeftTheSessionGoesWithTheHangUp) {
  TempDir dir;
  ShortProgramTimes times;
  int link[2];
  // The caller's end stays out of the program, so closing it here is the hang-up.
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link));
  ExecStdio io;
  io.hangupWatch = link[0];
  // One helper in a session of its own that ignores the hang-up, one that does not.
  // Their durations are this test's own, so helpers of tests running beside it (the
  // end-to-end ones sleep too) are not taken for them.
  const std::string first = std::to_string(100000 + 2 * getpid()), second = std::to_string(100001 + 2 * getpid());
  // The caller hangs up once both helpers run.
  std::thread caller([&] {
    untilRunning(std::string("sleep\0", 6) + first + std::string(1, '\0'));
    untilRunning(std::string("sleep\0", 6) + second + std::string(1, '\0'));
    close(link[1]);
  });
  dosExecute(script("HELPERS.SH", "setsid sleep " + first + " &\n(trap '' HUP; exec setsid sleep " + second +
                                      ") &\nsleep 30\n"),
             "", io);
  caller.join();
  close(link[0]);
  EXPECT_EQ(0x100 | SIGHUP, dosExec.result);
  EXPECT_FALSE(processRuns(std::string("sleep\0", 6) + first + std::string(1, '\0')));
  EXPECT_FALSE(processRuns(std::string("sleep\0", 6) + second + std::string(1, '\0')));
}

// A program that ended and left a helper behind (in a session of its own, so no hang-up
// of its group reaches it): the helper goes when the door ends, not only at a hang-up.
TEST(RunProgram, AHelperLeftBehindGoesAtTheNormalEnd) {
  TempDir dir;
  ShortProgramTimes times;
  exitChain = ExitChainState{};
  // The duration is this test's own, as in the hang-up test above.
  const std::string seconds = std::to_string(500000 + 2 * getpid());
  const std::string helper = std::string("sleep\0", 6) + seconds + std::string(1, '\0');
  const int code = runToExit([&] {
    dosExecute(script("LEAVES.SH", "setsid sleep " + seconds + " </dev/null >/dev/null 2>&1 &\n"), "");
    auto start = std::chrono::steady_clock::now();
    while (!processRuns(helper) && millisSince(start) < 5000) usleep(10000);
    return processRuns(helper) ? 0 : 3;  // 3: it never ran, nothing to show
  });
  EXPECT_EQ(0, code);
  EXPECT_FALSE(processRuns(helper));
}

TEST(RunProgram, ATelnetLineWhoseProgramStopsReadingStillEndsOnAHangUp) {
  TempDir dir;
  ShortProgramTimes times;
  ASSERT_NE(SIG_ERR, signal(SIGPIPE, SIG_IGN));
  int link[2];
  // The caller's end stays out of the program, so closing it here is the hang-up.
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link));
  // A telnet client's answers to the line's offers, so the line is settled at once.
  const char answers[] = "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFD\x00\xFF\xFB\x00\xFF\xFB\x18\xFF\xFA\x18\x00XTERM\xFF\xF0";
  ASSERT_EQ(write(link[1], answers, sizeof answers - 1), static_cast<ssize_t>(sizeof answers - 1));
  setenv("PLKPORT1", ("telnet:fd:" + std::to_string(link[0])).c_str(), 1);
  LineOptions options;
  options.askTerminal = false;
  ASSERT_TRUE(lineOpen(0, options));
  // The caller sends a megabyte while the program reads nothing, then hangs up; it hangs
  // up sooner once the line is full: the program runs, the runner sleeps in its wait,
  // and there is still no room.
  // The duration is this test's own, as in the hang-up test above.
  const std::string seconds = std::to_string(700000 + 2 * getpid());
  const std::string deaf = std::string("sleep\0", 6) + seconds + std::string(1, '\0');
  const pid_t self = getpid();
  std::thread caller([&] {
    fcntl(link[1], F_SETFL, O_NONBLOCK);
    std::string block(4096, '\xff');
    std::size_t sent = 0;
    struct pollfd p = {link[1], POLLOUT, 0};
    for (int look = 0; sent < (1u << 20) && look < 10000; ++look) {
      ssize_t n = write(link[1], block.data(), block.size());
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (processRuns(deaf) && theRunnerWaits(self) && poll(&p, 1, 0) == 0) break;
      poll(&p, 1, 1);
    }
    close(link[1]);
  });
  auto start = std::chrono::steady_clock::now();
  runChildProgram(script("DEAF.SH", "exec sleep " + seconds + "\n"), "", ChildStdio::callerLink);
  caller.join();
  EXPECT_EQ(0x100 | SIGHUP, dosExec.result);
  EXPECT_LT(millisSince(start), programTimes.hangUpGraceMs + ENDING_SLACK_MS);
  lineRestoreDevice();
  lineUseDevice(nullptr);
  unsetenv("PLKPORT1");
  close(link[0]);
}

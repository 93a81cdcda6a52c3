#include "platform/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <strings.h>

#include "platform/fault.h"
#include "platform/host_env.h"
#include "platform/process_sweep.h"

ExecState dosExec;

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool isInterpreterName(std::string_view p) {
  return strncasecmp(std::string(p).c_str(), "\\command.com", 13) == 0 ||
         strncasecmp(std::string(p).c_str(), "command.com", 12) == 0;
}

}  // namespace

std::vector<std::string> splitArguments(std::string_view arguments) {
  std::vector<std::string> words;
  std::string word;
  for (char c : arguments) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string resolveProgram(std::string_view program) {
  if (program.empty()) return {};
  if (isInterpreterName(program)) {
    std::string shell = environmentValue("SHELL");
    return shell.empty() ? std::string("/bin/sh") : shell;
  }
  std::string host = dosHostPath(program);
  if (host.empty()) return {};
  std::string found = dosFindExisting(program);
  if (host.find('/') != std::string::npos) return found;
  if (!found.empty()) return "./" + found;
  std::string path = environmentValue("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir;
      candidate += '/';
      candidate += host;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

namespace {

// A descriptor on the controlling terminal, when the editor is in its foreground: the
// program gets the foreground while it runs. -1 when there is none. An editor that keeps
// its terminal gives it up only when it is the program's input or output (a caller's
// line that is the controlling terminal), which the program must be able to set up.
int foregroundTerminal(const ExecStdio& io) {
  const int candidates[] = {io.input, io.output, io.error, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  const int count = io.keepTerminal ? 2 : 6;
  for (int i = 0; i < count; ++i) {
    const int fd = candidates[i];
    if (fd < 0) continue;
    pid_t group = tcgetpgrp(fd);
    if (group >= 0 && group == getpgrp()) return fd;
  }
  return -1;
}

// tcsetpgrp from a process that may be in the background of the terminal.
void giveForeground(int terminal, pid_t group) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &old);
  tcsetpgrp(terminal, group);
  sigaction(SIGTTOU, &old, nullptr);
}

bool lineHungUp(const ExecStdio& io, short revents) {
  if (revents & (POLLHUP | POLLERR | POLLRDHUP)) return true;
  return io.hungUp && io.hungUp();
}

// A program that stops (^Z) is let go on at once: the editor cannot go on beneath it.
bool reaped(pid_t pid, int& status) {
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid && WIFSTOPPED(status)) {
      kill(-pid, SIGCONT);
      continue;
    }
    if (r == pid) return true;
    if (r < 0 && errno == EINTR) continue;
    return r < 0;  // ECHILD: nothing left to wait for
  }
}

// Waits for the child. When the caller's line goes, or the editor wants it ended, the
// child and everything below it get a hang-up, as a modem's would give them, and what
// is still there after the grace is killed; the wait ends when all of it has gone.
int waitForChild(pid_t pid, const ExecStdio& io) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  bool ending = false, killed = false;
  long long killAt = 0;
  const bool watchLine = io.hangupWatch >= 0 || io.hungUp;
  int keyboard = io.keyboard;
  const int look = programTimes.lookMs;
  long long nextReap = monotonicMillis() + look;
  while (!reaped(pid, status)) {
    struct pollfd fds[6] = {{pidfd, POLLIN, 0},
                            {ending ? -1 : io.hangupWatch, POLLRDHUP, 0},
                            {ending || !io.mustEnd ? -1 : keyboard, POLLIN, 0},
                            {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
    if (io.relayWatch) io.relayWatch(fds + 3);
    // The pidfd tells of the end at once; stops, and the hang-ups only hungUp can see,
    // are looked for every lookMs, a second (or often, on a kernel without pidfd).
    int timeout = pidfd < 0 ? std::min(50, look) : look;
    if (ending) {
      long long left = killAt - monotonicMillis();
      timeout = std::min(timeout, left > 0 ? static_cast<int>(left) : 0);
    }
    int r = poll(fds, 6, timeout);
    if (r < 0 && errno != EINTR) break;
    // A sysop's terminal that has gone would wake every pass: it is watched no more.
    if (r > 0 && (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL))) keyboard = -1;
    if (io.relayMove) io.relayMove();
    if (monotonicMillis() >= nextReap) {  // orphans of the program that ended meanwhile
      reapOrphans(pid);
      nextReap = monotonicMillis() + look;
    }
    // A termination signal held while the editor is swapped out ends it as a hang-up.
    if (!ending && (terminationSignalHeld() ||
                    (watchLine && lineHungUp(io, r > 0 ? static_cast<short>(fds[1].revents & ~POLLNVAL) : short{0})) ||
                    (io.mustEnd && io.mustEnd()))) {
      ending = true;
      killAt = monotonicMillis() + programTimes.hangUpGraceMs;
      signalDescendants(SIGHUP);
      signalDescendants(SIGCONT);  // a stopped program must see it
    } else if (ending && monotonicMillis() >= killAt) {
      signalDescendants(SIGKILL);
      killed = true;
      killAt = monotonicMillis() + 60000;
    }
  }
  if (pidfd >= 0) close(pidfd);
  // What it started outside its group (a helper that left with setsid) goes the same
  // way, in what is left of the grace.
  if (ending) endDescendants(killed ? 0 : static_cast<int>(std::max(0LL, killAt - monotonicMillis())), true);
  return status;
}

}  // namespace

void dosExecute(std::string_view program, std::string_view arguments, ExecStdio io) {
  dosExec = ExecState{};
  std::string file = resolveProgram(program);
  if (file.empty()) {
    dosExec.error = DOS_FILE_NOT_FOUND;
    return;
  }
  std::vector<std::string> words = splitArguments(arguments);
  words.insert(words.begin(), file);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    dosExec.error = DOS_NO_MEMORY;
    return;
  }
  const int terminal = foregroundTerminal(io);
  adoptOrphans();
  reapOrphans(0);
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    dosExec.error = DOS_NO_MEMORY;
    return;
  }
  if (pid == 0) {
    setpgid(0, 0);
    if (terminal >= 0) giveForeground(terminal, getpid());
    // The program gets the default signal handling, not the editor's. signal fails only
    // for a number that is no catchable signal, and each of these is one.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGXFSZ, SIGHUP, SIGINT, SIGTERM,
                  SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU})
      (void)signal(s, SIG_DFL);
    // Each source is copied to a high descriptor first, so that moving one into
    // place cannot overwrite another still to be moved (a link on 0 and 1, say).
    int source[3] = {io.input, io.output, io.error};
    for (int& fd : source)
      if (fd >= 0) fd = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    for (int target = 0; target < 3; ++target)
      if (source[target] >= 0) dup2(source[target], target);
    // The caller's line reaches the program only where it is given as one of the three.
    if (io.hangupWatch > 2) fcntl(io.hangupWatch, F_SETFD, FD_CLOEXEC);
    execv(file.c_str(), argv.data());
    int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  // Both sides set the group, so neither the kill nor the terminal hand-over can come
  // before it exists.
  setpgid(pid, pid);
  if (terminal >= 0) giveForeground(terminal, pid);
  close(report[1]);
  int childErr = 0;
  ssize_t got;
  do {
    got = read(report[0], &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = waitForChild(pid, io);
  if (terminal >= 0) giveForeground(terminal, getpgrp());
  if (got == static_cast<ssize_t>(sizeof childErr)) {
    dosExec.error = childErr == ENOENT ? DOS_FILE_NOT_FOUND
                    : childErr == ENOMEM ? DOS_NO_MEMORY
                                         : DOS_ACCESS_DENIED;
    return;
  }
  if (WIFSIGNALED(status))
    dosExec.result = static_cast<std::uint16_t>(0x100 | (WTERMSIG(status) & 0xFF));
  else
    dosExec.result = static_cast<std::uint16_t>(WEXITSTATUS(status) & 0xFF);
}


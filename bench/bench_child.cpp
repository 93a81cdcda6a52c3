/*
 * Runs a program on one end of a pty or socket pair and plays its caller at the other. start forks
 * the program; send notes its wake-up count and the output so far, then writes the keys. Reading
 * goes through pump, which fills out and leftAt in step and, when a speed is set, lets bytes
 * through only as the simulated line frees up. settle, quiet, waitFor and waitExit are loops
 * around pump that differ in what ends them. start must come first, and an object serves one
 * program.
 */
#include "bench_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr std::size_t BURST_BYTES = 256;
constexpr double BURST_QUIET = 0.15;

bool openPty(int& master, int& slave, speed_t speed) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  // From an all-zero termios cfmakeraw gives a raw 8-bit line, so no echo or newline translation
  // by the kernel adds to the bytes counted.
  termios mode{};
  cfmakeraw(&mode);
  cfsetispeed(&mode, speed);
  cfsetospeed(&mode, speed);
  return openpty(&master, &slave, nullptr, &mode, &size) == 0;
}

// The reset to -1 lets pump and the destructor both close a member without hitting a number reused
// since.
void closeIf(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

double benchSeconds() {
  // Set once, by the first call in whichever thread, so times taken in different threads can be
  // compared.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool readProcessStats(pid_t pid, ProcessStats& out) {
  std::string base = "/proc/" + std::to_string(pid);
  std::ifstream sched(base + "/schedstat");
  long long ns = 0;
  // The first field is nanoseconds on a processor: 1500000000 becomes 1.5 s. Once the process has
  // been reaped the file is gone and the answer is false.
  if (!(sched >> ns)) return false;
  out.cpuSeconds = static_cast<double>(ns) / 1e9;
  std::ifstream status(base + "/status");
  std::string line;
  out.wakeups = 0;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name == "State:") fields >> out.state;
    else if (name == "VmRSS:") fields >> out.rssKiB;
    else if (name == "voluntary_ctxt_switches:" || name == "nonvoluntary_ctxt_switches:") {
      long long n = 0;
      fields >> n;
      out.wakeups += n;
    }
  }
  return true;
}

BenchChild::~BenchChild() {
  stop();
  closeIf(fd_);
  closeIf(peerFd_);
  closeIf(consoleFd_);
}

bool BenchChild::start(const SpawnPlan& how) {
  int linkMaster = -1, linkSlave = -1, consoleMaster = -1, consoleSlave = -1;
  int sockets[2] = {-1, -1};
  if (how.link == LinkKind::Pty && !openPty(linkMaster, linkSlave, how.speed)) return false;
  if (how.link == LinkKind::Socket && socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) return false;
  if (how.consolePty && !openPty(consoleMaster, consoleSlave, B38400)) return false;

  std::vector<std::string> env = how.env;
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  // The pointers lead into how.argv and env, which live until execve. They are built before fork
  // because children are started from several threads, and a child forked from such a process
  // should not allocate.
  std::vector<char*> argv, envp;
  for (const std::string& a : how.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // Only a session leader without a terminal can take the pty as its controlling one with
    // TIOCSCTTY.
    setsid();
    int tty = how.link == LinkKind::Pty ? linkSlave : consoleSlave;
    int devNull = open("/dev/null", O_RDWR);
    int stdFd = tty >= 0 ? tty : devNull;
    if (tty >= 0) ioctl(tty, TIOCSCTTY, 0);
    dup2(stdFd, 0);
    dup2(stdFd, 1);
    dup2(stdFd, 2);
    // The socket has to reach 3 before the loop below closes everything from 4 up, its old number
    // included.
    if (how.link == LinkKind::Socket) dup2(sockets[1], 3);
    // Ends of other children's links come over with fork; left open here, they would keep those
    // links alive after their own programs had gone.
    for (int fd = 4; fd < 1024; ++fd) close(fd);
    if (how.link != LinkKind::Socket) close(3);
    if (!how.cwd.empty() && chdir(how.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    // _exit leaves alone the stdio buffers copied from the bench, which exit would print a second
    // time.
    _exit(127);
  }
  if (how.link == LinkKind::Pty) {
    fd_ = linkMaster;
    // Holding the program's end also keeps the link readable after the program exits, so the exit
    // has to be learned from waitpid and not from an end of the link.
    peerFd_ = linkSlave;
  } else if (how.link == LinkKind::Socket) {
    fd_ = sockets[0];
    peerFd_ = sockets[1];
  }
  if (how.consolePty) {
    if (how.link == LinkKind::None) {
      // Without a link the console pty takes its place, and send and pump drive it like one.
      fd_ = consoleMaster;
      peerFd_ = consoleSlave;
    } else {
      consoleFd_ = consoleMaster;
      close(consoleSlave);
    }
  }
  if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  if (consoleFd_ >= 0) fcntl(consoleFd_, F_SETFL, fcntl(consoleFd_, F_GETFL) | O_NONBLOCK);
  lineFree_ = lastOutput_ = benchSeconds();
  return true;
}

void BenchChild::send(std::string_view bytes) {
  // The baseline is taken before the first byte goes: a quick program could otherwise wake and
  // sleep again unseen, and settle would wait for a wake-up already counted.
  ProcessStats s;
  wakeupsAtSend_ = readProcessStats(pid_, s) ? s.wakeups : 0;
  outAtSend_ = out.size();
  sentAt_ = benchSeconds();
  while (!bytes.empty() && fd_ >= 0) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // The program may itself be stuck on a full link, so its output is read before the write is
      // tried again.
      pump(1);
    } else {
      break;
    }
  }
}

std::size_t BenchChild::unread(int fd) const {
  int n = 0;
  if (fd < 0 || ioctl(fd, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

void BenchChild::drainConsole() {
  if (consoleFd_ < 0) return;
  char buf[4096];
  while (read(consoleFd_, buf, sizeof buf) > 0) {
  }
}

bool BenchChild::pump(int timeoutMs) {
  if (fd_ < 0) return false;
  const double until = benchSeconds() + timeoutMs / 1000.0;
  std::uint8_t buf[65536];
  for (;;) {
    drainConsole();
    double now = benchSeconds();
    std::size_t want = sizeof buf;
    if (bytesPerSecond > 0) {
      // A line that had nothing to send starts on what arrives now.
      bool waiting = unread(fd_) > 0;
      // Idle time would otherwise pile up as credit: after 10 silent seconds at 240 bytes a
      // second, 2400 bytes would pass at once.
      if (waiting && !backlog_ && lineFree_ < now) lineFree_ = now;
      backlog_ = waiting;
      // At 240 bytes a second, 20 ms since lineFree_ give a credit of 4.8, so 4 bytes are read.
      // Each moves lineFree_ on by 4.17 ms, and the remaining 0.8 counts at the next look.
      double credit = (now - lineFree_) * bytesPerSecond;
      want = credit >= 1 ? static_cast<std::size_t>(credit) : 0;
      if (want > sizeof buf) want = sizeof buf;
    }
    bool got = false;
    if (want > 0) {
      ssize_t n = read(fd_, buf, want);
      // A socket ends with 0, a pty master with EIO. EAGAIN goes on with n at -1, and the loop
      // below then copies nothing.
      if (n == 0 || (n < 0 && errno == EIO)) {
        closeIf(fd_);
        return false;
      }
      for (ssize_t i = 0; i < n; ++i) {
        out.push_back(buf[i]);
        if (bytesPerSecond > 0) lineFree_ += 1.0 / bytesPerSecond;
        leftAt.push_back(bytesPerSecond > 0 ? lineFree_ : now);
      }
      got = n > 0;
      if (got) lastOutput_ = now;
    }
    now = benchSeconds();
    // True also stands for a timeout without output.
    if (got || now >= until) return true;
    int wait = static_cast<int>(std::ceil((until - now) * 1000));
    if (bytesPerSecond > 0 && unread(fd_) > 0) {
      // Bytes wait for the line: sleep until the next one may leave.
      double next = lineFree_ + 1.0 / bytesPerSecond - now;
      int ms = static_cast<int>(std::ceil(next * 1000));
      // poll would return at once for bytes already waiting and the loop would spin. A next byte
      // 4.17 ms away is slept for as 5 ms, but not beyond wait.
      usleep(static_cast<useconds_t>((ms < 1 ? 1 : (ms < wait ? ms : wait)) * 1000));
      continue;
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {consoleFd_, POLLIN, 0}};
    poll(fds, consoleFd_ >= 0 ? 2 : 1, wait < 1 ? 1 : wait);
  }
}

bool BenchChild::settle(double timeoutSeconds) {
  const double until = benchSeconds() + timeoutSeconds;
  int calm = 0;
  while (benchSeconds() < until) {
    if (!pump(1)) return false;
    ProcessStats s;
    if (!readProcessStats(pid_, s)) return false;
    bool bigBurst = out.size() - outAtSend_ >= BURST_BYTES;
    // Being asleep is not enough, as the keys may not have been seen yet: the program must also
    // have been switched since send, have read its input and have no output waiting.
    bool calmNow = s.state == 'S' && s.wakeups > wakeupsAtSend_ && unread(peerFd_) == 0 && unread(fd_) == 0 &&
                   (!bigBurst || benchSeconds() - lastOutput_ >= BURST_QUIET);
    calm = calmNow ? calm + 1 : 0;
    if (calm >= 2) return true;
  }
  return false;
}

void BenchChild::quiet(double quietSeconds, double timeoutSeconds) {
  const double until = benchSeconds() + timeoutSeconds;
  // lastOutput_ may lie before the call, so silence that has already passed counts.
  while (benchSeconds() < until && benchSeconds() - lastOutput_ < quietSeconds) {
    if (!pump(5)) return;
  }
}

long BenchChild::waitFor(std::string_view needle, std::size_t from, double timeoutSeconds) {
  const double until = benchSeconds() + timeoutSeconds;
  for (;;) {
    // Tested first because the unsigned subtraction would wrap when needle is longer than out.
    if (out.size() >= needle.size() && from <= out.size() - needle.size()) {
      auto it = std::search(out.begin() + static_cast<long>(from), out.end(), needle.begin(), needle.end());
      if (it != out.end()) return it - out.begin();
    }
    if (benchSeconds() >= until || !pump(5)) return -1;
  }
}

bool BenchChild::reap(bool block) {
  if (ended_ || pid_ < 0) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r != pid_) return false;
  ended_ = true;
  // A program ended by a signal gets 128 plus its number, as in a shell: SIGKILL gives 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

int BenchChild::waitExit(double timeoutSeconds) {
  const double until = benchSeconds() + timeoutSeconds;
  while (!reap(false)) {
    if (benchSeconds() >= until) {
      stop();
      return -1;
    }
    if (!pump(5)) usleep(2000);
  }
  // What is left goes at once: the session has been measured.
  bytesPerSecond = 0;
  while (pump(5) && unread(fd_) > 0) {
  }
  return exitCode_;
}

void BenchChild::stop() {
  if (pid_ < 0 || reap(false)) return;
  kill(pid_, SIGTERM);
  // About a second, 200 waits of 5 ms, to end on its own before SIGKILL.
  for (int i = 0; i < 200 && !reap(false); ++i) usleep(5000);
  if (!reap(false)) {
    kill(pid_, SIGKILL);
    reap(true);
  }
}

#include "platform/process_sweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Fixed room, no allocation: the signal path walks the tree too. Processes beyond it
// on a crowded machine are not looked at.
constexpr int MAX_PROCESSES = 16384;
constexpr int MAX_DESCENDANTS = 1024;

struct Entry {
  pid_t pid;
  pid_t parent;
  bool zombie;
};
Entry entries[MAX_PROCESSES];
int entryCount = 0;
pid_t descendants[MAX_DESCENDANTS];
bool descendantZombie[MAX_DESCENDANTS];
int descendantCount = 0;

bool parseNumber(const char* s, long& value) {
  if (*s < '0' || *s > '9') return false;
  value = 0;
  for (; *s; ++s) {
    if (*s < '0' || *s > '9') return false;
    value = value * 10 + (*s - '0');
  }
  return true;
}

// /proc/PID/stat: "pid (comm) S ppid ..."; the name may hold blanks and parentheses,
// so the state follows the last ')'.
bool readEntry(pid_t pid, Entry& entry) {
  char path[32] = "/proc/";
  char digits[12];
  int n = 0;
  for (long v = pid; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int at = 6;
  while (n > 0) path[at++] = digits[--n];
  const char tail[] = "/stat";
  for (char c : tail) path[at++] = c;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[512];
  ssize_t got = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (got <= 0) return false;
  buf[got] = 0;
  const char* close = nullptr;
  for (const char* p = buf; *p; ++p)
    if (*p == ')') close = p;
  if (!close || close[1] != ' ' || !close[2] || close[3] != ' ') return false;
  entry.pid = pid;
  entry.zombie = close[2] == 'Z' || close[2] == 'X';
  long parent = 0;
  for (const char* p = close + 4; *p >= '0' && *p <= '9'; ++p) parent = parent * 10 + (*p - '0');
  entry.parent = static_cast<pid_t>(parent);
  return true;
}

void readProcesses() {
  entryCount = 0;
  int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  alignas(8) char buf[8192];
  for (;;) {
    long got = syscall(SYS_getdents64, dir, buf, sizeof buf);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      auto* d = reinterpret_cast<struct dirent64*>(buf + at);
      at += d->d_reclen;
      long pid = 0;
      if (entryCount < MAX_PROCESSES && parseNumber(d->d_name, pid) &&
          readEntry(static_cast<pid_t>(pid), entries[entryCount]))
        ++entryCount;
    }
  }
  close(dir);
}

bool isDescendant(pid_t pid) {
  for (int i = 0; i < descendantCount; ++i)
    if (descendants[i] == pid) return true;
  return false;
}

// The tree below the door, from one reading of /proc: the door's children first, then
// theirs, until a pass finds no one new.
void findDescendants() {
  readProcesses();
  descendantCount = 0;
  const pid_t self = getpid();
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < entryCount && descendantCount < MAX_DESCENDANTS; ++i) {
      const Entry& e = entries[i];
      if (isDescendant(e.pid) || (e.parent != self && !isDescendant(e.parent))) continue;
      descendantZombie[descendantCount] = e.zombie;
      descendants[descendantCount++] = e.pid;
      grew = true;
    }
  }
}

void sleepMillis(long ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

long long nowMillis() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Collects every child that has ended; false once the door has no child at all. The
// door is the reaper of its descendants' orphans, so while any descendant lives, one of
// the door's children does (that one, or the ancestor that keeps it): no child, nothing
// left to end, and nothing of /proc to read.
bool reapAllChildren() {
  for (;;) {
    const pid_t r = waitpid(-1, nullptr, WNOHANG);
    if (r > 0 || (r < 0 && errno == EINTR)) continue;
    return r == 0;
  }
}

}  // namespace

ProgramTimes programTimes;

void adoptOrphans() {
  static bool done = false;
  if (done) return;
  done = true;
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

int signalDescendants(int sig) {
  findDescendants();
  int signalled = 0;
  for (int i = 0; i < descendantCount; ++i) {
    if (descendantZombie[i]) continue;
    kill(descendants[i], sig);
    ++signalled;
  }
  return signalled;
}

void reapOrphans(pid_t keep) {
  if (keep <= 0) {
    reapAllChildren();
    return;
  }
  // Each child that ended is looked at first and collected only when it is not `keep`,
  // whose status its own wait takes; children that ended after it wait for the next call.
  for (;;) {
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (info.si_pid == 0 || info.si_pid == keep) return;
    waitpid(info.si_pid, nullptr, WNOHANG);
  }
}

void endDescendants(int graceMs, bool hungUpAlready) {
  if (!reapAllChildren()) return;  // the usual end: nothing was left behind
  if (!hungUpAlready) {
    signalDescendants(SIGHUP);
    signalDescendants(SIGCONT);
  }
  const long long killAt = nowMillis() + graceMs;
  for (;;) {
    if (!reapAllChildren()) return;
    if (nowMillis() >= killAt) break;
    sleepMillis(20);
  }
  // A killed process's own children come to the door in turn: a few rounds get them.
  for (int round = 0; round < 50 && reapAllChildren(); ++round) {
    if (signalDescendants(SIGKILL) == 0) break;
    sleepMillis(20);
  }
  reapAllChildren();
}

void endRunningPrograms() { endDescendants(programTimes.hangUpGraceMs, false); }

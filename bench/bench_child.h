// A program run by penlark_bench as a BBS or a caller would run it: on a pty (the link
// on its standard input and output) or with a socket as descriptor 3, optionally with a
// pty as the sysop's console. The bench's end of the link can play a line drained at a
// given speed, and what the kernel knows of the process (processor time, wake-ups,
// resident memory, whether it sleeps) is read from /proc.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class LinkKind { Pty, Socket, None };

struct SpawnPlan {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::string> env;   // NAME=value; nothing else is inherited but PATH
  std::string cwd;
  LinkKind link = LinkKind::Pty;
  bool consolePty = false;        // socket or no link: a pty as stdin/stdout and tty
  speed_t speed = B38400;         // of the link's pty
};

struct ProcessStats {
  double cpuSeconds = 0;   // on a processor since it started
  long long wakeups = 0;   // context switches, voluntary and not
  long rssKiB = 0;
  char state = '?';        // R running, S sleeping, Z ended, ...
};
bool readProcessStats(pid_t pid, ProcessStats& out);

double benchSeconds();  // a steady clock shared by every child

class BenchChild {
 public:
  BenchChild() = default;
  BenchChild(const BenchChild&) = delete;
  BenchChild& operator=(const BenchChild&) = delete;
  ~BenchChild();

  bool start(const SpawnPlan& how);
  pid_t pid() const { return pid_; }

  // The bench's end of the line. bytesPerSecond 0: read as fast as it comes;
  // otherwise at most that many bytes a second leave, and each byte read is stamped
  // with the time it has fully left.
  double bytesPerSecond = 0;
  std::vector<std::uint8_t> out;
  std::vector<double> leftAt;

  void send(std::string_view bytes);
  // Reads what the line lets through within timeoutMs; false once the link has ended.
  bool pump(int timeoutMs);
  void drainConsole();  // the sysop's pty is read and thrown away, so it never fills
  // Pumps until the program has handled everything sent and sleeps with nothing left
  // to send. Output that came with the keys in a burst of 256 bytes or more must also
  // be followed by 150 ms of quiet: a repaint may pause between its bursts.
  bool settle(double timeoutSeconds);
  // Pumps until the line has been quiet for quietSeconds.
  void quiet(double quietSeconds, double timeoutSeconds);
  // Pumps until out holds needle at or after from; the index, or -1 at the timeout.
  long waitFor(std::string_view needle, std::size_t from, double timeoutSeconds);
  // Pumps until the program ends; its exit code, or -1 (still running at the timeout;
  // it is then ended).
  int waitExit(double timeoutSeconds);
  void stop();  // SIGTERM, then SIGKILL, and reaped

 private:
  pid_t pid_ = -1;
  int fd_ = -1;       // bench's end of the link
  int peerFd_ = -1;   // the program's end, kept to see what it has not read yet
  int consoleFd_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  double lineFree_ = 0;
  bool backlog_ = false;  // bytes were waiting for the line at the last look
  double sentAt_ = 0;
  long long wakeupsAtSend_ = 0;
  std::size_t outAtSend_ = 0;
  double lastOutput_ = 0;
  bool reap(bool block);
  std::size_t unread(int fd) const;
};

#include "platform/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console_state.h"
#include "platform/caller_line.h"
#include "platform/host_env.h"
#include "platform/key_decoder.h"
#include "platform/run_program.h"
#include "platform/transfer_relay.h"

namespace {

ChildProgramWatch watch = nullptr;
KeyDecoder watchDecoder;
long long escapeSince = -1;  // when a lone ESC began to wait for the rest of its key

// The sysop's keys as they come, while the terminal is in its normal mode for the
// program's reports: no line editing, no echo, and no signal keys (the editor's
// hang-up key ends a transfer, ^C is a key like the others).
struct KeysWhileLent {
  int fd = -1;
  struct termios saved {};
  explicit KeysWhileLent(int keyboard) {
    if (keyboard < 0 || tcgetattr(keyboard, &saved) != 0) return;
    struct termios keys = saved;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    keys.c_cc[VMIN] = 0;
    keys.c_cc[VTIME] = 0;
    if (tcsetattr(keyboard, TCSANOW, &keys) == 0) fd = keyboard;
  }
  ~KeysWhileLent() {
    if (fd >= 0) tcsetattr(fd, TCSANOW, &saved);
  }
};

bool watchSaysEnd() {
  if (!watch) return false;
  std::string keys;
  const int keyboard = consoleState.inFd;
  struct pollfd p = {keyboard, POLLIN, 0};
  while (keyboard >= 0 && keys.size() < 64 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    unsigned char buf[64];
    ssize_t n = read(keyboard, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) decodeKeyByte(watchDecoder, buf[i], keys);
  }
  if (!keyDecoderWaiting(watchDecoder)) {
    escapeSince = -1;
  } else if (escapeSince < 0) {
    escapeSince = monotonicMillis();
  } else if (monotonicMillis() - escapeSince >= KEY_ESCAPE_WAIT_MS) {
    keyDecoderTimeout(watchDecoder, keys);
    escapeSince = -1;
  }
  return watch(keys);
}

// Programs expect blocking descriptors; a device the line opened itself is
// non-blocking however it was found. The flags come back as they were afterwards.
struct BlockingWhileLent {
  int fd[2] = {-1, -1};
  int flags[2] = {-1, -1};
  BlockingWhileLent(int in, int out) {
    fd[0] = in;
    fd[1] = out != in ? out : -1;
    for (int i = 0; i < 2; ++i) {
      if (fd[i] < 0) continue;
      flags[i] = fcntl(fd[i], F_GETFL);
      if (flags[i] != -1) fcntl(fd[i], F_SETFL, flags[i] & ~O_NONBLOCK);
    }
  }
  ~BlockingWhileLent() {
    for (int i = 0; i < 2; ++i)
      if (fd[i] >= 0 && flags[i] != -1) fcntl(fd[i], F_SETFL, flags[i]);
  }
};

// The caller's side gave up, or never began: the receiver would wait a minute and more
// with the caller's keys.
bool relayOrWatchSaysEnd() { return transferRelayVerdict() != TransferVerdict::goingOn || watchSaysEnd(); }

}  // namespace

void runChildProgram(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  ExecStdio io;
  const int link = lineInputDescriptor();
  const bool onLink = stdio == ChildStdio::callerLink && link >= 0;
  if (onLink) {
    io.input = link;
    io.output = lineOutputDescriptor();
  } else {
    io.input = consoleState.inFd;
    io.output = consoleState.outFd;
  }
  io.error = consoleState.outFd;
  io.hangupWatch = link;
  if (link >= 0) io.hungUp = lineHangUpSeen;
  // A line still open has what it queued sent first.
  lineLend();
  const int relayed = onLink ? beginTransferRelay() : -1;
  if (relayed >= 0) {
    io.input = io.output = relayed;
    io.relayWatch = transferRelayWatch;
    io.relayMove = transferRelayMove;
    io.mustEnd = relayOrWatchSaysEnd;
    // The door reads the line meanwhile: a line that is its terminal stays its own.
    io.keepTerminal = true;
  }
  const bool watched = stdio == ChildStdio::callerLink && watch;
  if (watched) {
    io.keyboard = consoleState.inFd;
    if (!io.mustEnd) io.mustEnd = watchSaysEnd;
    io.keepTerminal = true;
    watchDecoder = KeyDecoder{};
    escapeSince = -1;
  }
  {
    BlockingWhileLent blocking(onLink ? io.input : -1, onLink ? io.output : -1);
    KeysWhileLent keys(watched ? consoleState.inFd : -1);
    dosExecute(program, arguments, io);
  }
  endTransferRelay();
  lineTakeBack();
}

void setChildProgramWatch(ChildProgramWatch w) { watch = w; }

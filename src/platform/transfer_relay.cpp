#include "platform/transfer_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/caller_line.h"
#include "platform/host_env.h"
#include "platform/sent_file_names.h"
#include "platform/telnet_filter.h"
#include "platform/transfer_watch.h"

namespace {

// Bytes held for each side at most; a side holding this much is no longer read.
constexpr std::size_t RELAY_BUFFER = 65536;
constexpr int END_DRAIN_MS = 2000;

struct Relay {
  int ours = -1;
  int theirs = -1;  // the program's end
  int lineIn = -1, lineOut = -1;
  TelnetFilter* telnet = nullptr;  // the line's own, so its state goes on after the program; null off telnet
  int inFlags = -1, outFlags = -1;
  bool lineEnded = false;
  bool programEnded = false;
  bool ending = false;  // what the caller sends now is no longer the program's
  std::string toProgram, toLine;
  TransferWatch watch;
  SentNameFilter names;
};
Relay relay;

int makeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

// Looks at errno, so it must directly follow the failed call. After EINTR nothing was moved and
// the next round tries again.
bool wouldWait() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// As much as fd takes now; false when it is gone.
bool sendSome(int fd, std::string& bytes, bool socket) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed program end into an error instead of SIGPIPE. The line may not
    // be a socket, where send would fail, so it gets write.
    ssize_t n = socket ? send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) : write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && wouldWait()) return true;
    bytes.clear();
    return false;
  }
  return true;
}

// Up to room bytes from fd into buf; 0 when nothing is there now, -1 once it has ended.
ssize_t takeSome(int fd, char* buf, std::size_t room) {
  ssize_t n = read(fd, buf, room);
  if (n > 0) return n;
  if (n < 0 && wouldWait()) return 0;
  return -1;
}

void fromLine() {
  char buf[4096];
  std::size_t room = RELAY_BUFFER - relay.toProgram.size();
  ssize_t n = takeSome(relay.lineIn, buf, room < sizeof buf ? room : sizeof buf);
  if (n < 0) relay.lineEnded = true;
  const long long now = monotonicMillis();
  if (n <= 0) {
    releaseHeldBytes(relay.names, relay.toProgram, now);
    return;
  }
  std::string sent;
  if (relay.telnet) {
    std::string reply;
    for (ssize_t i = 0; i < n; ++i) telnetReceive(*relay.telnet, static_cast<std::uint8_t>(buf[i]), sent, reply);
    relay.toLine += reply;
  } else {
    sent.assign(buf, static_cast<std::size_t>(n));
  }
  transferWatchBytes(relay.watch, sent.data(), sent.size(), now);
  filterSentBytes(relay.names, sent, relay.toProgram, now);
}

void fromProgram() {
  char buf[4096];
  std::size_t room = (RELAY_BUFFER - relay.toLine.size()) / 2;  // a byte may go out doubled
  ssize_t n = takeSome(relay.ours, buf, room < sizeof buf ? room : sizeof buf);
  // Once the program has ended, what it wrote is all there: a helper it left behind
  // may hold its end open, and is not waited for.
  if (n < 0 || (n == 0 && relay.ending)) relay.programEnded = true;
  if (n > 0) transferWatchReceiver(relay.watch, monotonicMillis());
  for (ssize_t i = 0; i < n; ++i) {
    std::uint8_t encoded[2];
    if (relay.telnet)
      relay.toLine.append(reinterpret_cast<char*>(encoded),
                          static_cast<std::size_t>(telnetEncode(static_cast<std::uint8_t>(buf[i]), encoded)));
    else
      relay.toLine.push_back(buf[i]);
  }
}

bool lineWanted() { return !relay.lineEnded && !relay.ending && relay.toProgram.size() < RELAY_BUFFER; }
// Two bytes of room, because fromProgram halves it: with 65535 held, the halved room would be 0,
// and a read of no bytes returns 0, which takeSome reports as the end.
bool programWanted() { return !relay.programEnded && relay.toLine.size() + 2 <= RELAY_BUFFER; }

}  // namespace

int beginTransferRelay() {
  TelnetFilter* telnet = lineTelnetFilter();
  // A port the door closed for the program (closeFossil) still reaches it only as its
  // standard input and output, so it is relayed all the same.
  if (lineInputDescriptor() < 0 || lineHungUp()) return -1;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  relay = Relay{};
  relay.ours = pair[0];
  relay.theirs = pair[1];
  makeNonBlocking(relay.ours);
  relay.telnet = telnet;
  startTransferWatch(relay.watch, monotonicMillis());
  relay.lineIn = lineInputDescriptor();
  relay.lineOut = lineOutputDescriptor();
  relay.inFlags = makeNonBlocking(relay.lineIn);
  if (relay.lineOut != relay.lineIn) relay.outFlags = makeNonBlocking(relay.lineOut);
  if (telnet) telnet->binaryData = true;
  return relay.theirs;
}

void transferRelayWatch(struct pollfd fds[3]) {
  // poll skips entries with a negative descriptor.
  fds[0] = {lineWanted() ? relay.lineIn : -1, POLLIN, 0};
  fds[1] = {!relay.toLine.empty() && !relay.lineEnded ? relay.lineOut : -1, POLLOUT, 0};
  short events = static_cast<short>((programWanted() ? POLLIN : 0) |
                                    (!relay.toProgram.empty() && !relay.programEnded ? POLLOUT : 0));
  // Without events the entry is switched off too, as poll reports a hang-up even when nothing was
  // asked for and would return at once every time.
  fds[2] = {events && relay.ours >= 0 ? relay.ours : -1, events, 0};
}

void transferRelayMove() {
  if (relay.ours < 0) return;
  // Reading comes before sending, so bytes just taken can leave in the same call.
  if (lineWanted()) fromLine();
  if (programWanted()) fromProgram();
  if (!relay.programEnded && !sendSome(relay.ours, relay.toProgram, true)) relay.programEnded = true;
  if (!relay.lineEnded && !sendSome(relay.lineOut, relay.toLine, false)) relay.lineEnded = true;
  // Bytes for an ended program would otherwise fill the buffer and stop the line from being read.
  if (relay.programEnded) relay.toProgram.clear();
}

TransferVerdict transferRelayVerdict() {
  return relay.ours < 0 ? TransferVerdict::goingOn : transferVerdict(relay.watch, monotonicMillis());
}

void endTransferRelay() {
  if (relay.ours < 0) return;
  // What the program left goes on to the caller.
  close(relay.theirs);
  relay.theirs = -1;
  relay.ending = true;
  const long long giveUp = monotonicMillis() + END_DRAIN_MS;
  for (;;) {
    transferRelayMove();
    if (relay.lineEnded || lineHungUp() || (relay.programEnded && relay.toLine.empty())) break;
    long long left = giveUp - monotonicMillis();
    if (left <= 0) break;
    struct pollfd fds[3];
    transferRelayWatch(fds);
    poll(fds, 3, static_cast<int>(left));
  }
  close(relay.ours);
  if (relay.inFlags != -1) fcntl(relay.lineIn, F_SETFL, relay.inFlags);
  if (relay.outFlags != -1) fcntl(relay.lineOut, F_SETFL, relay.outFlags);
  if (relay.telnet) relay.telnet->binaryData = false;
  relay = Relay{};
}

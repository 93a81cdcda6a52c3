#include "platform/caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/charset_probe.h"
#include "platform/device_identity.h"
#include "platform/device_names.h"
#include "platform/exit_chain.h"
#include "platform/host_env.h"
#include "platform/line_buffers.h"
#include "platform/terminal_mode.h"
#include "platform/unsent_estimate.h"

namespace {

// A descriptor that said it had nothing is read again only when poll says it has, or
// after this long: a long repaint still sees the caller's keys, and a key costs one read.
constexpr long long LOOK_AGAIN_MILLIS = 10;
// A line that takes nothing for this long loses what is queued rather than the program.
constexpr long long STUCK_MILLIS = 10000;

struct LineState {
  int port = -1;    // the port of the device; -1 none
  int inFd = -1;    // read side (standard input for stdio)
  int outFd = -1;   // write side
  LineDevice* device = nullptr;  // a program-made caller in place of the descriptors
  bool ownsFd = false;  // opened from a path by the port
  bool active = false;  // opened and not closed
  bool serial = false;  // a real serial port: carrier is its DCD line
  // A pty: its output queue is always empty to the editor while the BBS behind it
  // still carries every byte, so what is unsent is estimated from the line's speed.
  bool estimated = false;
  UnsentEstimate unsent;
  bool hungUp = false;
  bool exiting = false;    // the exit handler ran: write through at once
  bool exitStuck = false;  // a drain during the exit gave up: the line takes nothing
  bool mayRead = true;     // the device may hold bytes not read yet
  long long lastLook = 0;  // when a read last found nothing
  bool deviceBusy = false; // written to since the device last said it had sent all
  bool dcd = true;         // a serial port's carrier at its last look
  long long dcdAskedAt = -LOOK_AGAIN_MILLIS;
  int savedInFlags = -1;   // descriptor flags found, put back at close and exit
  int savedOutFlags = -1;
  TerminalMode mode;
  ByteRing tx;
  ByteRing rx;
  WireBuffer wire;
  std::size_t received = 0;  // bytes read from the device so far
  LinkCodec codec;
  bool negotiated = false;  // telnet offers and the charset are settled for this device
  bool probing = false;     // the start-up question is out: its answers are looked for
  ProbeAnswerScanner probe;
  std::string probeHeld;    // what the caller typed meanwhile, not yet decoded
  std::string openFailure;  // why the last open found no device
};
LineState ln;

// 1: a process sent SIGHUP (a BBS telling the door its caller has gone); 2: the kernel
// did, as a terminal hung up, which may be the sysop's rather than the caller's line.
volatile std::sig_atomic_t hangupSignalled = 0;

void onHangup(int, siginfo_t* info, void*) { hangupSignalled = info && info->si_code == SI_KERNEL ? 2 : 1; }

// What start-up learned from a drop file or the command line.
struct DropFileLink {
  int port = -1;
  std::string device;
  LinkCharset charset = LinkCharset::Cp437;
  bool fromCommandLine = false;  // named by the command line: wins over PLKPORTn
} dropFileLink;

void lineGone() {
  ln.hungUp = true;
  ln.tx.clear();  // nobody will read it
  ln.wire.clear();
}

// ---------------------------------------------------------------- the device

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

long deviceReadSome(std::uint8_t* into, std::size_t room) {
  if (ln.device) return ln.device->read(into, room);
  for (;;) {
    ssize_t n = read(ln.inFd, into, room);
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && wouldBlock()) return 0;
    return -1;  // end of file, or EIO from a pty whose other side closed
  }
}

long deviceWriteSome(const std::uint8_t* bytes, std::size_t count) {
  if (ln.device) return ln.device->write(bytes, count);
  for (;;) {
    ssize_t n = write(ln.outFd, bytes, count);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (wouldBlock()) return 0;
    return -1;  // EPIPE, ECONNRESET, EIO: the other end has gone
  }
}

bool deviceQueueEmpty() {
  if (ln.device) return ln.device->unsent() == 0;
  if (ln.estimated) return unsentBytes(ln.unsent, monotonicMillis()) == 0;
  if (!ln.deviceBusy) return true;
  int queued = 0;
  // TIOCOUTQ and SIOCOUTQ are the same request; anything else has no queue to ask.
  if (ioctl(ln.outFd, TIOCOUTQ, &queued) != 0 || queued == 0) ln.deviceBusy = false;
  return !ln.deviceBusy;
}

bool dcdUp() {
  int bits = 0;
  if (ioctl(ln.inFd, TIOCMGET, &bits) != 0) return true;
  return (bits & TIOCM_CD) != 0;
}

// A serial port's DCD is asked at most once a look-again interval.
bool deviceCarrier() {
  if (ln.hungUp) return false;
  if (ln.device) return ln.device->carrier();
  if (!ln.serial) return true;
  const long long now = monotonicMillis();
  if (now - ln.dcdAskedAt >= LOOK_AGAIN_MILLIS) {
    ln.dcdAskedAt = now;
    ln.dcd = dcdUp();
  }
  return ln.dcd;
}

// ---------------------------------------------------------------- the byte path

void pushReceived(const std::string& chars) {
  for (char c : chars)
    if (!ln.rx.full()) ln.rx.push(static_cast<std::uint8_t>(c));
}

void queueWire(const std::string& bytes) {
  ln.wire.append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Bytes from the device, through the codec into the receive buffer; while the start-up
// question is out, its answers are taken out first.
void acceptBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string chars, reply;
  if (!ln.probing) {
    linkDecode(ln.codec, bytes, count, chars, reply);
  } else {
    std::string data;
    const bool utf8 = ln.codec.utf8;
    ln.codec.utf8 = false;  // undecided: the answer itself is plain ASCII
    linkDecode(ln.codec, bytes, count, data, reply);
    ln.codec.utf8 = utf8;
    for (char c : data) probeAnswerByte(ln.probe, static_cast<std::uint8_t>(c), ln.probeHeld);
  }
  pushReceived(chars);
  queueWire(reply);
}

// Room for what the caller sends: what the receive buffer can still take, less what
// the charset question holds back for it and a UTF-8 character cut by the last read.
// Nothing the caller sends is kept beyond that, however fast it comes.
std::size_t readRoom() {
  std::size_t used = ln.rx.size + (ln.codec.utf8 ? 1 : 0);
  if (ln.probing) used += ln.probeHeld.size() + sizeof ln.probe.pending;
  const std::size_t room = used < LINE_BUFFER_SIZE ? LINE_BUFFER_SIZE - used : 0;
  // The nearest ASCII can spell a character in more bytes than it came in ("©" in two
  // of UTF-8, "(C)" in three; code page 437's "½" in one, "1/2" in three): read no more
  // than the buffer can take once spelt out.
  if (ln.codec.utf8) return room > 4 ? (room - 4) * 2 / 3 : 0;
  if (ln.codec.decoder.nearestAscii) return room / 3;
  return room;
}

// Every byte between the device and the buffers passes these two functions, and through
// them the line's codec: telnet and UTF-8 live there, not in the editor. One call reads
// at most a buffer's worth: a stream of telnet commands, which leave nothing in the
// buffer, must not keep it reading while the limits and the carrier wait.
void deviceRead() {
  if ((ln.inFd < 0 && !ln.device) || ln.hungUp) return;
  std::size_t budget = LINE_BUFFER_SIZE;
  while (budget > 0 && readRoom() > 0) {
    std::uint8_t buf[LINE_BUFFER_SIZE];
    const std::size_t want = readRoom() < budget ? readRoom() : budget;
    const long n = deviceReadSome(buf, want);
    if (n < 0) {
      lineGone();
      return;
    }
    if (n == 0) {
      ln.mayRead = false;
      ln.lastLook = monotonicMillis();
      return;
    }
    ln.received += static_cast<std::size_t>(n);
    budget -= static_cast<std::size_t>(n);
    acceptBytes(buf, static_cast<std::size_t>(n));
    // A short read took all there was: the next look waits for poll to say so.
    if (static_cast<std::size_t>(n) < want) {
      ln.mayRead = false;
      ln.lastLook = monotonicMillis();
      return;
    }
  }
}

// Reads only where something may have come: a program-made caller is always asked, a
// descriptor when poll said so or a while after it last had nothing.
void readIfDue() {
  if (ln.device || ln.mayRead || monotonicMillis() - ln.lastLook >= LOOK_AGAIN_MILLIS) deviceRead();
}

// Characters of the transmit buffer into the wire in the line's form. Allocates
// nothing: the fault path sends through here.
void encodeForWire() {
  std::uint8_t bytes[LINK_ENCODED_MAX];
  while (ln.tx.size > 0) {
    const int n = linkEncode(ln.codec, ln.tx.data[ln.tx.head], bytes);
    if (ln.wire.room() < static_cast<std::size_t>(n)) break;
    ln.wire.append(bytes, static_cast<std::size_t>(n));
    ln.tx.pop();
  }
  if (ln.tx.size == 0) ln.tx.head = 0;
}

bool outputQueued() { return ln.tx.size > 0 || ln.wire.size > 0; }

void deviceWrite() {
  while (outputQueued() && (ln.outFd >= 0 || ln.device) && !ln.hungUp) {
    if (ln.wire.size == 0) encodeForWire();
    const long n = deviceWriteSome(ln.wire.data + ln.wire.head, ln.wire.size);
    if (n < 0) {
      lineGone();
      return;
    }
    if (n == 0) return;
    // The line's time goes by the bytes on the wire, a UTF-8 character's two or three.
    if (ln.estimated) noteBytesWritten(ln.unsent, static_cast<std::size_t>(n), monotonicMillis());
    ln.deviceBusy = true;
    ln.wire.consumed(static_cast<std::size_t>(n));
  }
}

// Lets `millis` pass: at once on the fake clock.
void passTime(long long millis) {
  if (fakeClockInstalled()) advanceFakeClock(millis);
  else poll(nullptr, 0, static_cast<int>(millis));
}

// Sleeps until the device can take more, or at most `millis`. A program-made caller
// has nothing to sleep on, nor has a test's fake clock anything to wake it: both look
// again every few milliseconds of their time.
void waitWritable(long long millis) {
  if (millis <= 0) return;
  if (ln.device || fakeClockInstalled()) {
    passTime(millis < 10 ? millis : 10);
    return;
  }
  struct pollfd p = {ln.outFd, POLLOUT, 0};
  poll(&p, 1, static_cast<int>(millis > 1000 ? 1000 : millis));
}

// Sends everything queued, waiting while the line takes it; gives up at the deadline,
// or after `patience` ms in which nothing moved.
void drain(long long patience) {
  long long movedAt = monotonicMillis();
  while (outputQueued() && !ln.hungUp) {
    const std::size_t before = ln.tx.size + ln.wire.size;
    deviceWrite();
    if (!outputQueued() || ln.hungUp) break;
    if (ln.tx.size + ln.wire.size != before) movedAt = monotonicMillis();
    const long long left = movedAt + patience - monotonicMillis();
    if (left <= 0) break;
    waitWritable(left);
  }
}

bool lineShowsHangup() {
  if (ln.device) return !ln.device->carrier();
  struct pollfd p = {ln.inFd, POLLIN | POLLRDHUP, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP))) return true;
  return ln.serial && !dcdUp();
}

// A terminal's hang-up whose line is still up was the sysop's terminal: the console
// finds it gone by itself and the caller goes on editing.
void checkHangupSignal() {
  if (!hangupSignalled || (ln.inFd < 0 && !ln.device)) return;
  if (hangupSignalled == 1 || lineShowsHangup()) {
    lineGone();
  } else {
    hangupSignalled = 0;
  }
}

// ---------------------------------------------------------------- descriptors

void setNonBlocking() {
  if (ln.device) return;
  // Both are read first: standard input and output often share one open file, whose
  // flags the first change would already show on the second.
  ln.savedInFlags = fcntl(ln.inFd, F_GETFL);
  if (ln.outFd != ln.inFd) ln.savedOutFlags = fcntl(ln.outFd, F_GETFL);
  if (ln.savedInFlags != -1) fcntl(ln.inFd, F_SETFL, ln.savedInFlags | O_NONBLOCK);
  if (ln.savedOutFlags != -1) fcntl(ln.outFd, F_SETFL, ln.savedOutFlags | O_NONBLOCK);
}

void restoreFlags() {
  if (ln.savedInFlags != -1) fcntl(ln.inFd, F_SETFL, ln.savedInFlags);
  if (ln.savedOutFlags != -1) fcntl(ln.outFd, F_SETFL, ln.savedOutFlags);
  ln.savedInFlags = ln.savedOutFlags = -1;
}

void installSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // A write to a closed line reports EPIPE instead. Neither call can fail: the signals
  // and actions are valid ones.
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
  struct sigaction sa {};
  sa.sa_sigaction = onHangup;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  static_cast<void>(sigaction(SIGHUP, &sa, nullptr));
}

// Exit drains wait for the line once; a line that took nothing then is not waited
// for again. After the restore the descriptor is blocking again: each write is made
// non-blocking for its moment, so a caller who stopped reading cannot hold the end.
void drainAtExit() {
  const int flags = ln.device || ln.outFd < 0 ? -1 : fcntl(ln.outFd, F_GETFL);
  const bool lent = flags != -1 && !(flags & O_NONBLOCK);
  if (lent) fcntl(ln.outFd, F_SETFL, flags | O_NONBLOCK);
  drain(ln.exitStuck ? 0 : 2000);
  if (outputQueued()) ln.exitStuck = true;
  if (lent) fcntl(ln.outFd, F_SETFL, flags);
  // The last words must also have left the machine: whoever holds the other end (a
  // modem, a BBS's socket, a listener such as socat) may drop what is still queued
  // the moment the door has gone.
  const long long giveUp = monotonicMillis() + 2000;
  while (!ln.exitStuck && !ln.hungUp && !deviceQueueEmpty() && monotonicMillis() < giveUp) {
    passTime(10);
  }
}

// First of the exit handlers, as it is installed last: what is queued goes out, and the
// BBS gets its line back as it gave it. The handlers after it still send (attributes
// off, the last words), at once and without waiting long.
void atExit(ExitKind kind) {
  if (kind == ExitKind::Fault) {
    lineRestoreDevice();
    return;
  }
  if (ln.inFd < 0 && !ln.device) return;
  if (ln.active) drainAtExit();
  ln.exiting = true;
  restoreFlags();
  terminalLeaveRaw(ln.mode);
}


// The device setting of a port: the command line's line, else PLKPORTn, else what a
// drop file said, else the serial port of its number.
std::string deviceSetting(int port) {
  const bool linked = dropFileLink.port == port + 1 && !dropFileLink.device.empty();
  if (linked && dropFileLink.fromCommandLine) return dropFileLink.device;
  const char* value = portSetting(port + 1);
  if (value && *value) return value;
  if (linked) return dropFileLink.device;
  return "/dev/ttyS" + std::to_string(port);
}

LineKind openLineKind() {
  if (ln.device) return LineKind::programMade;
  if (ln.serial) return LineKind::serial;
  if (isatty(ln.inFd)) return LineKind::pty;
  struct stat st {};
  if (fstat(ln.inFd, &st) == 0 && S_ISSOCK(st.st_mode)) return LineKind::socket;
  return LineKind::other;
}

LinkCharset charsetSetting() {
  return chooseLinkCharset(std::getenv("PLKCHARSET"), dropFileLink.charset == LinkCharset::Utf8, openLineKind());
}

// Reads and answers the line for up to `millis` ms by the clock, or until done() holds,
// whatever the caller sends meanwhile. With no room left for the caller's bytes it only
// waits, for the deadline or a hang-up.
template <class Done>
void converse(int millis, Done done) {
  const long long deadline = monotonicMillis() + millis;
  for (;;) {
    checkHangupSignal();
    if (done() || ln.hungUp) break;
    const long long left = deadline - monotonicMillis();
    if (left <= 0) break;
    deviceWrite();
    if (ln.device) {
      deviceRead();
      if (!done()) passTime(left < 10 ? left : 10);
      continue;
    }
    // Sleeps until the caller sends, what is queued can go, the line drops or the
    // deadline comes.
    // On a test's fake clock time passes in steps, so only input ends a step early.
    const bool fake = fakeClockInstalled();
    const bool queued = !fake && outputQueued();
    const bool split = queued && ln.outFd != ln.inFd;
    short events = readRoom() > 0 ? POLLIN : 0;
    if (queued && !split) events |= POLLOUT;
    struct pollfd p[2] = {{ln.inFd, events, 0}, {split ? ln.outFd : -1, POLLOUT, 0}};
    const int r = poll(p, 2, fake ? 0 : static_cast<int>(left));
    if (r > 0 && (p[0].revents & (POLLHUP | POLLERR)) && !(p[0].revents & POLLIN)) lineGone();
    if (r <= 0 && fake) advanceFakeClock(left < 10 ? left : 10);  // as a peer's answer takes
    ln.mayRead = true;
    deviceRead();
  }
  deviceWrite();
}

// A telnet client leaves line mode once it has our offers; the answers come first, so
// nothing of them can be taken for the caller's keys or hold up the charset question.
void startTelnet() {
  std::string offers;
  telnetStart(ln.codec.telnetFilter, offers);
  queueWire(offers);
  converse(1000, [] { return telnetSettled(ln.codec.telnetFilter); });
}

// Asks the terminal, in one question and one wait, whether it shows one UTF-8 character
// as one column (when `charset`) and what it is (when `deviceAttributes`).
void probeTerminal(bool charset, bool deviceAttributes) {
  ln.probing = true;
  ln.probe = ProbeAnswerScanner{};
  ln.probeHeld.clear();
  queueWire(probeQuestion(charset, deviceAttributes));
  converse(CHARSET_PROBE_WAIT_MS, [] { return ln.probe.found; });
  ln.probing = false;
  probeAnswerFlush(ln.probe, ln.probeHeld);
  if (charset) ln.codec.utf8 = probeAnswerMeansUtf8(ln.probe);
  std::string chars;
  linkDecodeCharset(ln.codec, ln.probeHeld, chars);
  pushReceived(chars);
  ln.probeHeld.clear();
  if (charset) ln.wire.append(reinterpret_cast<const std::uint8_t*>(CHARSET_PROBE_ERASE), sizeof CHARSET_PROBE_ERASE - 1);
  deviceWrite();
}

// Records why the device of a port could not be had; always false.
bool openFailed(const std::string& name) {
  ln.openFailure = name + ": " + std::strerror(errno);
  return false;
}

// Finds and opens the device of a port; the descriptors are valid on success.
bool openDevice(int port) {
  const std::string setting = deviceSetting(port);
  std::string_view device;
  ln.codec.telnet = linkSettingIsTelnet(setting, device);
  const std::string name(device);
  int fd = -1;
  if (name == "stdio") {
    if (fcntl(STDIN_FILENO, F_GETFL) == -1 || fcntl(STDOUT_FILENO, F_GETFL) == -1) return openFailed(name);
    ln.inFd = STDIN_FILENO;
    ln.outFd = STDOUT_FILENO;
  } else if (parseDescriptorName(name.c_str(), fd)) {
    if (fcntl(fd, F_GETFL) == -1) return openFailed(name);
    ln.inFd = ln.outFd = fd;
  } else {
    fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return openFailed(name);
    ln.inFd = ln.outFd = fd;
    ln.ownsFd = true;
  }
  return true;
}

// Another port is wanted: leave the old device as it was found.
void forget() {
  drain(2000);
  restoreFlags();
  terminalLeaveRaw(ln.mode);
  if (ln.ownsFd) close(ln.inFd);
  LineDevice* device = ln.device;
  ln = LineState{};
  ln.device = device;
}

bool knownDevice() { return ln.inFd >= 0 || (ln.device && ln.port >= 0); }

}  // namespace

// ---------------------------------------------------------------- the port

bool lineOpen(int port, const LineOptions& options) {
  if (ln.port != port || !knownDevice()) {
    if (knownDevice()) forget();
    ln.openFailure.clear();
    ln.codec = LinkCodec{};
    if (ln.device && !ln.device->open(port)) {
      ln.openFailure = "port " + std::to_string(port + 1) + ": no caller";
      return false;
    }
    if (!ln.device && !openDevice(port)) return false;
    ln.port = port;
    ln.hungUp = false;
    hangupSignalled = 0;
    ln.tx.clear();
    ln.rx.clear();
    ln.wire.clear();
    ln.negotiated = false;
    ln.probe = ProbeAnswerScanner{};
    if (!ln.device && isatty(ln.inFd)) {
      terminalEnterRaw(ln.mode, ln.inFd, true);
      int bits = 0;
      ln.serial = ioctl(ln.inFd, TIOCMGET, &bits) == 0;  // a pty has no modem lines
      ln.estimated = !ln.serial;
    }
    installSignals();
    installExitHandler(atExit);
  } else {
    terminalReenterRaw(ln.mode);
  }
  ln.codec.decoder.nearestAscii = !options.highCharacters;
  if (!ln.active) {
    setNonBlocking();
    ln.active = true;
    ln.mayRead = true;
    if (!ln.negotiated) {
      ln.negotiated = true;
      if (ln.codec.telnet) startTelnet();
      const LinkCharset charset = charsetSetting();
      const bool asksCharset = charset == LinkCharset::Auto;
      if (!asksCharset) ln.codec.utf8 = charset == LinkCharset::Utf8;
      // A fixed charset and a terminal the sysop named need no question and no wait.
      if (asksCharset || options.askTerminal) probeTerminal(asksCharset, options.askTerminal);
    }
  }
  return true;
}

const std::string& lineOpenFailure() { return ln.openFailure; }
bool lineIsOpen() { return ln.active; }

void lineClose() {
  if (!ln.active) return;
  drain(STUCK_MILLIS);
  // The descriptor stays open for a transfer program, which expects it blocking.
  restoreFlags();
  ln.active = false;
}

void lineSetSpeed(std::uint32_t bitsPerSecond) {
  if (!ln.active) return;
  // Only a tty has a speed. The estimate goes by the caller's own speed, which the BBS
  // behind a pty carries whatever the pty is set to.
  if (ln.device) ln.device->setSpeed(bitsPerSecond);
  if (ln.mode.saved) terminalSetSpeed(ln.mode, static_cast<long>(bitsPerSecond));
  if (ln.estimated) setEstimateSpeed(ln.unsent, bitsPerSecond);
}

void lineUseDevice(LineDevice* device) {
  if (ln.inFd >= 0) forget();
  ln = LineState{};
  ln.device = device;
}

std::size_t lineBytesWaiting() {
  if (!ln.active) return 0;
  checkHangupSignal();
  // After the exit restore the line is blocking again: a read would wait for the
  // caller's next key, and what the exit handlers still send needs no input.
  if (ln.rx.size == 0 && !ln.exiting) readIfDue();
  return ln.rx.size;
}

std::size_t lineRead(std::uint8_t* into, std::size_t room) {
  std::size_t n = 0;
  if (!ln.active) return 0;
  if (ln.rx.size == 0 && !ln.exiting) readIfDue();
  while (n < room && ln.rx.size > 0) into[n++] = ln.rx.pop();
  return n;
}

void linePurgeInput() {
  if (!ln.active) return;
  ln.rx.clear();
  if (ln.device) {
    std::uint8_t buf[512];
    while (ln.device->read(buf, sizeof buf) > 0) {
    }
    return;
  }
  if (ln.mode.saved) tcflush(ln.inFd, TCIFLUSH);
  std::uint8_t buf[512];
  for (int i = 0; i < 64 && !ln.hungUp; ++i) {  // what a socket holds already
    const long n = deviceReadSome(buf, sizeof buf);
    if (n < 0) lineGone();
    if (n <= 0) break;
  }
  ln.mayRead = false;
  ln.lastLook = monotonicMillis();
}

std::size_t lineRoom() { return ln.active ? ln.tx.room() : 0; }

std::size_t lineWrite(const std::uint8_t* bytes, std::size_t count) {
  if (!ln.active) return 0;
  checkHangupSignal();
  std::size_t taken = 0;
  while (taken < count && !ln.hungUp) {
    if (ln.tx.full()) {
      if (ln.exiting) drainAtExit();
      else deviceWrite();
      if (ln.tx.full()) break;
    }
    ln.tx.push(bytes[taken++]);
  }
  if (ln.exiting) drainAtExit();
  return ln.hungUp ? count : taken;
}

void linePush() {
  if (!ln.active) return;
  checkHangupSignal();
  deviceWrite();
}

namespace {

// Pushes what is queued until done() holds (or the caller has gone), sleeping on the
// device between pushes; false when the deadline came first.
template <class Done>
bool pushUntil(Done done, long long deadline) {
  if (!ln.active) return true;
  for (;;) {
    linePush();
    if (done() || ln.hungUp) return true;
    const long long left = deadline - monotonicMillis();
    if (left <= 0) return false;
    waitWritable(left);
  }
}

}  // namespace

bool lineFlush(long long deadline) {
  return pushUntil([] { return !outputQueued(); }, deadline);
}

bool lineWaitForRoom(long long deadline) {
  return pushUntil([] { return !ln.tx.full(); }, deadline);
}

bool lineAllSent() {
  if (!ln.active || ln.hungUp) return true;
  return !outputQueued() && deviceQueueEmpty();
}

long long lineMillisUntilSent() {
  if (!ln.active || ln.hungUp) return 0;
  if (outputQueued()) return -1;
  if (ln.device) return ln.device->millisUntilSent();
  if (ln.estimated) return millisUntilSent(ln.unsent, monotonicMillis());
  return deviceQueueEmpty() ? 0 : -1;
}

int lineDrainMillis() {
  const long long left = lineMillisUntilSent();
  if (left < 0) return static_cast<int>(LOOK_AGAIN_MILLIS);
  return left > 1000 ? 1000 : static_cast<int>(left);
}

bool lineCarrier() {
  if (!ln.active) return false;
  checkHangupSignal();
  // A hang-up shows as the end of what the caller sends: looked for as often as input
  // is, even while the sysop's keys keep the editor from waiting.
  if (!ln.exiting && ln.rx.size == 0) readIfDue();
  return deviceCarrier();
}

bool lineHangUpSeen() {
  checkHangupSignal();
  if (ln.inFd < 0 && !ln.device) return false;
  return !deviceCarrier();
}

int lineWaitDescriptor(short& events) {
  events = 0;
  if (!ln.active || ln.hungUp || ln.device) return -1;
  if (!ln.rx.full()) events |= POLLIN;
  if (outputQueued()) events |= POLLOUT;
  return ln.inFd;
}

void lineDeviceReady(short revents) {
  // Only noted: the wait's next pump reads, so one look takes one buffer at most.
  if (revents & (POLLIN | POLLHUP | POLLERR)) ln.mayRead = true;
}

void linePump() {
  if (!ln.active) return;
  checkHangupSignal();
  deviceWrite();
  readIfDue();
}

std::size_t lineBytesReceived() { return ln.received; }

long long lineMillisUntilInput() { return ln.active && ln.device ? ln.device->millisUntilInput() : -1; }

int lineInputDescriptor() { return ln.inFd; }
int lineOutputDescriptor() { return ln.outFd; }
TelnetFilter* lineTelnetFilter() { return ln.codec.telnet ? &ln.codec.telnetFilter : nullptr; }
bool lineHungUp() { return ln.hungUp; }

void lineLend() {
  if (!ln.active) return;
  drain(STUCK_MILLIS);
  restoreFlags();
}

void lineTakeBack() {
  if (ln.active && ln.savedInFlags == -1) setNonBlocking();
  ln.mayRead = true;
}

void lineSetDropFileLink(int port, const std::string& device, LinkCharset charset, bool fromCommandLine) {
  dropFileLink = DropFileLink{port, device, charset, fromCommandLine};
}

LinePlace linePlace(int port) {
  LinePlace place;
  // A program-made caller is no device of this machine.
  if (ln.device) {
    place.named = true;
    return place;
  }
  const char* value = portSetting(port + 1);
  place.named = (value && *value) || (dropFileLink.port == port + 1 && !dropFileLink.device.empty());
  const std::string setting = deviceSetting(port);
  std::string_view device;
  linkSettingIsTelnet(setting, device);
  const std::string name(device);
  int fd = -1;
  if (name == "stdio") {
    place.onStdio = true;
    place.in = descriptorIdentity(STDIN_FILENO);
    place.out = descriptorIdentity(STDOUT_FILENO);
  } else if (parseDescriptorName(name.c_str(), fd)) {
    place.in = place.out = descriptorIdentity(fd);
  } else {
    place.in = place.out = pathIdentity(name.c_str());
  }
  return place;
}

const std::string& linkTerminalType() { return ln.codec.telnetFilter.terminalType; }
bool linkSpeaksUtf8() { return ln.codec.utf8; }
bool linkAnswersAsCterm() { return ln.probe.cterm; }

void lineWriteAtOnce(const char* bytes, std::size_t count) {
  if (ln.device) {
    ln.device->write(reinterpret_cast<const std::uint8_t*>(bytes), count);
    return;
  }
  if (ln.outFd < 0 || ln.hungUp) return;
  const int flags = fcntl(ln.outFd, F_GETFL);
  if (flags == -1) return;
  fcntl(ln.outFd, F_SETFL, flags | O_NONBLOCK);
  const ssize_t written = write(ln.outFd, bytes, count);
  (void)written;  // what the line did not take is dropped
  fcntl(ln.outFd, F_SETFL, flags);
}

void lineRestoreDevice() {
  // What the line takes at once still goes out; nothing waits here (a signal handler
  // may be running), and nothing is sent after the flags are back.
  if (ln.active && !ln.device && ln.savedInFlags != -1) deviceWrite();
  restoreFlags();
  terminalLeaveRaw(ln.mode);
  ln.active = false;
}

#include "platform/fossil_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/device_names.h"

HostFossilState hostFossil;

namespace {

HostFossilState& fs = hostFossil;
// 1: a process sent SIGHUP (a BBS telling the door its caller has gone); 2: the kernel
// did, as a terminal hung up, which may be the sysop's rather than the caller's line.
volatile std::sig_atomic_t hangupSignalled = 0;

void onHangup(int, siginfo_t* info, void*) {
  hangupSignalled = info && info->si_code == SI_KERNEL ? 2 : 1;
}

long long nowMillis() { return fs.millis ? fs.millis() : consoleNowMillis(); }

// What start-up learned from a drop file.
struct DropFileLink {
  int port = -1;
  std::string device;
  LinkCharset charset = LinkCharset::Cp437;
  bool fromCommandLine = false;  // named by the command line: wins over PLKPORTn
} dropFileLink;

void lineGone() {
  fs.hungUp = true;
  fs.tx.clear();  // nobody will read it
  fs.wire.clear();
}

void pushReceived(const std::string& chars) {
  for (char c : chars)
    if (!fs.rx.full()) fs.rx.push(static_cast<std::uint8_t>(c));
}

void queueWire(const std::string& bytes) {
  fs.wire.append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Bytes from the device, through the codec into the receive buffer; while the start-up
// question is out, its answers are taken out first.
void acceptBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string chars, reply;
  if (!fs.probing) {
    linkDecode(fs.codec, bytes, count, chars, reply);
  } else {
    std::string data;
    const bool utf8 = fs.codec.utf8;
    fs.codec.utf8 = false;  // undecided: the answer itself is plain ASCII
    linkDecode(fs.codec, bytes, count, data, reply);
    fs.codec.utf8 = utf8;
    for (char c : data) probeAnswerByte(fs.probe, static_cast<std::uint8_t>(c), fs.probeHeld);
  }
  pushReceived(chars);
  queueWire(reply);
}

// Room for what the caller sends: what the receive buffer can still take, less what
// the charset question holds back for it and a UTF-8 character cut by the last read.
// Nothing the caller sends is kept beyond that, however fast it comes.
std::size_t readRoom() {
  std::size_t used = fs.rx.size + (fs.codec.utf8 ? 1 : 0);
  if (fs.probing) used += fs.probeHeld.size() + sizeof fs.probe.pending;
  const std::size_t room = used < FOSSIL_BUFFER_SIZE ? FOSSIL_BUFFER_SIZE - used : 0;
  // The nearest ASCII can spell a character in more bytes than it came in ("½" in two,
  // "1/2" in three): read no more than the buffer can take once spelt out.
  if (fs.codec.decoder.nearestAscii) return room > 4 ? (room - 4) * 2 / 3 : 0;
  return room;
}

// Every byte between the device and the buffers passes these two functions, and through
// them the link's codec: telnet and UTF-8 live there, not in the editor. One call reads
// at most a buffer's worth: a stream of telnet commands, which leave nothing in the
// buffer, must not keep it reading while the limits and the carrier wait.
void deviceRead() {
  if (fs.inFd < 0 || fs.hungUp) return;
  std::size_t budget = FOSSIL_BUFFER_SIZE;
  while (budget > 0 && readRoom() > 0) {
    std::uint8_t buf[FOSSIL_BUFFER_SIZE];
    std::size_t want = readRoom() < budget ? readRoom() : budget;
    ssize_t n = read(fs.inFd, buf, want);
    if (n > 0) {
      fs.received += static_cast<std::size_t>(n);
      budget -= static_cast<std::size_t>(n);
      acceptBytes(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    lineGone();  // end of file, or EIO from a pty whose other side closed
    return;
  }
}

// Characters of the transmit buffer into the wire in the line's form. Allocates
// nothing: the fault path sends through here.
void encodeForWire() {
  std::uint8_t bytes[LINK_ENCODED_MAX];
  while (fs.tx.size > 0) {
    int n = linkEncode(fs.codec, fs.tx.data[fs.tx.head], bytes);
    if (fs.wire.room() < static_cast<std::size_t>(n)) break;
    fs.wire.append(bytes, static_cast<std::size_t>(n));
    fs.tx.pop();
  }
  if (fs.tx.size == 0) fs.tx.head = 0;
}

void deviceWrite() {
  while ((fs.tx.size > 0 || fs.wire.size > 0) && fs.outFd >= 0 && !fs.hungUp) {
    if (fs.wire.size == 0) encodeForWire();
    ssize_t n = write(fs.outFd, fs.wire.data + fs.wire.head, fs.wire.size);
    if (n > 0) {
      // The line's time goes by the bytes on the wire, a UTF-8 character's two or three.
      if (fs.estimated) noteBytesWritten(fs.unsent, static_cast<std::size_t>(n), nowMillis());
      fs.wire.consumed(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    lineGone();  // EPIPE, ECONNRESET, EIO: the other end has gone
  }
}

bool waitFor(int fd, short events, int millis) {
  if (fd < 0) return false;
  struct pollfd p = {fd, events, 0};
  int r = poll(&p, 1, millis);
  return r > 0;
}

bool outputQueued() { return fs.tx.size > 0 || fs.wire.size > 0; }

// Sends everything queued, waiting while the line takes it; gives up after `patience`
// ms in which nothing moved.
void drain(int patience) {
  while (outputQueued() && !fs.hungUp) {
    std::size_t before = fs.tx.size + fs.wire.size;
    deviceWrite();
    if (!outputQueued() || fs.hungUp) break;
    if (!waitFor(fs.outFd, POLLOUT, patience) && fs.tx.size + fs.wire.size == before) break;
  }
}

bool lineShowsHangup() {
  struct pollfd p = {fs.inFd, POLLIN | POLLRDHUP, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP))) return true;
  int bits = 0;
  return fs.serial && ioctl(fs.inFd, TIOCMGET, &bits) == 0 && !(bits & TIOCM_CD);
}

// A terminal's hang-up whose line is still up was the sysop's terminal: the console
// finds it gone by itself and the caller goes on editing.
void checkHangupSignal() {
  if (!hangupSignalled || fs.inFd < 0) return;
  if (hangupSignalled == 1 || lineShowsHangup()) {
    lineGone();
  } else {
    hangupSignalled = 0;
  }
}

bool carrierPresent() {
  if (fs.hungUp) return false;
  if (!fs.serial) return true;
  int bits = 0;
  if (ioctl(fs.inFd, TIOCMGET, &bits) != 0) return true;
  return (bits & TIOCM_CD) != 0;
}

bool deviceQueueEmpty() {
  if (fs.estimated) return unsentBytes(fs.unsent, nowMillis()) == 0;
  int queued = 0;
  // TIOCOUTQ and SIOCOUTQ are the same request; anything else has no queue to ask.
  if (ioctl(fs.outFd, TIOCOUTQ, &queued) != 0) return true;
  return queued == 0;
}

void setNonBlocking() {
  // Both are read first: standard input and output often share one open file, whose
  // flags the first change would already show on the second.
  fs.savedInFlags = fcntl(fs.inFd, F_GETFL);
  if (fs.outFd != fs.inFd) fs.savedOutFlags = fcntl(fs.outFd, F_GETFL);
  if (fs.savedInFlags != -1) fcntl(fs.inFd, F_SETFL, fs.savedInFlags | O_NONBLOCK);
  if (fs.savedOutFlags != -1) fcntl(fs.outFd, F_SETFL, fs.savedOutFlags | O_NONBLOCK);
}

void restoreFlags() {
  if (fs.savedInFlags != -1) fcntl(fs.inFd, F_SETFL, fs.savedInFlags);
  if (fs.savedOutFlags != -1) fcntl(fs.outFd, F_SETFL, fs.savedOutFlags);
  fs.savedInFlags = fs.savedOutFlags = -1;
}

void installSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::signal(SIGPIPE, SIG_IGN);  // a write to a closed line reports EPIPE instead
  struct sigaction sa {};
  sa.sa_sigaction = onHangup;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGHUP, &sa, nullptr);
}

// Exit drains wait for the line once; a line that took nothing then is not waited
// for again.
void drainAtExit() {
  drain(fs.exitStuck ? 0 : 2000);
  if (outputQueued()) fs.exitStuck = true;
  // The last words must also have left the machine: whoever holds the other end (a
  // modem, a BBS's socket, a listener such as socat) may drop what is still queued
  // the moment the door has gone.
  for (int waited = 0; !fs.exitStuck && !fs.hungUp && !deviceQueueEmpty() && waited < 2000; waited += 10)
    poll(nullptr, 0, 10);
}

// Runs before the editor's exit handlers, which still send (attributes off, the last
// words). The line stays non-blocking for them, so a caller who stopped reading
// cannot hold the program; the console's restore, the last thing to run, gives the
// line back as it was found.
void atExit() {
  if (fs.inFd < 0) return;
  if (fs.active) drainAtExit();
  fs.exiting = true;
  if (!consoleState.opened) {
    restoreFlags();
    terminalLeaveRaw(fs.mode);
  }
}

// The device setting of a port: PLKPORTn, else what a drop file said, else the serial
// port of its number.
std::string deviceSetting(std::uint16_t port) {
  const bool linked = dropFileLink.port == port + 1 && !dropFileLink.device.empty();
  if (linked && dropFileLink.fromCommandLine) return dropFileLink.device;
  const char* value = portSetting(port + 1);
  if (value && *value) return value;
  if (linked) return dropFileLink.device;
  return "/dev/ttyS" + std::to_string(port);
}

LinkCharset charsetSetting() {
  LinkCharset charset = dropFileLink.charset;
  const char* value = std::getenv("PLKCHARSET");
  if (value && *value && !parseLinkCharset(value, charset)) charset = LinkCharset::Cp437;
  return charset;
}

// Reads and answers the line for up to `millis` ms by the clock, or until done() holds,
// whatever the caller sends meanwhile. With no room left for the caller's bytes it only
// waits, for the deadline or a hang-up.
template <class Done>
void converse(int millis, Done done) {
  const long long deadline = consoleNowMillis() + millis;
  for (;;) {
    checkHangupSignal();
    if (done() || fs.hungUp) break;
    long long left = deadline - consoleNowMillis();
    if (left <= 0) break;
    deviceWrite();
    struct pollfd p = {fs.inFd, static_cast<short>(readRoom() > 0 ? POLLIN : 0), 0};
    if (poll(&p, 1, static_cast<int>(left < 10 ? left : 10)) > 0 && (p.revents & (POLLHUP | POLLERR))) {
      if (!(p.revents & POLLIN)) lineGone();
    }
    deviceRead();
  }
  deviceWrite();
}

// A telnet client leaves line mode once it has our offers; the answers come first, so
// nothing of them can be taken for the caller's keys or hold up the charset question.
void startTelnet() {
  std::string offers;
  telnetStart(fs.codec.telnetFilter, offers);
  queueWire(offers);
  converse(1000, [] { return telnetSettled(fs.codec.telnetFilter); });
}

// Asks the terminal, in one question and one wait, whether it shows one UTF-8 character
// as one column (when `charset`) and what it is (when `deviceAttributes`).
void probeTerminal(bool charset, bool deviceAttributes) {
  fs.probing = true;
  fs.probe = ProbeAnswerScanner{};
  fs.probeHeld.clear();
  queueWire(probeQuestion(charset, deviceAttributes));
  converse(CHARSET_PROBE_WAIT_MS, [] { return fs.probe.found; });
  fs.probing = false;
  probeAnswerFlush(fs.probe, fs.probeHeld);
  if (charset) fs.codec.utf8 = probeAnswerMeansUtf8(fs.probe);
  std::string chars;
  linkDecodeCharset(fs.codec, fs.probeHeld, chars);
  pushReceived(chars);
  fs.probeHeld.clear();
  if (charset) fs.wire.append(reinterpret_cast<const std::uint8_t*>(CHARSET_PROBE_ERASE), sizeof CHARSET_PROBE_ERASE - 1);
  deviceWrite();
}

// Records why the device of a port could not be had; always false.
bool openFailed(const std::string& name) {
  fs.openFailure = name + ": " + std::strerror(errno);
  return false;
}

// Finds and opens the device of a port; the descriptors are valid on success.
bool openDevice(std::uint16_t port) {
  const std::string setting = deviceSetting(port);
  std::string_view device;
  fs.codec = LinkCodec{};
  fs.codec.decoder.nearestAscii = !fs.highCharacters;
  fs.codec.telnet = linkSettingIsTelnet(setting, device);
  const std::string name(device);
  int fd = -1;
  fs.openFailure.clear();
  if (name == "stdio") {
    if (fcntl(STDIN_FILENO, F_GETFL) == -1 || fcntl(STDOUT_FILENO, F_GETFL) == -1) return openFailed(name);
    fs.inFd = STDIN_FILENO;
    fs.outFd = STDOUT_FILENO;
    consoleReleaseStdio();
  } else if (parseDescriptorName(name.c_str(), fd)) {
    if (fcntl(fd, F_GETFL) == -1) return openFailed(name);
    fs.inFd = fs.outFd = fd;
  } else {
    fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return openFailed(name);
    fs.inFd = fs.outFd = fd;
    fs.ownsFd = true;
  }
  return true;
}

class HostFossil final : public FossilDriver {
 public:
  std::uint16_t initialise(std::uint16_t port) override {
    if (fs.port != static_cast<int>(port) || fs.inFd < 0) {
      if (fs.inFd >= 0) forget();
      if (!openDevice(port)) return 0;
      fs.port = port;
      fs.hungUp = false;
      hangupSignalled = 0;
      fs.tx.clear();
      fs.rx.clear();
      fs.wire.clear();
      fs.negotiated = false;
      fs.probe = ProbeAnswerScanner{};
      if (isatty(fs.inFd)) {
        terminalEnterRaw(fs.mode, fs.inFd, true);
        int bits = 0;
        fs.serial = ioctl(fs.inFd, TIOCMGET, &bits) == 0;  // a pty has no modem lines
        fs.estimated = !fs.serial;
      }
      installSignals();
      static bool registered = false;
      if (!registered) {
        registered = true;
        std::atexit(atExit);
      }
    } else {
      terminalReenterRaw(fs.mode);
    }
    if (!fs.active) {
      setNonBlocking();
      fs.active = true;
      if (!fs.negotiated) {
        fs.negotiated = true;
        if (fs.codec.telnet) startTelnet();
        const LinkCharset charset = charsetSetting();
        const bool asksCharset = charset == LinkCharset::Auto;
        if (!asksCharset) fs.codec.utf8 = charset == LinkCharset::Utf8;
        // A terminal the sysop named (PLKTERM) is what the call uses whatever it
        // would answer: it is not asked, and a fixed charset then needs no wait.
        const bool asksTerminal = std::getenv("PLKTERM") == nullptr || !*std::getenv("PLKTERM");
        if (asksCharset || asksTerminal) probeTerminal(asksCharset, asksTerminal);
      }
    }
    return FOSSIL_SIGNATURE;
  }

  void setSpeed(std::uint16_t port, std::uint32_t bitsPerSecond) override {
    if (!mine(port)) return;
    fs.lastCallWasStatus = false;
    // Only a tty has a speed. The estimate goes by the caller's own speed, which the
    // BBS behind a pty carries whatever the pty is set to.
    if (fs.mode.saved) terminalSetSpeed(fs.mode, static_cast<long>(bitsPerSecond));
    if (fs.estimated) setEstimateSpeed(fs.unsent, bitsPerSecond);
  }

  void transmit(std::uint16_t port, std::uint8_t ch) override {
    if (!mine(port)) return;
    fs.lastCallWasStatus = false;
    checkHangupSignal();
    if (fs.hungUp) return;
    if (fs.tx.full() && fs.exiting) {
      drainAtExit();
      if (fs.tx.full()) return;
    } else if (fs.tx.full()) {
      deviceWrite();
      // "With wait", but a line that takes nothing for ten seconds loses the byte
      // rather than the program.
      for (int i = 0; i < 1000 && fs.tx.full() && !fs.hungUp; ++i) {
        waitFor(fs.outFd, POLLOUT, 10);
        deviceWrite();
      }
      if (fs.tx.full() || fs.hungUp) return;
    }
    fs.tx.push(ch);
    if (fs.exiting) drainAtExit();
  }

  std::uint8_t receive(std::uint16_t port) override {
    if (!mine(port)) return 0;
    fs.lastCallWasStatus = false;
    if (fs.exiting) return fs.rx.size > 0 ? fs.rx.pop() : 0;
    if (fs.rx.size == 0) deviceRead();
    while (fs.rx.size == 0 && !fs.hungUp) {
      deviceWrite();
      waitFor(fs.inFd, POLLIN, 100);
      checkHangupSignal();
      deviceRead();
    }
    return fs.rx.size > 0 ? fs.rx.pop() : 0;
  }

  std::uint16_t status(std::uint16_t port) override {
    if (!mine(port)) return 0;
    checkHangupSignal();
    // A check right after a check means someone waits on the line: push the bytes
    // out. A check between single transmits leaves them to the next idle pass, so a
    // burst goes out in one write.
    if (outputQueued() && (fs.lastCallWasStatus || fs.tx.full())) deviceWrite();
    if (fs.tx.full() && !fs.hungUp) {
      waitFor(fs.outFd, POLLOUT, 10);
      deviceWrite();
    }
    fs.lastCallWasStatus = true;
    // After the exit restore the line is blocking again: a read would wait for the
    // caller's next key, and what the exit handlers still send needs no input.
    if (fs.rx.size == 0 && !fs.exiting) deviceRead();
    std::uint16_t bits = 0;
    if (carrierPresent()) bits |= FOSSIL_CARRIER;
    if (fs.rx.size > 0) bits |= FOSSIL_DATA_READY;
    if (!fs.tx.full()) bits |= FOSSIL_TX_ROOM;
    if (!outputQueued() && (fs.hungUp || deviceQueueEmpty())) bits |= FOSSIL_TX_EMPTY;
    return bits;
  }

  void deinitialise(std::uint16_t port) override {
    if (!mine(port)) return;
    drain(10000);
    // The descriptor stays open for a transfer program, which expects it blocking.
    restoreFlags();
    fs.active = false;
  }

  void purgeInput(std::uint16_t port) override {
    if (!mine(port)) return;
    fs.rx.clear();
    if (fs.mode.saved) tcflush(fs.inFd, TCIFLUSH);
    std::uint8_t buf[512];
    for (int i = 0; i < 64 && !fs.hungUp; ++i) {  // what a socket holds already
      ssize_t n = read(fs.inFd, buf, sizeof buf);
      if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) lineGone();
        break;
      }
    }
  }

  void localWrite(std::uint8_t ch) override { consoleWrite(ch); }

  int pollDescriptor() const override {
    return fs.active && !fs.hungUp ? fs.inFd : -1;
  }

 private:
  static bool mine(std::uint16_t port) { return fs.active && fs.port == static_cast<int>(port); }

  // Another port is wanted: leave the old device as it was found.
  static void forget() {
    drain(2000);
    restoreFlags();
    terminalLeaveRaw(fs.mode);
    if (fs.ownsFd) close(fs.inFd);
    HostFossilState fresh;
    fs.port = fresh.port;
    fs.inFd = fs.outFd = -1;
    fs.ownsFd = false;
    fs.active = fs.serial = fs.hungUp = false;
    fs.mode = TerminalMode{};
  }
};

HostFossil hostDriver;
FossilDriver* current = &hostDriver;

}  // namespace

FossilDriver& fossil() { return *current; }
void setFossilDriver(FossilDriver* driver) { current = driver ? driver : &hostDriver; }
FossilDriver& hostFossilDriver() { return hostDriver; }
bool hostFossilInUse() { return current == &hostDriver; }

const std::string& hostFossilOpenFailure() { return fs.openFailure; }

void hostFossilPump() {
  if (!fs.active) return;
  checkHangupSignal();
  deviceWrite();
  deviceRead();
}

bool hostFossilOutputPending() { return fs.active && outputQueued() && !fs.hungUp; }

void hostFossilSetDropFileLink(int port, const std::string& device, LinkCharset charset, bool fromCommandLine) {
  dropFileLink = DropFileLink{port, device, charset, fromCommandLine};
}

void hostFossilAllowHighCharacters(bool allowed) {
  fs.highCharacters = allowed;
  fs.codec.decoder.nearestAscii = !allowed;
}

const std::string& linkTerminalType() { return fs.codec.telnetFilter.terminalType; }
bool linkSpeaksUtf8() { return fs.codec.utf8; }
bool linkAnswersAsCterm() { return fs.probe.cterm; }

long long hostFossilMillisUntilSent() {
  if (!fs.active || fs.hungUp) return 0;
  if (outputQueued() || !fs.estimated) return outputQueued() || !deviceQueueEmpty() ? -1 : 0;
  return millisUntilSent(fs.unsent, nowMillis());
}

int hostFossilInputDescriptor() { return fs.inFd; }
int hostFossilOutputDescriptor() { return fs.outFd; }

void hostFossilLend() {
  if (!fs.active) return;
  drain(10000);
  restoreFlags();
}

void hostFossilTakeBack() {
  if (fs.active && fs.savedInFlags == -1) setNonBlocking();
}

bool hostFossilHangUpSeen() {
  checkHangupSignal();
  return fs.inFd >= 0 && !carrierPresent();
}

void hostFossilWriteAtOnce(const char* bytes, std::size_t count) {
  if (fs.outFd < 0 || fs.hungUp) return;
  const int flags = fcntl(fs.outFd, F_GETFL);
  if (flags == -1) return;
  fcntl(fs.outFd, F_SETFL, flags | O_NONBLOCK);
  ssize_t written = write(fs.outFd, bytes, count);
  (void)written;  // what the line did not take is dropped
  fcntl(fs.outFd, F_SETFL, flags);
}

void hostFossilRestoreDevice() {
  // What the line takes at once still goes out; nothing waits here (a signal handler
  // may be running), and nothing is sent after the flags are back.
  if (fs.active) deviceWrite();
  restoreFlags();
  terminalLeaveRaw(fs.mode);
  fs.active = false;
}

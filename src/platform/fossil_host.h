// The FOSSIL driver over host devices, and what the idle wait and the exit paths need
// of it beyond the driver's own functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/charset_probe.h"
#include "platform/fossil.h"
#include "platform/link_codec.h"
#include "platform/terminal_mode.h"
#include "platform/unsent_estimate.h"

constexpr std::size_t FOSSIL_BUFFER_SIZE = 4096;

// A byte queue of fixed size: the driver's transmit and receive buffers.
struct ByteRing {
  std::uint8_t data[FOSSIL_BUFFER_SIZE];
  std::size_t head = 0;  // index of the oldest byte
  std::size_t size = 0;
  bool full() const { return size == FOSSIL_BUFFER_SIZE; }
  std::size_t room() const { return FOSSIL_BUFFER_SIZE - size; }
  void push(std::uint8_t b) { data[(head + size++) % FOSSIL_BUFFER_SIZE] = b; }
  std::uint8_t pop() {
    std::uint8_t b = data[head];
    head = (head + 1) % FOSSIL_BUFFER_SIZE;
    --size;
    return b;
  }
  void clear() { head = size = 0; }
};

// Bytes for the device after the link's codec: the transmit buffer's characters in the
// line's form, and the telnet answers. Fixed, so the fault path can still send it.
struct WireBuffer {
  static constexpr std::size_t SIZE = 8192;
  std::uint8_t data[SIZE];
  std::size_t head = 0, size = 0;
  std::size_t room() const { return SIZE - head - size; }
  void append(const std::uint8_t* bytes, std::size_t count) {
    if (head > 0 && room() < count) {
      for (std::size_t i = 0; i < size; ++i) data[i] = data[head + i];
      head = 0;
    }
    if (room() < count) return;  // a peer that floods us with requests and reads nothing
    for (std::size_t i = 0; i < count; ++i) data[head + size + i] = bytes[i];
    size += count;
  }
  void consumed(std::size_t count) {
    head += count;
    size -= count;
    if (size == 0) head = 0;
  }
  void clear() { head = size = 0; }
};

struct HostFossilState {
  int port = -1;    // the FOSSIL port of the device; -1 none
  int inFd = -1;    // read side (standard input for stdio)
  int outFd = -1;   // write side
  bool ownsFd = false;  // opened from a path by the driver
  bool active = false;  // initialised and not deinitialised
  bool serial = false;  // a real serial port: carrier is its DCD line
  // A pty: its output queue is always empty to the editor while the BBS behind it
  // still carries every byte, so what is unsent is estimated from the line's speed.
  bool estimated = false;
  UnsentEstimate unsent;
  long long (*millis)() = nullptr;  // the estimate's clock for tests; null: the monotonic one
  bool hungUp = false;
  bool exiting = false;  // the exit handler ran: write through at once
  bool exitStuck = false;  // a drain during the exit gave up: the line takes nothing
  bool lastCallWasStatus = false;
  int savedInFlags = -1;  // descriptor flags found, put back at deinitialise and exit
  int savedOutFlags = -1;
  TerminalMode mode;
  ByteRing tx;
  ByteRing rx;
  WireBuffer wire;
  std::size_t received = 0;  // bytes read from the device so far
  LinkCodec codec;
  bool highCharacters = true;     // the board keeps characters beyond ASCII
  bool negotiated = false;        // telnet offers and the charset are settled for this device
  bool probing = false;           // the charset question is out: its answer is looked for
  CursorReportScanner probe;
  std::string probeHeld;          // what the caller typed meanwhile, not yet decoded
  // Why the last initialise found no device: its name and the system's reason.
  std::string openFailure;
};
extern HostFossilState hostFossil;

// What a BBS's drop file says of the line of command-line port `port`: the device
// setting (as PLKPORTn would hold it) and the charset, used where PLKPORTn and
// PLKCHARSET are not set. An empty device leaves the port's own default. A line the
// command line names (fromCommandLine) is used even where PLKPORTn is set.
void hostFossilSetDropFileLink(int port, const std::string& device, LinkCharset charset,
                               bool fromCommandLine = false);
// Whether the board allows characters beyond ASCII. Where it does not, a UTF-8 caller's
// keys come as their nearest ASCII (an 8-bit caller's bytes stay as they are).
void hostFossilAllowHighCharacters(bool allowed);

// The terminal type a telnet client reported (TERMINAL-TYPE), as it sent it; empty on
// other lines or when the client did not say.
const std::string& linkTerminalType();
// The line carries UTF-8 (set, or found by asking the terminal).
bool linkSpeaksUtf8();

// The host driver itself, and whether it is the one in use.
FossilDriver& hostFossilDriver();
bool hostFossilInUse();
// The device of the port the last initialise could not open and the system's reason
// ("/dev/ttyS0: No such file or directory"); empty after a success.
const std::string& hostFossilOpenFailure();
// Moves bytes between the device and the buffers without waiting.
void hostFossilPump();
bool hostFossilOutputPending();
// How long until the line has sent everything, as far as the driver knows: 0 when it
// has, -1 when only the device can tell (the wait then sleeps on it becoming writable).
long long hostFossilMillisUntilSent();
// Puts back the descriptor flags and line mode found. Async-signal-safe (fcntl and
// tcsetattr only); consoleRestoreTerminal calls it on the fault path.
void hostFossilRestoreDevice();
// The fault path's last words to the caller: one write that takes what the line accepts
// at once and drops the rest, so a stuck line cannot hold the end. Async-signal-safe.
void hostFossilWriteAtOnce(const char* bytes, std::size_t count);

// A transfer program runs with the link as its standard input and output. The
// descriptors stay known after deinitialise (-1 when no device was ever opened).
int hostFossilInputDescriptor();
int hostFossilOutputDescriptor();
// Around a program started while the driver stays initialised: lend sends what is
// queued and makes the descriptors blocking again, as the program expects them; take
// back resumes non-blocking use. Deinitialise and initialise do the same.
void hostFossilLend();
void hostFossilTakeBack();
// The caller hung up, as far as can be seen without reading the line: the hang-up
// signal, a hang-up met earlier, or a serial port's carrier gone.
bool hostFossilHangUpSeen();

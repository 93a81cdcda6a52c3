// The caller's line as a stream port. Port p is the device named by PLKPORT<p+1> (a
// path, fd:N or stdio, any of them after telnet:), else what the drop file or the
// command line named, else /dev/ttyS<p>. Spans of the editor's characters go in and
// come out; telnet and UTF-8 are translated on the way, and the questions the editor
// asks (bytes waiting, room to send, all sent, carrier) are answered from what the port
// knows, without a system call each. Output is queued and goes to the device when the
// port is pushed (once per burst), when the one wait runs or when the queue is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console_trust.h"
#include "platform/line_device.h"
#include "platform/link_codec.h"

struct LineOptions {
  bool highCharacters = true;  // the board keeps characters beyond ASCII
  // Ask the caller's terminal what it is at start-up; a terminal the sysop named needs
  // no question.
  bool askTerminal = true;
};

// Opens port `port` (0-based): true when the line is there. A device the port cannot
// have leaves its reason in lineOpenFailure ("/dev/ttyS0: No such file or directory").
bool lineOpen(int port, const LineOptions& options);
const std::string& lineOpenFailure();
bool lineIsOpen();
// Sends what is queued (waiting up to 10 s), puts the descriptor's flags back and
// closes the port; the descriptors stay known for a transfer program.
void lineClose();
// The line's speed in bits per second, set on a tty as standardLineSpeed chooses.
void lineSetSpeed(std::uint32_t bitsPerSecond);

// In place of a host device: a program-made caller (tests, fuzzers, the bench), used
// by every lineOpen until it is taken away with nullptr. The port resets its state.
void lineUseDevice(LineDevice* device);

// Characters received and not yet read.
std::size_t lineBytesWaiting();
std::size_t lineRead(std::uint8_t* into, std::size_t room);
void linePurgeInput();

// Room in the queue; lineWrite queues what fits (a full queue is pushed first) and
// returns how much it took.
std::size_t lineRoom();
std::size_t lineWrite(const std::uint8_t* bytes, std::size_t count);
// Hands what is queued to the device now, as much as it takes without waiting.
void linePush();
// Pushes and waits until the queue has gone to the device or monotonicMillis reaches
// deadline; true when it has.
bool lineFlush(long long deadline);
// Pushes and waits until the queue has room again or monotonicMillis reaches deadline;
// true when it has room.
bool lineWaitForRoom(long long deadline);
// Everything queued has also left the device (a pty's by the estimate of its speed).
bool lineAllSent();
// Milliseconds until everything has left: 0 when it has, -1 when only the device can
// tell (the wait then looks again shortly).
long long lineMillisUntilSent();
// How long a wait for the line to empty sleeps: 0 when it has, the estimate where the
// device cannot tell (a pty), otherwise a short look again (a socket or serial port
// counts its own queue, but no event says it emptied); at most a second.
int lineDrainMillis();

// The caller is there: no hang-up seen, and a serial port's DCD is up.
bool lineCarrier();
// A hang-up as far as can be seen without reading the line (for a program that has it).
bool lineHangUpSeen();

// For the one wait: the descriptor to poll (-1 none) and what for; then what poll said,
// which the next pump acts on.
int lineWaitDescriptor(short& events);
void lineDeviceReady(short revents);
// Moves bytes between the device and the buffers without waiting; the count of bytes
// received so far, which tells a wait whether anything came.
void linePump();
std::size_t lineBytesReceived();
// Milliseconds until a program-made caller's next bytes arrive; -1 where poll tells.
long long lineMillisUntilInput();

// A transfer program runs with the line as its standard input and output (-1 when no
// device was ever opened). lineLend sends what is queued and makes the descriptors
// blocking, as the program expects; lineTakeBack resumes. A telnet line's program talks
// through a relay with the line's telnet filter (null on other lines).
int lineInputDescriptor();
int lineOutputDescriptor();
TelnetFilter* lineTelnetFilter();
bool lineHungUp();
void lineLend();
void lineTakeBack();

// What a BBS's drop file says of the line of command-line port `port`: the device
// setting (as PLKPORTn would hold it) and the charset, used where PLKPORTn and
// PLKCHARSET are not set. Only UTF-8 is a charset a drop file names (an emulation
// such as ANSI says nothing of it): Cp437 leaves the choice to the kind of line. An empty device leaves the port's own default. A line the
// command line names (fromCommandLine) is used even where PLKPORTn is set.
void lineSetDropFileLink(int port, const std::string& device, LinkCharset charset, bool fromCommandLine = false);
// Where port `port`'s line is (0-based, as lineOpen): standard input and output, a
// descriptor or a path, whether a setting named it, and the device it names, looked at
// without opening it. The sysop's terminal is judged by it (consoleStaysSysops).
LinePlace linePlace(int port);

// The terminal type a telnet client reported (TERMINAL-TYPE), as it sent it; empty on
// other lines or when the client did not say.
const std::string& linkTerminalType();
// The line carries UTF-8 (set, or found by asking the terminal: PLKCHARSET=auto, and
// without PLKCHARSET every line but a serial port).
bool linkSpeaksUtf8();
// The caller's terminal answered the start-up question as CTerm (SyncTERM and its kin)
// does: an ANSI-BBS terminal that scrolls a region and inserts and deletes lines.
bool linkAnswersAsCterm();

// The exit paths: what the line takes at once still goes out, then the descriptor
// flags and line mode found are put back. Async-signal-safe (write, fcntl, tcsetattr).
void lineRestoreDevice();
// The fault path's last words: one write that takes what the line accepts at once and
// drops the rest, so a stuck line cannot hold the end. Async-signal-safe.
void lineWriteAtOnce(const char* bytes, std::size_t count);

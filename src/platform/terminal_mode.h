// Raw mode of a host terminal, set up and put back in one place. Used for the sysop's
// terminal and for a caller's link that is a tty.
#pragma once

#include <termios.h>

struct TerminalMode {
  int fd = -1;
  bool saved = false;  // `original` holds the mode found on fd
  bool raw = false;    // fd is in raw mode now
  struct termios original {};
  struct termios rawMode {};
};

// Saves the mode of fd and switches it to raw 8-bit input and output: no echo, no line
// editing, no signal keys, no flow control (^S and ^Q are editing keys), no output
// processing. With keepLineUp the hang-up on close is cleared, also in the mode put
// back later, so the caller's line stays up after the program ends. False when fd is
// not a terminal.
bool terminalEnterRaw(TerminalMode& mode, int fd, bool keepLineUp);
// Raw mode again after terminalLeaveRaw (the mode found first stays the one saved).
void terminalReenterRaw(TerminalMode& mode);
// Puts back the mode found. Async-signal-safe (tcsetattr only).
void terminalLeaveRaw(TerminalMode& mode);
// The standard line speed a speed in bits/s is set as: itself from 300 to 230400 when
// standard, else the nearest standard speed below it (a call's 14400 or 28800 runs
// the port at 9600 or 19200, never faster than the modem link); 0 below 300.
long standardLineSpeed(long bitsPerSecond);
// Line speed in bits/s (as standardLineSpeed chooses), for a terminal in raw mode;
// false below 300.
bool terminalSetSpeed(TerminalMode& mode, long bitsPerSecond);

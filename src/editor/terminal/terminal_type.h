// What the caller's terminal is known to do beyond the ANSI of a BBS terminal: set
// from the PLKTERM setting at start-up, or by what the line tells on the way (the
// terminal's answer to the start-up question, a telnet TERMINAL-TYPE answer). Unknown,
// nothing more is assumed.
#pragma once

#include <string>
#include <string_view>

// How the terminal moves the rows of a scroll region.
enum class ScrollWay {
  none,        // it is not known to have scroll regions
  indexes,     // vt100 and its kin: line feeds up, reverse indexes down
  insertLines  // CTerm and its kin: line feeds up, insert line down
};

struct TerminalTypeState {
  ScrollWay scrolling = ScrollWay::none;
  bool bareLineFeed = false;   // LF moves down and keeps the column
  bool fromSetting = false;    // PLKTERM named it: nothing the line says overrides the sysop
  std::string linkName;        // the name the caller's telnet client gave, as last taken
  bool ctermAnswered = false;  // the terminal answered the start-up question as CTerm
};
extern TerminalTypeState terminalType;

// The terminal's name, in any case: xterm and its kin (xterm-256color, screen, tmux,
// rxvt, linux, putty) and vt100 and its kin (vt102, vt220, vt320, ...) scroll regions
// with indexes; syncterm and cterm with insert line; anything else (ansi, ansi-bbs, an
// empty name) is an ANSI-BBS terminal.
void setTerminalType(std::string_view name);

// At start-up: PLKTERM's value. A name given there stands for the whole call.
void chooseTerminalType(std::string_view setting);
// Each pass of the key wait, with what the line tells: the name the caller's telnet
// client gave (empty before its TERMINAL-TYPE answer, or on any other line) and whether
// the terminal answered as CTerm. Without PLKTERM they count from when they arrive,
// which may be after the first screen went out; CTerm's own answer wins over the name
// its client was set to give.
void followLinkTerminalType(const std::string& linkName, bool ctermAnswered);

// What the caller's terminal is known to do beyond the ANSI of a BBS terminal: set
// from the PLKTERM setting at start-up, or by whoever learns the terminal's name on
// the way (a telnet TERMINAL-TYPE answer). Unknown, nothing more is assumed.
#pragma once

#include <string>
#include <string_view>

struct TerminalTypeState {
  bool scrollRegions = false;  // a scroll region with line feeds and reverse indexes
  bool bareLineFeed = false;   // LF moves down and keeps the column
  bool fromSetting = false;    // PLKTERM named it: nothing the line says overrides the sysop
  std::string linkName;        // the name the caller's telnet client gave, as last taken
};
extern TerminalTypeState terminalType;

// The terminal's name, in any case: xterm and its kin (xterm-256color, screen, tmux,
// rxvt, linux, putty) and vt100 and its kin (vt102, vt220, vt320, ...) scroll regions;
// anything else (ansi, ansi-bbs, an empty name) is an ANSI-BBS terminal.
void setTerminalType(std::string_view name);

// At start-up: PLKTERM's value. A name given there stands for the whole call.
void chooseTerminalType(std::string_view setting);
// Each pass of the key wait, with the name the caller's telnet client gave (empty before
// its TERMINAL-TYPE answer, or on any other line): without PLKTERM it counts from when
// it arrives, which may be after the first screen went out.
void followLinkTerminalType(const std::string& linkName);

// What the caller's terminal is known to do beyond the ANSI of a BBS terminal: set
// from the PLKTERM setting at start-up, or by whoever learns the terminal's name on
// the way (a telnet TERMINAL-TYPE answer). Unknown, nothing more is assumed.
#pragma once

#include <string_view>

struct TerminalTypeState {
  bool scrollRegions = false;  // a scroll region with line feeds and reverse indexes
  bool bareLineFeed = false;   // LF moves down and keeps the column
};
extern TerminalTypeState terminalType;

// The terminal's name, in any case: xterm and its kin (xterm-256color, screen, tmux,
// rxvt, linux, putty) and vt100 and its kin (vt102, vt220, vt320, ...) scroll regions;
// anything else (ansi, ansi-bbs, an empty name) is an ANSI-BBS terminal.
void setTerminalType(std::string_view name);

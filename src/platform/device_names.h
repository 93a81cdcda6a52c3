// How the settings name the devices of the caller's line and the sysop's terminal:
// "fd:N" for a descriptor the BBS passes open, and the PLKPORTn settings of the
// command-line ports.
#pragma once

#include <string>

// "fd:N" with N of 1 to 9 digits: the descriptor N. Whether it is open is the
// caller's to check.
bool parseDescriptorName(const char* text, int& fd);

// The setting of command-line port n (PLKPORTn, n from 1); null when it is not set.
const char* portSetting(int port);

// Some command-line port is set to "stdio" (or "telnet:stdio"): the caller's line is
// standard input and output.
bool anyPortOnStdio();

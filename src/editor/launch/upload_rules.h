// Who may upload message text by an external protocol, and the command line its
// transfer program gets. Only the fixed file name and the session's numbers ever go
// into a command line: nothing the caller sends can.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pstring.h"

// 0 every caller, 1 a privileged caller only, anything else nobody.
bool uploadPermitted(std::uint8_t permission, bool privileged);

// *F (either case) becomes fileName, *S the speed and *P the 1-based port, in decimal;
// any other asterisk pair stays as it is. Cut at 255 characters.
String255 expandPlaceholders(std::string_view commandLine, std::string_view fileName,
                             std::int32_t port, std::int32_t baudRate);

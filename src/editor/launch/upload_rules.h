// Who may upload message text by an external protocol, and the command line its
// transfer program gets. Only the fixed file name and the session's numbers ever go
// into a command line: nothing the caller sends can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pstring.h"

// 0 every caller, 1 a privileged caller only, anything else nobody.
bool uploadPermitted(std::uint8_t permission, bool privileged);

// *F (either case) becomes fileName, *S the speed and *P the 1-based port, in decimal;
// any other asterisk pair stays as it is. Cut at 255 characters.
String255 expandPlaceholders(std::string_view commandLine, std::string_view fileName,
                             std::int32_t port, std::int32_t baudRate);

// The most a received file may hold to go into the message: no more than its lines
// can take (MAX_LINES of LINE_WIDTH characters, each with its CR LF), and no more than
// the free heap, where every character of a line takes at least its byte.
bool uploadFits(std::int64_t fileSize, std::size_t heapFree);

// Well-formed UTF-8 with at least one character beyond ASCII: the text of a caller
// whose terminal speaks UTF-8, which a file in the code page practically never is.
bool isUtf8Text(std::string_view bytes);

// A UTF-8 caller's text as the line turns what the caller types: in the code page, or
// in the nearest ASCII where the board allows no high characters; a leading byte-order
// mark goes.
std::string uploadTextToCodePage(std::string_view utf8, bool highCharacters = true);

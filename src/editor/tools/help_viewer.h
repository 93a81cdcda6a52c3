// The help viewer: pages of PENLARK.HLP in a framed box drawn into the editor's screen
// image. Line 1 of the file gives the box (width, lines per page, top row); lines that
// start with "!" end a page, and "!X" starts topic X. The caller repaints afterwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pstring.h"

struct HelpHeader {
  int helpWidth = 0;      // characters of a help line; the box ends at column 79
  int helpPageLines = 0;  // text lines per page
  int helpTopRow = 0;     // screen row of the top border
};

// The three numbers at the start of line 1 (anything after them is ignored). False when
// the line does not start with three whole numbers.
bool parseHelpHeader(std::string_view line, HelpHeader& header);

// A body line as it is shown: cut to 80, tabs expanded (stops every 8), cut to 80 again,
// then to the width of the box. Control bytes become blanks, since they would act on
// the caller's terminal instead of showing.
String255 helpTextLine(const String255& raw, int helpWidth);

// A topic of blank or below starts at the first body line, any other character after
// the marker line "!" + topic. Returns when the reader leaves.
void showHelp(std::uint8_t topic);

// The empty box and its title; whatever falls outside the screen is not drawn.
void drawHelpFrame(int helpWidth, int helpPageLines, int helpTopRow);

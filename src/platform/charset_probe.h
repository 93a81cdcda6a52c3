// Whether a caller's terminal speaks UTF-8, asked the way a door can ask any ANSI
// terminal: one two-byte character written at column 1, then a cursor position report.
// A UTF-8 terminal has moved one column, an 8-bit one two.
#pragma once

#include <cstdint>
#include <string>

// To column 1, "é" in UTF-8, then "where is the cursor?".
constexpr char CHARSET_PROBE[] = "\r\xC3\xA9\x1B[6n";
// Takes the probe's character off the screen again.
constexpr char CHARSET_PROBE_ERASE[] = "\r\x1B[K";
// How long a terminal may take to answer before the line counts as 8-bit.
constexpr int CHARSET_PROBE_WAIT_MS = 700;

// Finds the report ESC [ row ; column R in what the caller sends; everything else the
// caller typed meanwhile is passed on untouched.
struct CursorReportScanner {
  std::uint8_t pending[16] = {};
  int length = 0;
  bool found = false;
  int row = 0, column = 0;
};

void cursorReportByte(CursorReportScanner& scanner, std::uint8_t byte, std::string& passOn);
// What is held as a possible report start, given back once no report can follow.
void cursorReportFlush(CursorReportScanner& scanner, std::string& passOn);
// The terminal showed the probe's character as one column: UTF-8.
bool cursorReportMeansUtf8(const CursorReportScanner& scanner);

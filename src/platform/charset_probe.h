// What a caller's terminal is, asked the way a door can ask any ANSI terminal, in one
// question at start-up. Whether it speaks UTF-8: one two-byte character written at
// column 1, then a cursor position report; a UTF-8 terminal has moved one column, an
// 8-bit one two. Which terminal it is: the device-attributes question, asked before the
// cursor's. A terminal answers in the order it was asked, so once the cursor's report
// is in, so is any answer to the other: the report ends the wait.
#pragma once

#include <cstdint>
#include <string>

// "Who are you?", then to column 1, "é" in UTF-8, then "where is the cursor?".
constexpr char DEVICE_ATTRIBUTES_QUESTION[] = "\x1B[c";
constexpr char CHARSET_QUESTION[] = "\r\xC3\xA9";
constexpr char CURSOR_POSITION_QUESTION[] = "\x1B[6n";
// Takes the charset question's character off the screen again.
constexpr char CHARSET_PROBE_ERASE[] = "\r\x1B[K";
// How long a terminal may take to answer before the line counts as 8-bit and the
// terminal as one that says nothing of itself.
constexpr int CHARSET_PROBE_WAIT_MS = 700;

// The bytes of the question: the charset's part and the device attributes' each when
// wanted; the cursor's report always, as the answer that ends the wait.
std::string probeQuestion(bool charset, bool deviceAttributes);

// Finds the answers in what the caller sends: the report ESC [ row ; column R and a
// device-attributes answer ESC [ ? ... c, ESC [ = ... c or ESC [ > ... c. Everything
// else the caller typed meanwhile is passed on untouched. Holds at most one answer's
// worth of bytes.
struct ProbeAnswerScanner {
  std::uint8_t pending[40] = {};
  int length = 0;
  bool found = false;  // the cursor's report came: nothing more is looked for
  int row = 0, column = 0;
  // The answer of CTerm (SyncTERM and its kin): ESC [ = 67;84;101;114;109;version c,
  // "CTerm" in decimal codes.
  bool cterm = false;
};

void probeAnswerByte(ProbeAnswerScanner& scanner, std::uint8_t byte, std::string& passOn);
// What is held as a possible answer's start, given back once no answer can follow.
void probeAnswerFlush(ProbeAnswerScanner& scanner, std::string& passOn);
// The terminal showed the charset question's character as one column: UTF-8.
bool probeAnswerMeansUtf8(const ProbeAnswerScanner& scanner);

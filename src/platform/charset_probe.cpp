/*
 * Bytes from the caller pass one at a time through a small state machine that holds back whatever
 * could be the start of an answer. A byte that cannot continue what is held releases all of it in
 * order and is then judged afresh; a closing R or c uses the held bytes up and notes what they
 * said. All state sits in the scanner, so an answer may be cut between any two calls.
 */
#include "platform/charset_probe.h"

#include <string_view>

namespace {

void giveBack(ProbeAnswerScanner& s, std::string& passOn) {
  passOn.append(reinterpret_cast<const char*>(s.pending), static_cast<std::size_t>(s.length));
  s.length = 0;
}

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool isMarker(std::uint8_t c) { return c == '?' || c == '=' || c == '>'; }

// The report so far: ESC [ digits ; digits, with R to end it.
void finishReport(ProbeAnswerScanner& s) {
  int numbers[2] = {0, 0};
  int index = 0;
  // Skips ESC [ and stops before the R: "12;3" gives 12 and 3. index stays within the array
  // because continues() admits only one semicolon.
  for (int i = 2; i < s.length - 1; ++i) {
    std::uint8_t c = s.pending[i];
    if (c == ';') {
      ++index;
    } else if (numbers[index] < 1000) {
      // Digits are dropped once the value has reached 1000, so 12345 is read as 1234 and a long
      // run cannot overflow.
      numbers[index] = numbers[index] * 10 + (c - '0');
    }
  }
  s.found = true;
  s.row = numbers[0];
  s.column = numbers[1];
  s.length = 0;
}

// ESC [ marker parameters c. CTerm's parameters start with the codes of its name; a
// version follows (digits and dots), or nothing.
void finishAttributes(ProbeAnswerScanner& s) {
  constexpr std::string_view CTERM = "=67;84;101;114;109";
  std::string_view answer(reinterpret_cast<const char*>(s.pending) + 2, static_cast<std::size_t>(s.length - 3));
  s.cterm = s.cterm || (answer.substr(0, CTERM.size()) == CTERM &&
                        (answer.size() == CTERM.size() || answer[CTERM.size()] == ';'));
  s.length = 0;
}

// Whether `b` can follow what is held, as part of an answer or its end.
bool continues(const ProbeAnswerScanner& s, std::uint8_t b) {
  if (s.length == 1) return b == '[';
  // With two bytes held, pending[2] is not yet part of them, so this counts only from length 3 on.
  const bool attributes = isMarker(s.pending[2]);
  if (s.length == 2) return isMarker(b) || isDigit(b);
  if (attributes) return isDigit(b) || b == ';' || b == '.' || (b == 'c' && s.length > 3);
  bool separatorSeen = false;
  for (int i = 2; i < s.length; ++i) separatorSeen = separatorSeen || s.pending[i] == ';';
  return isDigit(b) || (b == ';' && !separatorSeen) || (b == 'R' && separatorSeen);
}

}  // namespace

std::string probeQuestion(bool charset, bool deviceAttributes) {
  std::string question;
  if (deviceAttributes) question += DEVICE_ATTRIBUTES_QUESTION;
  if (charset) question += CHARSET_QUESTION;
  return question + CURSOR_POSITION_QUESTION;
}

void probeAnswerByte(ProbeAnswerScanner& s, std::uint8_t b, std::string& passOn) {
  if (s.found) {
    passOn += static_cast<char>(b);
    return;
  }
  if (s.length == 0) {
    if (b == 0x1B) {
      s.pending[s.length++] = b;
    } else {
      passOn += static_cast<char>(b);
    }
    return;
  }
  const bool fits = s.length < static_cast<int>(sizeof s.pending);
  if (!fits || !continues(s, b)) {
    giveBack(s, passOn);
    // Goes one level deep at most, as giveBack() has emptied the buffer. In ESC ESC [ the second
    // ESC releases the first and starts a new answer.
    probeAnswerByte(s, b, passOn);
    return;
  }
  s.pending[s.length++] = b;
  if (b == 'R') finishReport(s);
  if (b == 'c') finishAttributes(s);
}

void probeAnswerFlush(ProbeAnswerScanner& s, std::string& passOn) { giveBack(s, passOn); }

bool probeAnswerMeansUtf8(const ProbeAnswerScanner& s) { return s.found && s.column == 2; }

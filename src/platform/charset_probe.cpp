#include "platform/charset_probe.h"

namespace {

void giveBack(CursorReportScanner& s, std::string& passOn) {
  passOn.append(reinterpret_cast<const char*>(s.pending), static_cast<std::size_t>(s.length));
  s.length = 0;
}

// The report so far: ESC [ digits ; digits, with R to end it.
void finish(CursorReportScanner& s) {
  int numbers[2] = {0, 0};
  int index = 0;
  for (int i = 2; i < s.length - 1; ++i) {
    std::uint8_t c = s.pending[i];
    if (c == ';') {
      ++index;
    } else if (numbers[index] < 1000) {
      numbers[index] = numbers[index] * 10 + (c - '0');
    }
  }
  s.found = true;
  s.row = numbers[0];
  s.column = numbers[1];
  s.length = 0;
}

}  // namespace

void cursorReportByte(CursorReportScanner& s, std::uint8_t b, std::string& passOn) {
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
  bool fits = s.length < static_cast<int>(sizeof s.pending) - 1;
  bool separatorSeen = false;
  for (int i = 2; i < s.length; ++i) separatorSeen = separatorSeen || s.pending[i] == ';';
  bool wanted = s.length == 1 ? b == '['
                              : (b >= '0' && b <= '9') || (b == ';' && !separatorSeen) ||
                                    (b == 'R' && separatorSeen);
  if (!wanted || !fits) {
    giveBack(s, passOn);
    cursorReportByte(s, b, passOn);
    return;
  }
  s.pending[s.length++] = b;
  if (b == 'R') finish(s);
}

void cursorReportFlush(CursorReportScanner& s, std::string& passOn) { giveBack(s, passOn); }

bool cursorReportMeansUtf8(const CursorReportScanner& s) { return s.found && s.column == 2; }

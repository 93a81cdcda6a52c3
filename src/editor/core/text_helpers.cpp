#include "editor/core/text_helpers.h"

bool charInSet(std::uint8_t c, std::string_view set) {
  return set.find(static_cast<char>(upCaseAscii(c))) != std::string_view::npos;
}

static bool matchesAt(const std::uint8_t* at, const std::uint8_t* pattern, int n) {
  for (int i = 0; i < n; ++i)
    if (upCaseAscii(at[i]) != upCaseAscii(pattern[i])) return false;
  return true;
}

int searchForward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength) {
  if (patternLength <= 0 || patternLength > length) return -1;
  const std::uint8_t first = upCaseAscii(pattern[0]);
  for (int i = 0; i + patternLength <= length; ++i)
    if (upCaseAscii(buffer[i]) == first && matchesAt(buffer + i, pattern, patternLength)) return i;
  return -1;
}

int searchBackward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength) {
  if (patternLength <= 0 || patternLength > length) return -1;
  for (int i = length - patternLength; i >= 0; --i)
    if (matchesAt(buffer + i, pattern, patternLength)) return i;
  return -1;
}

String255 expandTabs(const String255& s, int tabSize) {
  String255 out;
  if (tabSize <= 0) return out;
  for (std::size_t i = 0; i < s.length(); ++i) {
    const std::uint8_t c = s.data[i];
    if (c != '\t') {
      if (out.length() >= 255) break;
      out.push_back(c);
      continue;
    }
    const std::size_t stop = (out.length() / tabSize + 1) * tabSize;
    if (stop >= 256) break;
    while (out.length() < stop) out.push_back(' ');
  }
  return out;
}

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, int n) {
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

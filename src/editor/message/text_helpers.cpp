#include "editor/message/text_helpers.h"

namespace {

bool matchesAt(const std::uint8_t* at, const std::uint8_t* pattern, int patternLength) {
  for (int i = 0; i < patternLength; ++i)
    if (upCaseAscii(at[i]) != upCaseAscii(pattern[i])) return false;
  return true;
}

}  // namespace

bool charInSet(std::uint8_t c, std::string_view set) {
  return set.find(static_cast<char>(upCaseAscii(c))) != std::string_view::npos;
}

int searchForward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength) {
  if (patternLength <= 0 || patternLength > length) return -1;
  for (int i = 0; i <= length - patternLength; ++i)
    if (matchesAt(buffer + i, pattern, patternLength)) return i;
  return -1;
}

int searchBackward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength) {
  if (patternLength <= 0 || patternLength > length) return -1;
  for (int i = length - patternLength; i >= 0; --i)
    if (matchesAt(buffer + i, pattern, patternLength)) return i;
  return -1;
}

namespace {

// The copy ends at limit characters, and at a TAB whose stop would pass limit.
std::string expandTabsUpTo(std::string_view s, int tabSize, std::size_t limit) {
  std::string out;
  if (tabSize <= 0) return out;
  const std::size_t tab = static_cast<std::size_t>(tabSize);
  for (const char c : s) {
    if (c != '\t') {
      if (out.size() == limit) break;
      out.push_back(c);
      continue;
    }
    const std::size_t stop = (out.size() / tab + 1) * tab;
    if (stop > limit) break;
    out.append(stop - out.size(), ' ');
  }
  return out;
}

}  // namespace

String255 expandTabs(const String255& s, int tabSize) { return String255(expandTabsUpTo(s.view(), tabSize, 255)); }

std::string expandTabsUncut(std::string_view s, int tabSize) {
  return expandTabsUpTo(s, tabSize, std::string::npos);
}

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, int n) {
  return n > 0 && std::memcmp(a, b, static_cast<std::size_t>(n)) == 0;
}

std::string rightAligned(std::int32_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

/*
 * Compares, trims, searches and formats text. The comparison and the search both fold letters with
 * upCaseAscii, so they agree on what matches, and both tab expanders run the same loop with a
 * different limit.
 */
#include "editor/message/text_helpers.h"

namespace {

// Reads patternLength bytes at the given place without a bound of its own; the loop in
// searchForward stops early enough for the whole pattern to fit.
bool matchesAt(const std::uint8_t* at, const std::uint8_t* pattern, int patternLength) {
  for (int i = 0; i < patternLength; ++i)
    if (upCaseAscii(at[i]) != upCaseAscii(pattern[i])) return false;
  return true;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upCaseAscii(a[i]) != upCaseAscii(b[i])) return false;
  return true;
}

// The result is a view into the text passed in, so it must not outlive that text.
std::string_view trimmed(std::string_view s, std::string_view blanks) {
  const std::size_t first = s.find_first_not_of(blanks);
  // Text of blanks alone ends here, as substr would throw on npos.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

int searchForward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength) {
  // An empty pattern would otherwise match at offset 0.
  if (patternLength <= 0 || patternLength > length) return -1;
  for (int i = 0; i <= length - patternLength; ++i)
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
    // The + 1 makes a TAB move on even from a stop: after 8 characters with size 8 it goes to (8 /
    // 8 + 1) * 8 = 16.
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

std::string rightAligned(std::int32_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  // A number wider than the field is left whole, not cut.
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

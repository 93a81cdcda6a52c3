/*
 * Searches byte buffers without regard to ASCII case, and expands tabs by output column. Both
 * searches share matchesAt and differ only in the order they try offsets.
 */
#include "editor/core/text_helpers.h"

namespace {

bool matchesAt(const std::uint8_t* at, const std::uint8_t* pattern, int patternLength) {
  for (int i = 0; i < patternLength; ++i)
    if (upCaseAscii(at[i]) != upCaseAscii(pattern[i])) return false;
  return true;
}

}  // namespace

// Only c is upper-cased, so letters in set must be capitals to match.
bool charInSet(std::uint8_t c, std::string_view set) {
  return set.find(static_cast<char>(upCaseAscii(c))) != std::string_view::npos;
}

int searchForward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength) {
  if (patternLength <= 0 || patternLength > length) return -1;
  // The last offset tried still leaves room for the whole pattern, because matchesAt checks no
  // bounds.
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

String255 expandTabs(const String255& s, int tabSize) {
  String255 out;
  if (tabSize <= 0) return out;
  for (std::size_t i = 0; i < s.length(); ++i) {
    const std::uint8_t c = s.data[i];
    if (c != '\t') {
      if (out.len == 255) break;
      out.push_back(c);
      continue;
    }
    // With tabSize 8, length 3 goes to 8 and length 8 to 16.
    const int stop = (out.len / tabSize + 1) * tabSize;
    // The length byte stops at 255, so padding towards 256 would never finish.
    if (stop >= 256) break;
    while (out.len < stop) out.push_back(' ');
  }
  return out;
}

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, int n) {
  return n > 0 && std::memcmp(a, b, static_cast<std::size_t>(n)) == 0;
}

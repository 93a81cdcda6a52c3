// Small text helpers shared by the editor, the caller-identity scan and the tools. They
// work on length-prefixed strings; positions are 1-based, buffer offsets 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/pstring.h"

// Only a-z become A-Z: accented letters of code page 437 have no case here, as in the
// searches of DOS programs.
inline std::uint8_t upCaseAscii(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c;
}
inline char upCaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// The same text, a-z and A-Z alike.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Blanks around a field: names and quoted lines are trimmed of the blank alone, the
// lines of a BBS's files of TABs as well.
constexpr std::string_view BLANKS = " ";
constexpr std::string_view BLANKS_AND_TABS = " \t";
// The text without the given blanks at either end.
std::string_view trimmed(std::string_view s, std::string_view blanks = BLANKS);

template <std::size_t N>
void trimRight(PString<N>& s) {
  while (s.len > 0 && s.data[s.len - 1] == ' ') --s.len;
}

template <std::size_t N>
void trimLeft(PString<N>& s) {
  std::size_t i = 0;
  while (i < s.len && s.data[i] == ' ') ++i;
  s.erase(1, i);
}

template <std::size_t N>
void trimBoth(PString<N>& s) {
  trimLeft(s);
  trimRight(s);
}

// Blanks appended up to width (never past the capacity).
template <std::size_t N>
void padRight(PString<N>& s, int width) {
  while (static_cast<int>(s.len) < width && s.len < N) s.push_back(' ');
}

// Blanks put in front up to width; what passes the capacity drops off the end.
template <std::size_t N>
void alignRight(PString<N>& s, int width) {
  if (width > static_cast<int>(N)) width = static_cast<int>(N);
  const int blanks = width - static_cast<int>(s.len);
  if (blanks <= 0) return;
  std::memmove(s.data + blanks, s.data, s.len);
  std::memset(s.data, ' ', static_cast<std::size_t>(blanks));
  s.len = static_cast<std::uint8_t>(width);
}

// The text from 1-based position pos to the end; empty when pos is 0 or past the end.
template <std::size_t N>
PString<N> restFrom(const PString<N>& s, std::int32_t pos) {
  PString<N> rest;
  if (pos >= 1 && pos <= static_cast<std::int32_t>(s.len)) rest.assign(s.view().substr(static_cast<std::size_t>(pos - 1)));
  return rest;
}

// Offset of the first occurrence of the pattern, or -1; -1 also when the pattern is
// empty or longer than the buffer. Letters compare across case, other bytes exactly.
int searchForward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength);

// TABs replaced by blanks up to the next multiple of tabSize (output columns from 0);
// the copy ends at 255 characters, and at a TAB whose stop would be 256 or more.
// tabSize 0 gives an empty result.
String255 expandTabs(const String255& s, int tabSize);
// The same without the 255-character end, for text longer than one string.
std::string expandTabsUncut(std::string_view s, int tabSize);

// The value in decimal, blanks in front up to width (a status field).
std::string rightAligned(std::int32_t value, std::size_t width);

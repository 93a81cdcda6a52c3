// Small text helpers shared by the editor, the caller-identity scan and the tools. They
// work on length-prefixed strings; positions are 1-based, buffer offsets 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pstring.h"

// Letters a-z and A-Z compare equal; every other byte (accented letters included) only
// to itself, as the DOS upper-casing of the searches does.
inline std::uint8_t upCaseAscii(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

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

template <std::size_t N>
void padRight(PString<N>& s, int width) {
  while (static_cast<int>(s.len) < width && s.len < N) s.push_back(' ');
}

template <std::size_t N>
void alignRight(PString<N>& s, int width) {
  if (static_cast<int>(s.len) < width) s.insert(1, std::string(width - s.len, ' '));
}

template <std::size_t N, std::size_t M>
void appendText(PString<N>& s, const PString<M>& t) { s.append(t.view()); }
template <std::size_t N>
void appendText(PString<N>& s, std::string_view t) { s.append(t); }

template <std::size_t N>
void appendChar(PString<N>& s, std::uint8_t c) { s.push_back(c); }

template <std::size_t N>
PString<N> restFrom(const PString<N>& s, std::int32_t pos) {
  PString<N> r;
  if (pos >= 1 && pos <= static_cast<std::int32_t>(s.len)) r.assign(s.view().substr(pos - 1));
  return r;
}

// c, upper-cased, occurs in set ("y" matches "YyNn").
bool charInSet(std::uint8_t c, std::string_view set);

// Offset of the first (last) occurrence of the pattern, or -1; -1 also when the pattern
// is empty or longer than the buffer.
int searchForward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength);
int searchBackward(const std::uint8_t* buffer, int length, const std::uint8_t* pattern, int patternLength);

// TABs replaced by blanks up to the next multiple of tabSize (output columns from 0);
// the copy ends at 255 characters, and at a TAB whose stop would be 256 or more.
String255 expandTabs(const String255& s, int tabSize);

// The first n bytes are equal; false when n is 0.
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, int n);

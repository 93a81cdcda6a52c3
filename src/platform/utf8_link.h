// A caller's line that speaks UTF-8: each code page 437 character sent as its UTF-8
// form, and what the caller types turned back into code page 437, so the message and
// every file stay in the code page the BBS expects. Knows no descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Utf8Decoder {
  char32_t codePoint = 0;
  int remaining = 0;   // continuation bytes still to come
  char32_t lowest = 0; // the smallest code point the lead byte may start (no overlong forms)
  // The board allows no high characters: what is beyond ASCII becomes its nearest
  // ASCII form instead of its code page 437 byte.
  bool nearestAscii = false;
  // A character the code page lacks is '?', not its nearest ASCII: for a reader that
  // must tell (the spelling dictionary's words).
  bool exact = false;
};

// One byte from the caller; the character it completes, if any, is appended to `chars`.
// A character the code page lacks becomes the code page's lookalike where there is one
// (a check mark as FBh), else its nearest ASCII, one to four characters (every one
// beyond ASCII does, with nearestAscii); one without such a form, and
// every broken or overlong sequence, becomes '?'.
void utf8LinkDecode(Utf8Decoder& decoder, std::uint8_t byte, std::string& chars);
// A character for the caller; returns the bytes written to out (1 to 3). Bytes below
// 80h go as themselves: they are the terminal's controls and plain ASCII.
int utf8LinkEncode(std::uint8_t ch, std::uint8_t out[3]);

// A code page 437 character from a caller on a board that allows no high characters:
// ASCII as itself, the rest as its nearest ASCII (or '?'), appended to `chars`.
void cp437ToNearestAscii(std::uint8_t byte, std::string& chars);

// UTF-8 text (a caller's keys, a file from a UTF-8 system) as the program keeps text:
// in code page 437, or in the nearest ASCII where high characters are not allowed.
// What neither has, and broken sequences, become '?'.
std::string utf8TextToCp437(std::string_view utf8);
std::string utf8TextToNearestAscii(std::string_view utf8);
// As utf8TextToCp437, but what the code page lacks as its lookalike (✓ as √) or its
// nearest ASCII (Ł as L, € as EUR): what a caller types, text a BBS hands over.
std::string utf8TextToCp437OrAscii(std::string_view utf8);

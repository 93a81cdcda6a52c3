// Code page 437, the byte set of the whole program, and its one meeting point with
// UTF-8: the sysop's terminal.
#pragma once

#include <cstdint>
#include <string>

extern const char32_t CP437_TO_UNICODE[256];

// The screen glyph of a byte in UTF-8, written to out; returns its length (1 to 3).
int cp437GlyphUtf8(std::uint8_t byte, std::uint8_t out[3]);
// Appends the screen glyph of a byte (00h-1Fh and 7Fh as their pictures) in UTF-8.
void appendCp437Glyph(std::string& out, std::uint8_t byte);
// The byte for a code point typed at the keyboard: ASCII as itself, others to the upper
// half of the code page when it has them. False when the code page lacks the character.
bool unicodeToCp437(char32_t codePoint, std::uint8_t& byte);

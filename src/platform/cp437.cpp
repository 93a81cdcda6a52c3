/*
 * Converts between the bytes of the code page and Unicode, both ways through CP437_TO_UNICODE:
 * direct lookup and UTF-8 encoding for output, a search of the table for input.
 */
#include "platform/cp437.h"

int cp437GlyphUtf8(std::uint8_t byte, std::uint8_t out[3]) {
  char32_t cp = CP437_TO_UNICODE[byte];
  if (cp < 0x80) {
    out[0] = static_cast<std::uint8_t>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | (cp >> 6));
    out[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  // Enough for code points up to FFFFh: 2588h, for example, becomes E2 96 88.
  out[0] = static_cast<std::uint8_t>(0xE0 | (cp >> 12));
  out[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
  return 3;
}

void appendCp437Glyph(std::string& out, std::uint8_t byte) {
  std::uint8_t utf8[3];
  out.append(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(cp437GlyphUtf8(byte, utf8)));
}

bool unicodeToCp437(char32_t codePoint, std::uint8_t& byte) {
  if (codePoint < 0x80) {
    byte = static_cast<std::uint8_t>(codePoint);
    return true;
  }
  // Starting at 80h keeps the picture bytes below 20h from being returned for their glyphs.
  for (int b = 0x80; b < 0x100; ++b) {
    if (CP437_TO_UNICODE[b] == codePoint) {
      byte = static_cast<std::uint8_t>(b);
      return true;
    }
  }
  return false;
}

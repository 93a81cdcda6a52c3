#include "platform/cp437.h"

namespace {

int utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

}  // namespace

void appendCp437Glyph(std::string& out, std::uint8_t byte) {
  char32_t cp = CP437_TO_UNICODE[byte];
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int cp437GlyphLength(std::uint8_t byte) { return utf8Length(CP437_TO_UNICODE[byte]); }

bool unicodeToCp437(char32_t codePoint, std::uint8_t& byte) {
  if (codePoint < 0x80) {
    byte = static_cast<std::uint8_t>(codePoint);
    return true;
  }
  for (int b = 0x80; b < 0x100; ++b) {
    if (CP437_TO_UNICODE[b] == codePoint) {
      byte = static_cast<std::uint8_t>(b);
      return true;
    }
  }
  return false;
}

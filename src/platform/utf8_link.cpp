#include "platform/utf8_link.h"

#include "platform/cp437.h"
#include "platform/nearest_ascii.h"

namespace {

constexpr char NOT_IN_CODE_PAGE = '?';

void appendNearestAscii(char32_t cp, std::string& chars) {
  std::string_view ascii = nearestAscii(cp);
  if (ascii.empty()) chars += NOT_IN_CODE_PAGE;
  else chars.append(ascii);
}

// 0 stands for a broken or overlong sequence.
void complete(const Utf8Decoder& d, char32_t cp, std::string& chars) {
  if (cp < 0x80 || (cp >= 0xD800 && cp <= 0xDFFF)) {
    chars += NOT_IN_CODE_PAGE;
    return;
  }
  std::uint8_t byte = 0;
  // The code page's own character, else (where it must not tell) its lookalike.
  const bool inCodePage = !d.nearestAscii && (unicodeToCp437(cp, byte) || (!d.exact && nearestCp437(cp, byte)));
  if (inCodePage) chars += static_cast<char>(byte);
  else if (d.exact && !d.nearestAscii) chars += NOT_IN_CODE_PAGE;
  else appendNearestAscii(cp, chars);  // ő, ł, € on any board; é where only ASCII goes
}

void start(Utf8Decoder& d, char32_t bits, int continuations, char32_t lowest) {
  d.codePoint = bits;
  d.remaining = continuations;
  d.lowest = lowest;
}

std::string decodeText(std::string_view utf8, bool ascii, bool exact) {
  Utf8Decoder d;
  d.nearestAscii = ascii;
  d.exact = exact;
  std::string out;
  for (char c : utf8) utf8LinkDecode(d, static_cast<std::uint8_t>(c), out);
  if (d.remaining > 0) out += NOT_IN_CODE_PAGE;  // cut off at the end
  return out;
}

}  // namespace

void utf8LinkDecode(Utf8Decoder& d, std::uint8_t b, std::string& chars) {
  if (d.remaining > 0) {
    if ((b & 0xC0) == 0x80) {
      // Each continuation byte adds six bits: C3 A9 starts with 3 and ends as E9h.
      d.codePoint = (d.codePoint << 6) | (b & 0x3F);
      if (--d.remaining == 0) complete(d, d.codePoint < d.lowest ? 0 : d.codePoint, chars);
      return;
    }
    d.remaining = 0;  // cut short: the broken character is one '?', the byte starts afresh
    chars += NOT_IN_CODE_PAGE;
  }
  if (b < 0x80) {
    chars += static_cast<char>(b);
  } else if (b >= 0xC2 && b <= 0xDF) {
    start(d, b & 0x1F, 1, 0x80);
  } else if (b >= 0xE0 && b <= 0xEF) {
    start(d, b & 0x0F, 2, 0x800);
  } else if (b >= 0xF0 && b <= 0xF4) {
    start(d, b & 0x07, 3, 0x10000);
  } else {
    chars += NOT_IN_CODE_PAGE;  // a stray continuation byte, C0, C1 or F5h-FFh
  }
}

int utf8LinkEncode(std::uint8_t ch, std::uint8_t out[3]) {
  if (ch < 0x80) {
    out[0] = ch;
    return 1;
  }
  return cp437GlyphUtf8(ch, out);
}

std::string utf8TextToCp437(std::string_view utf8) { return decodeText(utf8, false, true); }
std::string utf8TextToNearestAscii(std::string_view utf8) { return decodeText(utf8, true, true); }
std::string utf8TextToCp437OrAscii(std::string_view utf8) { return decodeText(utf8, false, false); }

void cp437ToNearestAscii(std::uint8_t byte, std::string& chars) {
  if (byte < 0x80) chars += static_cast<char>(byte);
  else appendNearestAscii(CP437_TO_UNICODE[byte], chars);
}

/*
 * Translates between colour strings and PC attribute bytes. The parser applies numbers from left
 * to right to one attribute, so a later colour replaces an earlier one; the result is then written
 * out again as standard SGR.
 */
#include "config/colour_sgr.h"

namespace {

void apply(std::uint8_t& attr, int n) {
  if (n == 1) {
    attr |= 0x08;
  } else if (n == 4) {
    attr = static_cast<std::uint8_t>((attr & 0xF8) | 1);  // underline: blue on a colour screen
  } else if (n == 5) {
    attr |= 0x80;
  } else if (n == 7) {
    attr = static_cast<std::uint8_t>((attr & 0x88) | 0x70);
  } else if (n >= 30 && n <= 37) {
    attr = static_cast<std::uint8_t>((attr & 0xF8) | PC_TO_ANSI[n - 30]);
  } else if (n >= 40 && n <= 47) {
    attr = static_cast<std::uint8_t>((attr & 0x8F) | (PC_TO_ANSI[n - 40] << 4));
  }
}

}  // namespace

std::uint8_t colourAttribute(std::string_view text) {
  std::uint8_t attr = 0x07;
  int n = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // A separator is supplied past the end, so the last number is applied too.
    char c = i < text.size() ? text[i] : ';';
    if (c >= '0' && c <= '9') {
      // Stops long numbers from overflowing: 12345 stays at 1234, which matches no code.
      if (n < 1000) n = n * 10 + (c - '0');
    } else {
      apply(attr, n);
      n = 0;
    }
  }
  return attr;
}

std::string standardSgr(std::uint8_t attr) {
  const int f = attr & 7;
  const int b = (attr >> 4) & 7;
  std::string text = "0";
  if (attr & 0x08) text += ";1";
  if (attr & 0x80) text += ";5";
  // Only exact black on light grey becomes 7: 70h gives "0;7", but 74h gives "0;31;47".
  if (f == 0 && b == 7) return text + ";7";
  if (f != 7) text += ";" + std::to_string(30 + PC_TO_ANSI[f]);
  if (b != 0) text += ";" + std::to_string(40 + PC_TO_ANSI[b]);
  return text;
}

StandardColours standardColours(const ConfigRecord& record) {
  StandardColours sgr;
  for (int k = COLOUR_TITLE; k <= COLOUR_LOCAL_STATUS; ++k)
    sgr[static_cast<std::size_t>(k)] = standardSgr(colourAttribute(colors(record, k).view()));
  return sgr;
}

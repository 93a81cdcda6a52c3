/*
 * Turns colour strings into attributes through colourAttribute, and attributes into strings by
 * testing their bits.
 */
#include "installer/colour_codes.h"

std::uint8_t parseColor(std::string_view text) { return colourAttribute(text); }

std::string formatColor(std::uint8_t attr) {
  int f = attr & 7;
  int b = (attr >> 4) & 7;
  std::string text = "0";
  if (attr & 0x08) text += ";1";
  if (attr & 0x80) text += ";5";
  if (f == 1 && b == 0) {
    text += ";4";
  } else if (f == 0) {
    text += ";7";
  } else {
    // Light grey, the default foreground, is left out: 0x17 gives "0;44".
    if (f != 7) text += ";" + std::to_string(30 + PC_TO_ANSI[f]);
    if (b != 0) text += ";" + std::to_string(40 + PC_TO_ANSI[b]);
  }
  return text;
}

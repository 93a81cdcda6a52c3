// The colour strings of the record (SGR parameter lists) and the PC text attributes the
// installer edits them as.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// PC colour number to ANSI colour digit; the table is its own inverse.
constexpr std::uint8_t PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::uint8_t parseColor(std::string_view text);
// Always "0", then ";1" bright, ";5" blink, then ";4", ";7" or the foreground and
// background numbers: at most 11 characters.
std::string formatColor(std::uint8_t attr);

// The colour strings of the record (SGR parameter lists) and the PC text attributes the
// installer edits them as.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/colour_sgr.h"

// The attribute a colour string means (colourAttribute, shared with the editor).
std::uint8_t parseColor(std::string_view text);
// Always "0", then ";1" bright, ";5" blink, then ";4", ";7" or the foreground and
// background numbers: at most 11 characters.
std::string formatColor(std::uint8_t attr);

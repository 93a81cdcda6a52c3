// The keys today's terminals send that the caller's key map of old lacks: VT220's
// editing keys (ESC [ 1~ to 8~), F1 to F4 as ESC [ 11~ to 14~, xterm's ESC [ F,
// ESC O H and ESC O F, ANSI-BBS's ESC [ V, U and @, and the modifier forms (ESC [ 1 ; 5 C):
// Ctrl-Left and Ctrl-Right move by words, any other modifier gives the plain key. Asked
// only for sequences the map's own table does not know, so none of those changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/terminal/edit_command.h"

// ESC [ params final, params being the bytes between "[" and the final byte.
EditCommand extendedCsiCommand(std::string_view params, std::uint8_t final);
// ESC O final.
EditCommand extendedSs3Command(std::uint8_t final);

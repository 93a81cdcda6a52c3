// The key map: keys and key sequences, from the caller or the sysop (in PC form, an
// extended key as byte 0 and its scan code), as one EditCommand each. A pure decoder
// fed one byte at a time; reading and waiting are the key wait's.
#pragma once

#include <cstdint>

#include "editor/terminal/edit_command.h"

struct KeyMapDecoder {
  enum class State : std::uint8_t { start, extended, ctrlK, ctrlQ, escape, escapeO, csi, csi2, csiO, skip };
  State state = State::start;
  int skipped = 0;  // bytes of a control sequence outside the map's own table passed over
  char parameters[16] = {};  // its parameter and intermediate bytes, as far as they fit
  int parameterLength = 0;
};

// What one byte makes of the keys fed since the last command.
struct KeyMapStep {
  bool done = false;  // the command is complete and the decoder back at its start
  EditCommand command = CMD_NONE;
  int macro = -1;     // with CMD_MACRO_STARTED: which macro, 0 for the first
};

KeyMapStep feedKeyMap(KeyMapDecoder& decoder, std::uint8_t byte);

// The command of a local extended key (the scan code after byte 0); CMD_NONE for keys
// without one. Alt-1 ... Alt-9 are handled by readCommand, which also starts the macro.
EditCommand commandForScanCode(std::uint8_t code);
// Letters to upper case, control bytes 01h-1Fh to the letter 40h higher.
std::uint8_t upCaseForPrefix(std::uint8_t b);

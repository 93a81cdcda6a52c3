#include "editor/terminal/caller_sequences.h"

namespace {

constexpr int CTRL_MODIFIER = 4;  // xterm's modifier parameter is 1 + (1 shift, 2 alt, 4 ctrl)

// Up to two decimal parameters; false for anything else (private or intermediate bytes).
bool parameters(std::string_view text, int& first, int& second) {
  first = second = 0;
  int* p = &first;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (*p < 1000) *p = *p * 10 + (c - '0');
    } else if (c == ';' && p == &first) {
      p = &second;
    } else {
      return false;
    }
  }
  return true;
}

EditCommand tildeKey(int code) {
  switch (code) {
    case 1: case 7: return CMD_HOME;
    case 2: return CMD_TOGGLE_INSERT;
    case 3: return CMD_DELETE_CHAR;
    case 4: case 8: return CMD_END;
    case 5: return CMD_PAGE_UP;
    case 6: return CMD_PAGE_DOWN;
    case 11: return CMD_HELP;            // F1
    case 12: return CMD_TOGGLE_INSERT;   // F2
    case 13: return CMD_QUOTE_WINDOW;    // F3
    case 14: return CMD_F4;
    default: return CMD_NONE;
  }
}

EditCommand letterKey(std::uint8_t final) {
  switch (final) {
    case 'A': return CMD_UP;
    case 'B': return CMD_DOWN;
    case 'C': return CMD_RIGHT;
    case 'D': return CMD_LEFT;
    case 'H': return CMD_HOME;
    case 'F': return CMD_END;
    case 'P': return CMD_HELP;
    case 'Q': return CMD_TOGGLE_INSERT;
    case 'R': return CMD_QUOTE_WINDOW;
    case 'S': return CMD_F4;
    default: return CMD_NONE;
  }
}

EditCommand withModifier(EditCommand plain, int modifier) {
  if (modifier > 1 && ((modifier - 1) & CTRL_MODIFIER)) {
    if (plain == CMD_LEFT) return CMD_WORD_LEFT;
    if (plain == CMD_RIGHT) return CMD_WORD_RIGHT;
  }
  return plain;
}

}  // namespace

EditCommand extendedCsiCommand(std::string_view params, std::uint8_t final) {
  if (params.empty()) {
    switch (final) {
      case 'F': return CMD_END;
      case 'V': return CMD_PAGE_UP;
      case 'U': return CMD_PAGE_DOWN;
      case '@': return CMD_TOGGLE_INSERT;
      default: return CMD_NONE;
    }
  }
  int first = 0, second = 0;
  if (!parameters(params, first, second)) return CMD_NONE;
  if (final == '~') return withModifier(tildeKey(first), second);
  // ESC [ 1 ; 5 C: the key is the final byte, the modifier the second parameter.
  if (first != 1 || second == 0) return CMD_NONE;
  return withModifier(letterKey(final), second);
}

EditCommand extendedSs3Command(std::uint8_t final) {
  if (final == 'H') return CMD_HOME;
  if (final == 'F') return CMD_END;
  return CMD_NONE;
}

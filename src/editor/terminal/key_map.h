// The key map: keys and key sequences, from the caller or the sysop (in PC form, an
// extended key as byte 0 and its scan code), as one EditCommand each. A pure decoder
// fed one byte at a time; reading and waiting are the key wait's.
#pragma once

#include <cstdint>

enum EditCommand : std::uint8_t {
  CMD_NONE = 0,
  CMD_MACRO_STARTED = 1,
  CMD_CHARACTER = 2,
  CMD_ENTER = 3,
  CMD_RESTORE_LINE = 4,
  CMD_ABORT = 5,
  CMD_SAVE = 6,
  CMD_HOME = 7,
  CMD_END = 8,
  CMD_LINE_START = 9,
  CMD_LINE_END = 10,
  CMD_SCREEN_TOP = 11,
  CMD_SCREEN_BOTTOM = 12,
  CMD_UP = 13,
  CMD_DOWN = 14,
  CMD_LEFT = 15,
  CMD_RIGHT = 16,
  CMD_TAB = 17,
  CMD_PAGE_UP = 18,
  CMD_PAGE_DOWN = 19,
  CMD_TEXT_START = 20,
  CMD_TEXT_END = 21,
  CMD_WORD_LEFT = 22,
  CMD_WORD_RIGHT = 23,
  CMD_BACKSPACE = 24,
  CMD_DELETE_CHAR = 25,
  CMD_DELETE_TO_EOL = 26,
  CMD_DELETE_LINE = 27,
  CMD_DISCARD_LINE = 28,
  CMD_SPLIT_LINE = 29,
  CMD_TOGGLE_INSERT = 30,
  CMD_F4 = 31,
  CMD_CTRL_P = 32,
  CMD_TOGGLE_MARKERS = 33,
  CMD_UNDELETE_LINE = 34,
  CMD_COPY_LINE = 35,
  CMD_QUOTE_WINDOW = 36,
  CMD_HELP = 37,
  CMD_REDRAW_LINE = 38,
  CMD_REDRAW_SCREEN = 39,
  CMD_DELETE_WORD = 40,
  CMD_ALIGN_RIGHT = 41,
  CMD_CENTER_LINE = 42,
  CMD_CLEAR_TEXT = 43,
  CMD_TOGGLE_USER_KEYBOARD = 44,
  CMD_HANGUP = 45,
  CMD_SHELL = 46,
  CMD_UPLOAD_XMODEM = 47,
  CMD_UPLOAD_YMODEM = 48,
  CMD_UPLOAD_ZMODEM = 49,
  CMD_ZMODEM_AUTOSTART = 50,
  CMD_SYSOP_HELP = 51,
  CMD_LOCAL_EDITOR = 52,
  CMD_TOGGLE_PRIVILEGED = 53,
  CMD_FIND = 55,
  CMD_REPLACE = 56,
  CMD_CHANGE_SUBJECT = 57,
  CMD_READ_FILE = 58,
  CMD_WRITE_FILE = 59,
  CMD_SAVE_AS = 60,
};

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
EditCommand commandForScanCode(std::uint8_t scan);
// Letters to upper case, control bytes 01h-1Fh to the letter 40h higher.
std::uint8_t upCaseForPrefix(std::uint8_t b);

/*
 * Turns the bytes of keys and escape sequences into editor commands, one byte for each call of
 * feedKeyMap. The KeyMapDecoder passed in holds all that is remembered between calls: its state
 * tells which prefix has been read, and so which table or helper takes the next byte. A byte
 * either leaves the decoder waiting, as more() does, or ends in done(), which hands out the
 * command and resets the decoder. Control sequences that the tables here lack are collected and
 * looked up by extendedCsiCommand once their final byte arrives.
 */
#include "editor/terminal/key_map.h"

#include <string_view>

#include "editor/terminal/caller_sequences.h"
#include "platform/scan_codes.h"

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t DEL = 0x7F;
constexpr std::uint8_t CTRL_K = 0x0B;
constexpr std::uint8_t CTRL_Q = 0x11;
// An escape sequence longer than this is line noise: it ends, and what follows is
// read as keys again.
constexpr int MAX_SEQUENCE_BYTES = 32;

using State = KeyMapDecoder::State;

// Takes what firstByte leaves over below 20h. CR, ESC, Ctrl-K and Ctrl-Q are dealt with there and
// so have no case here. Line feed is a key of its own, not a part of Enter.
EditCommand controlKeyCommand(std::uint8_t k) {
  switch (k) {
    case 0x01: return CMD_WORD_LEFT;
    case 0x03: return CMD_PAGE_DOWN;
    case 0x04: return CMD_RIGHT;
    case 0x05: return CMD_UP;
    case 0x06: return CMD_WORD_RIGHT;
    case 0x07: return CMD_DELETE_CHAR;
    case 0x08: return CMD_BACKSPACE;
    case 0x09: return CMD_TAB;
    case 0x0A: return CMD_RESTORE_LINE;
    case 0x0C: return CMD_F4;
    case 0x0E: return CMD_SPLIT_LINE;
    case 0x10: return CMD_CTRL_P;
    case 0x12: return CMD_PAGE_UP;
    case 0x13: return CMD_LEFT;
    case 0x14: return CMD_DELETE_WORD;
    case 0x15: return CMD_UNDELETE_LINE;
    case 0x16: return CMD_TOGGLE_INSERT;
    case 0x17: return CMD_COPY_LINE;
    case 0x18: return CMD_DOWN;
    case 0x19: return CMD_DELETE_LINE;
    case 0x1A: return CMD_SAVE;
    // What Ctrl-6 and Ctrl-/ (or Ctrl-_) send on most terminals.
    case 0x1E: return CMD_REDO;
    case 0x1F: return CMD_UNDO;
    default: return CMD_NONE;  // ^B, ^O, 1Ch, 1Dh
  }
}

// Expects the second key to have been through upCaseForPrefix: a lower-case 's' would match
// nothing.
EditCommand ctrlKCommand(std::uint8_t second) {
  switch (second) {
    case 'A': return CMD_ABORT;
    case 'S': case 'D': return CMD_SAVE;
    case 'P': return CMD_DISCARD_LINE;
    case 'Q': return CMD_QUOTE_WINDOW;
    case '?': case 'H': case '/': return CMD_HELP;
    case 'L': return CMD_REDRAW_LINE;
    case 'R': return CMD_REDRAW_SCREEN;
    case 'F': return CMD_ALIGN_RIGHT;
    case 'C': return CMD_CENTER_LINE;
    case 'N': return CMD_CLEAR_TEXT;
    case 'X': return CMD_UPLOAD_XMODEM;
    case 'Y': return CMD_UPLOAD_YMODEM;
    case 'Z': return CMD_UPLOAD_ZMODEM;
    case 'I': return CMD_READ_FILE;
    case 'O': return CMD_WRITE_FILE;
    case 'T': return CMD_CHANGE_SUBJECT;
    // For terminals that cannot send 1Fh and 1Eh.
    case 'U': return CMD_UNDO;
    case 'E': return CMD_REDO;
    default:
      // This tells only that a macro was asked for; feedKeyMap works out which one from the same
      // byte. '0' starts none.
      return second >= '1' && second <= '9' ? CMD_MACRO_STARTED : CMD_NONE;
  }
}

// Shares letters with ctrlKCommand but not their meanings: S saves there and goes to the start of
// the line here. It needs upper case too.
EditCommand ctrlQCommand(std::uint8_t second) {
  switch (second) {
    case 'L': return CMD_RESTORE_LINE;
    case 'S': return CMD_LINE_START;
    case 'D': return CMD_LINE_END;
    case 'E': return CMD_SCREEN_TOP;
    case 'X': return CMD_SCREEN_BOTTOM;
    case 'R': return CMD_TEXT_START;
    case 'C': return CMD_TEXT_END;
    case 'Y': return CMD_DELETE_TO_EOL;
    case 'M': return CMD_TOGGLE_MARKERS;
    case 'Q': return CMD_QUOTE_WINDOW;
    case 'F': return CMD_FIND;
    case 'A': return CMD_REPLACE;
    case 'K': return CMD_SPELL_CHECK;
    default: return CMD_NONE;
  }
}

// CMD_NONE is not the last word here: feedKeyMap then asks extendedSs3Command, so a key listed in
// this table wins over that one.
EditCommand escapeOCommand(std::uint8_t b) {
  switch (b) {
    case 'A': return CMD_UP;
    case 'B': return CMD_DOWN;
    case 'C': return CMD_RIGHT;
    case 'D': return CMD_LEFT;
    case 'P': return CMD_HELP;
    case 'Q': case 'n': return CMD_TOGGLE_INSERT;
    case 'R': case 'w': return CMD_QUOTE_WINDOW;
    case 'S': case 'x': return CMD_F4;
    default: return CMD_NONE;
  }
}

// Intermediate bytes are 20h-2Fh and parameter bytes 30h-3Fh. Any other byte is taken as the final
// one, '~' (7Eh) and control bytes alike.
bool parameterOrIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }

// Every finished key goes through here, unknown ones included, so no state, count or parameter of
// one sequence carries over into the next.
KeyMapStep done(KeyMapDecoder& decoder, EditCommand command, int macro = -1) {
  decoder = KeyMapDecoder();
  return {true, command, macro};
}

KeyMapStep more(KeyMapDecoder& decoder, State next) {
  decoder.state = next;
  return {};
}

void keepParameter(KeyMapDecoder& decoder, std::uint8_t b) {
  // The length goes on counting when the array is full: 17 bytes leave 16 stored and a length of
  // 17, by which finalByte knows that some are missing.
  if (decoder.parameterLength < static_cast<int>(sizeof decoder.parameters))
    decoder.parameters[decoder.parameterLength] = static_cast<char>(b);
  decoder.parameterLength += 1;
}

// The sequence ends with its final byte b: one of today's keys, or nothing.
KeyMapStep finalByte(KeyMapDecoder& decoder, std::uint8_t b) {
  // A parameter string cut short could match a key that was not sent, so it is not looked up. The
  // check also keeps the view below within the array.
  if (decoder.parameterLength > static_cast<int>(sizeof decoder.parameters)) return done(decoder, CMD_NONE);
  std::string_view parameters(decoder.parameters, static_cast<std::size_t>(decoder.parameterLength));
  // The lookup is an argument, so it runs before done() clears the array that the view points
  // into.
  return done(decoder, extendedCsiCommand(parameters, b));
}

// A control sequence outside the map's own table: its parameter and intermediate bytes
// are read up to the final byte, so no part of it reaches the text, and the keys of
// today's terminals (ESC [ 3 ~ for Delete) are looked up then. `b` is the byte that was
// not in the table; `leading` a parameter byte read before it.
KeyMapStep otherControlSequence(KeyMapDecoder& decoder, std::uint8_t b, std::uint8_t leading = 0) {
  decoder.skipped = 0;
  decoder.parameterLength = 0;
  // After ESC [ 2 the digit has already been used up by csiByte. Without putting it back, ESC [ 2
  // 0 ~ would be looked up with "0" instead of "20".
  if (leading != 0) keepParameter(decoder, leading);
  // In ESC [ 2 ~ the byte after the digit is already the final one, so the sequence ends at once.
  if (!parameterOrIntermediate(b)) return finalByte(decoder, b);
  keepParameter(decoder, b);
  return more(decoder, State::skip);
}

KeyMapStep firstByte(KeyMapDecoder& decoder, std::uint8_t k) {
  if (k == 0) return more(decoder, State::extended);
  if (k == CR) return done(decoder, CMD_ENTER);
  if (k == ESC) return more(decoder, State::escape);
  // DEL (7Fh) has to be tested before the range from 20h up, which would make it a character.
  if (k == DEL) return done(decoder, CMD_DELETE_CHAR);
  if (k == CTRL_K) return more(decoder, State::ctrlK);
  if (k == CTRL_Q) return more(decoder, State::ctrlQ);
  // Bytes from 80h up are characters as well. The step does not carry the byte, so whoever fed it
  // must still have it to insert it.
  if (k >= 0x20) return done(decoder, CMD_CHARACTER);
  return done(decoder, controlKeyCommand(k));
}

// The letters count only directly after ESC [. In ESC [ 1 ; 5 C the 1 leaves this table, and C is
// then looked up with "1;5" as its parameters.
KeyMapStep csiByte(KeyMapDecoder& decoder, std::uint8_t b) {
  switch (b) {
    case 'A': return done(decoder, CMD_UP);
    case 'B': return done(decoder, CMD_DOWN);
    case 'C': return done(decoder, CMD_RIGHT);
    case 'D': return done(decoder, CMD_LEFT);
    case 'H': return done(decoder, CMD_HOME);
    case 'K': return done(decoder, CMD_END);
    case 'L': return done(decoder, CMD_TEXT_START);
    case 'M': return done(decoder, CMD_PAGE_UP);
    case '2': return more(decoder, State::csi2);
    case 'O': return more(decoder, State::csiO);
    default: return otherControlSequence(decoder, b);
  }
}

}  // namespace

// The same decoder must be passed for all bytes of a sequence. Time plays no part: after a lone
// ESC it stays in State::escape until another byte is fed.
KeyMapStep feedKeyMap(KeyMapDecoder& decoder, std::uint8_t b) {
  switch (decoder.state) {
    case State::start:
      return firstByte(decoder, b);
    case State::extended:
      // The macro number is the distance from ALT_1, so the nine scan codes must follow one
      // another without a gap. They are taken out first because commandForScanCode has no case for
      // them.
      if (b >= scan::ALT_1 && b <= scan::ALT_9) return done(decoder, CMD_MACRO_STARTED, b - scan::ALT_1);
      return done(decoder, commandForScanCode(b));
    case State::ctrlK: {
      std::uint8_t second = upCaseForPrefix(b);
      EditCommand command = ctrlKCommand(second);
      // Macros count from 0, so the key '3' gives macro 2.
      return done(decoder, command, command == CMD_MACRO_STARTED ? second - '1' : -1);
    }
    case State::ctrlQ:
      return done(decoder, ctrlQCommand(upCaseForPrefix(b)));
    case State::escape:
      if (b == ESC) return done(decoder, CMD_ABORT);
      if (b == 'O') return more(decoder, State::escapeO);
      if (b == '[') return more(decoder, State::csi);
      // Both bytes are used up: the x of ESC x is not read as text.
      return done(decoder, CMD_NONE);
    case State::escapeO: {
      EditCommand command = escapeOCommand(b);
      return done(decoder, command != CMD_NONE ? command : extendedSs3Command(b));
    }
    case State::csi:
      return csiByte(decoder, b);
    case State::csi2:
      return b == 'J' ? done(decoder, CMD_PAGE_DOWN) : otherControlSequence(decoder, b, '2');
    case State::csiO:
      if (b == 'r') return done(decoder, CMD_PAGE_UP);
      if (b == 'q') return done(decoder, CMD_PAGE_DOWN);
      return done(decoder, CMD_NONE);
    case State::skip:
      // The byte that led to this state is not counted. Of ESC [ and forty 1s, csiByte takes the
      // first 1, the next 32 reach the limit, and the last seven are read as characters.
      decoder.skipped += 1;
      if (parameterOrIntermediate(b)) {
        keepParameter(decoder, b);
        return decoder.skipped < MAX_SEQUENCE_BYTES ? KeyMapStep{} : done(decoder, CMD_NONE);
      }
      return finalByte(decoder, b);
  }
  // Each case above returns, so only a state outside the enumerators gets here; it is reset like
  // any unknown key.
  return done(decoder, CMD_NONE);
}

EditCommand commandForScanCode(std::uint8_t code) {
  switch (code) {
    case scan::HOME: return CMD_HOME;
    case scan::END: return CMD_END;
    case scan::CTRL_HOME: return CMD_SCREEN_TOP;
    case scan::CTRL_END: return CMD_SCREEN_BOTTOM;
    case scan::UP: return CMD_UP;
    case scan::DOWN: return CMD_DOWN;
    case scan::LEFT: return CMD_LEFT;
    case scan::RIGHT: return CMD_RIGHT;
    case scan::PAGE_UP: return CMD_PAGE_UP;
    case scan::PAGE_DOWN: return CMD_PAGE_DOWN;
    case scan::CTRL_PAGE_UP: return CMD_TEXT_START;
    case scan::CTRL_PAGE_DOWN: return CMD_TEXT_END;
    case scan::CTRL_LEFT: return CMD_WORD_LEFT;
    case scan::CTRL_RIGHT: return CMD_WORD_RIGHT;
    case scan::DELETE: return CMD_DELETE_CHAR;
    case scan::INSERT:
    case scan::F2: return CMD_TOGGLE_INSERT;
    case scan::F4: return CMD_F4;
    case scan::F3: return CMD_QUOTE_WINDOW;
    case scan::F1: return CMD_HELP;
    case scan::ALT_U: return CMD_TOGGLE_USER_KEYBOARD;
    case scan::ALT_H: return CMD_HANGUP;
    case scan::ALT_J: return CMD_SHELL;
    case scan::F10: return CMD_SYSOP_HELP;
    case scan::ALT_E: return CMD_LOCAL_EDITOR;
    case scan::ALT_P: return CMD_TOGGLE_PRIVILEGED;
    default: return CMD_NONE;
  }
}

std::uint8_t upCaseForPrefix(std::uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 0x20);
  if (b >= 0x01 && b <= 0x1F) return static_cast<std::uint8_t>(b + 0x40);
  return b;
}

#include "editor/terminal/key_input.h"

#include "editor/terminal/link.h"
#include "editor/terminal/macro_file.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "platform/console.h"
#include "platform/host_env.h"
#include "platform/idle.h"

KeyInputState keyInput;

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint8_t CARET = 0x5E;
constexpr std::uint8_t CTRL_K = 0x0B;
constexpr std::uint8_t CTRL_Q = 0x11;
constexpr std::uint8_t CTRL_X = 0x18;
constexpr std::uint8_t ALT_1 = 0x78;
constexpr std::uint8_t ALT_9 = 0x80;
constexpr int IDLE_MILLIS = 4;
// An escape sequence longer than this is line noise: it ends, and what follows is
// read as keys again.
constexpr int MAX_SEQUENCE_BYTES = 32;

}  // namespace

EditCommand commandForScanCode(std::uint8_t scan) {
  switch (scan) {
    case 0x47: return CMD_HOME;
    case 0x4F: return CMD_END;
    case 0x77: return CMD_SCREEN_TOP;
    case 0x75: return CMD_SCREEN_BOTTOM;
    case 0x48: return CMD_UP;
    case 0x50: return CMD_DOWN;
    case 0x4B: return CMD_LEFT;
    case 0x4D: return CMD_RIGHT;
    case 0x49: return CMD_PAGE_UP;
    case 0x51: return CMD_PAGE_DOWN;
    case 0x84: return CMD_TEXT_START;
    case 0x76: return CMD_TEXT_END;
    case 0x73: return CMD_WORD_LEFT;
    case 0x74: return CMD_WORD_RIGHT;
    case 0x53: return CMD_DELETE_CHAR;
    case 0x52: return CMD_TOGGLE_INSERT;  // Ins
    case 0x3C: return CMD_TOGGLE_INSERT;  // F2
    case 0x3E: return CMD_F4;
    case 0x3D: return CMD_QUOTE_WINDOW;   // F3
    case 0x3B: return CMD_HELP;           // F1
    case 0x16: return CMD_TOGGLE_USER_KEYBOARD;  // Alt-U
    case 0x23: return CMD_HANGUP;                // Alt-H
    case 0x24: return CMD_SHELL;                 // Alt-J
    case 0x44: return CMD_SYSOP_HELP;            // F10
    case 0x12: return CMD_LOCAL_EDITOR;          // Alt-E
    case 0x19: return CMD_TOGGLE_PRIVILEGED;     // Alt-P
    default: return CMD_NONE;
  }
}

namespace {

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
    default: return CMD_NONE;  // ^B, ^O, 1Ch-1Fh
  }
}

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
    default:
      if (second >= '1' && second <= '9') {
        startMacro(second - '1');
        return CMD_MACRO_STARTED;
      }
      return CMD_NONE;
  }
}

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
    default: return CMD_NONE;
  }
}

// A control sequence the map does not know (a terminal's Delete key sends ESC [ 3 ~):
// its parameter and intermediate bytes are read up to the final byte, so no part of it
// reaches the text. b is the byte that was not recognised.
EditCommand skipControlSequence(std::uint8_t b) {
  for (int n = 0; n < MAX_SEQUENCE_BYTES && b >= 0x20 && b <= 0x3F; ++n) b = readKey();
  return CMD_NONE;
}

EditCommand escapeCommand() {
  std::uint8_t b = readKey();
  if (b == ESC) return CMD_ABORT;
  if (b == 'O') {
    switch (readKey()) {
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
  if (b != '[') return CMD_NONE;
  b = readKey();
  switch (b) {
    case 'A': return CMD_UP;
    case 'B': return CMD_DOWN;
    case 'C': return CMD_RIGHT;
    case 'D': return CMD_LEFT;
    case 'H': return CMD_HOME;
    case 'K': return CMD_END;
    case 'L': return CMD_TEXT_START;
    case 'M': return CMD_PAGE_UP;
    case '2':
      b = readKey();
      return b == 'J' ? CMD_PAGE_DOWN : skipControlSequence(b);
    case 'O':
      b = readKey();
      if (b == 'r') return CMD_PAGE_UP;
      if (b == 'q') return CMD_PAGE_DOWN;
      return CMD_NONE;
    default:
      return skipControlSequence(b);
  }
}

void advanceUploadDetector(std::uint8_t b) {
  int& state = keyInput.uploadDetector;
  if (state == 0 || state == 1)
    state = b == '*' ? state + 1 : 0;
  else if (state == 2)
    state = b == CTRL_X ? 3 : 0;
  else
    state = 0;
}

bool keyThere() { return isKeyWaiting() || macros.playbackActive; }

// The next byte of the macro being played, with the caret escapes resolved. rawCR
// tells whether it was a CR of the file itself (not one written as caret M).
std::uint8_t readMacroByte(bool& rawCR) {
  DosTextReader& file = macros.macroFile;
  std::uint8_t b = file.readByte();
  rawCR = b == CR;
  if (b == CARET) {
    std::uint8_t next = file.readByte();
    b = (next == CARET || next == 0x40) ? next : static_cast<std::uint8_t>(next & 0x1F);
  }
  return b;
}

// A macro ends at its line end. CR ends it; so does a lone LF, the line end of macro
// files written on this system. An LF right after a CR of the file is the second half
// of a CR LF and is played, so an empty line goes on into the next one.
bool macroLineEnded(bool rawCR) {
  DosTextReader& file = macros.macroFile;
  if (file.atEnd()) return true;
  std::uint8_t next = file.peekByte();
  return next == CR || (next == LF && !rawCR);
}

}  // namespace

std::uint8_t upCaseForPrefix(std::uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 0x20);
  if (b >= 0x01 && b <= 0x1F) return static_cast<std::uint8_t>(b + 0x40);
  return b;
}

std::uint8_t readRawKey() {
  for (;;) {
    if (session.localKeyboard && consoleKeyWaiting()) return consoleReadKey();
    if (session.remoteInput) {
      std::uint8_t b;
      if (readCallerChar(b)) {
        if (b == 0) b = 0x1F;  // the caller can never send the local extended-key prefix
        advanceUploadDetector(b);
        return b;
      }
    }
    idleWait(IDLE_MILLIS);
  }
}

std::uint8_t readKey() {
  bool first = true;
  for (;;) {
    watchCarrier();
    if (!macros.playbackActive && !isKeyWaiting()) updateStatus();
    bool nothingToSend;
    if (screen.waitDrain) {
      screen.waitDrain = !outputDrainedInTime();
      nothingToSend = screen.waitDrain;
    } else {
      nothingToSend = refreshStep();
    }
    if (!first) keyInput.uploadDetector = 0;
    first = false;
    if (!keyThere()) {
      // Nothing to send (or waiting for the line to drain) and no key: give the
      // processor away until input arrives or a few milliseconds have passed.
      if (nothingToSend) idleWait(IDLE_MILLIS);
      continue;
    }

    sessionClock.lastKeyTime = clockSeconds();
    screen.restartScan = true;
    status.messageBusy = false;
    showHelpPrompt();
    drawLocalStatus();

    bool wasPlaying = macros.playbackActive;
    std::uint8_t b;
    bool rawCR = false;
    if (!macros.playbackActive) {
      b = readRawKey();
    } else {
      b = readMacroByte(rawCR);
      macros.playbackActive = macros.macroFile.error() == DOS_OK;
    }
    if (wasPlaying && !macros.playbackActive) continue;  // a read error ended playback
    if (macros.playbackActive && macros.macroFileOpen && macroLineEnded(rawCR))
      macros.playbackActive = false;
    return b;
  }
}

void startMacro(int n) {
  if (!session.privileged || !macros.macroFileOpen) return;
  DosTextReader& file = macros.macroFile;
  file.clearError();
  file.rewind();
  String255 skipped;
  for (int i = 0; i < n && file.readLine(skipped); ++i) {
  }
  macros.playbackActive = !file.atEnd() && file.error() == DOS_OK;
}

void pushBackCommand(EditCommand command, std::uint8_t key) {
  keyInput.pendingCommand = command;
  keyInput.pendingKey = key;
}

EditCommand peekPendingCommand() { return keyInput.pendingCommand; }

bool commandPending() { return keyInput.pendingCommand != NO_PENDING_COMMAND; }

void dropPendingCommand() { keyInput.pendingCommand = NO_PENDING_COMMAND; }

EditCommand readCommand(std::uint8_t& key) {
  if (commandPending()) {
    key = keyInput.pendingKey;
    EditCommand command = keyInput.pendingCommand;
    dropPendingCommand();
    return command;
  }
  std::uint8_t k = readKey();
  key = k;
  if (keyInput.uploadDetector == 3) return CMD_ZMODEM_AUTOSTART;
  if (k == 0) {
    std::uint8_t scan = readKey();
    if (scan >= ALT_1 && scan <= ALT_9) {
      startMacro(scan - ALT_1);
      return CMD_MACRO_STARTED;
    }
    return commandForScanCode(scan);
  }
  if (k == CR) return CMD_ENTER;
  if (k == ESC) return escapeCommand();
  if (k == 0x7F) return CMD_DELETE_CHAR;
  if (k == CTRL_K) return ctrlKCommand(upCaseForPrefix(readKey()));
  if (k == CTRL_Q) return ctrlQCommand(upCaseForPrefix(readKey()));
  if (k >= 0x20) return CMD_CHARACTER;
  return controlKeyCommand(k);
}

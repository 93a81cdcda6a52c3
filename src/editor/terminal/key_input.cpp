#include "editor/terminal/key_input.h"

#include <cctype>

#include "editor/message/quote_state.h"
#include "editor/terminal/link.h"
#include "editor/terminal/macro_file.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/terminal_type.h"
#include "platform/console.h"
#include "platform/caller_line.h"
#include "platform/event_wait.h"
#include "platform/host_env.h"

KeyInputState keyInput;

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint8_t CARET = 0x5E;
constexpr std::uint8_t CTRL_X = 0x18;
constexpr std::uint8_t BACKSPACE = 0x08;
constexpr std::uint8_t DEL = 0x7F;

void advancePreambleDetector(std::uint8_t b) {
  int& state = keyInput.preambleDetector;
  if (b == 'r')
    state = 1;
  else if ((state == 1 && b == 'z') || (state == 2 && b == CR))
    ++state;
  else
    state = 0;
}

void advanceUploadDetector(std::uint8_t b) {
  int& state = keyInput.uploadDetector;
  if (state == 0 && b == '*') keyInput.uploadAfterPreamble = keyInput.preambleDetector == 3;
  advancePreambleDetector(b);
  if (state == 0 || state == 1)
    state = b == '*' ? state + 1 : 0;
  else if (state == 2)
    state = b == CTRL_X ? 3 : 0;
  else
    state = 0;
}

bool keyThere() { return isKeyWaiting() || macros.playbackActive; }

// How long the key wait sleeps when it has nothing to do: until input arrives, or
// until the next thing falls due: the clock's next second (the time checks, the
// status row's minutes), or the end of the pause while a burst drains. Nothing else
// wakes a door whose caller is thinking.
int millisUntilDue() {
  int due = millisToNextClockSecond();
  if (screen.waitDrain) {
    int drain = lineDrainMillis();
    if (drain < due) due = drain;
  }
  return due;
}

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

CallerDelKey parseBackspaceSetting(std::string_view value) {
  auto is = [value](std::string_view name) {
    if (value.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(value[i])) != name[i]) return false;
    return true;
  };
  if (is("7f")) return CallerDelKey::backspace;
  if (is("08") || is("del")) return CallerDelKey::deleteChar;
  return CallerDelKey::byTerminal;
}

bool callerDelIsBackspace(CallerDelKey setting, bool ctermAnswered, bool ctrlHSeen) {
  switch (setting) {
    case CallerDelKey::backspace: return true;
    case CallerDelKey::deleteChar: return false;
    case CallerDelKey::byTerminal: break;
  }
  // A terminal with a Backspace of its own (08h) sends 7Fh only for its Delete key.
  return !ctermAnswered && !ctrlHSeen;
}

std::uint8_t readRawKey() {
  for (;;) {
    if (session.localKeyboard && consoleKeyWaiting()) {
      keyInput.preambleDetector = 0;
      return consoleReadKey();
    }
    if (session.remoteInput) {
      std::uint8_t b;
      if (readCallerChar(b)) {
        // The caller can never send the local extended-key prefix. 1Ch is a key without
        // a command: 1Fh, its old stand-in, is now undo, and line noise must not undo.
        if (b == 0) b = 0x1C;
        if (b == BACKSPACE) keyInput.callerSentCtrlH = true;
        if (b == DEL && callerDelIsBackspace(keyInput.callerDel, linkAnswersAsCterm(), keyInput.callerSentCtrlH))
          b = BACKSPACE;
        advanceUploadDetector(b);
        return b;
      }
    }
    eventWait(millisUntilDue());
  }
}

RefreshInputs refreshInputs(bool runToEnd) {
  RefreshInputs in;
  in.budget = session.refreshBudget;
  in.runToEnd = runToEnd;
  in.macroPlaying = macros.playbackActive;
  if (quote.quoteWindowShown) in.textBottomRow = quote.quoteSeparatorRow - 1;
  return in;
}

std::uint8_t readKey() {
  bool first = true;
  for (;;) {
    watchCarrier();
    followLinkTerminalType(linkTerminalType(), linkAnswersAsCterm());
    if (!macros.playbackActive && !isKeyWaiting()) {
      updateStatus();
    } else {
      // Keys that keep coming (a long macro, a caller who never stops sending) never
      // leave the wait idle, so the status is not repainted; the limits are still
      // checked, or the keys would outlast the caller's time.
      checkLimitsAndWarn();
    }
    bool nothingToSend;
    if (screen.waitDrain) {
      screen.waitDrain = !outputDrainedInTime();
      nothingToSend = screen.waitDrain;
    } else {
      // A step that gives way to keys that never stop would leave the caller's screen
      // half painted for as long as they come (a paste, line noise).
      const long long now = monotonicMillis();
      const bool keys = keyThere();
      const bool runToEnd = keys && now - screen.lastWholeStep >= REFRESH_AT_LEAST_MS;
      nothingToSend = refreshStep(refreshInputs(runToEnd));
      if (!keys || runToEnd) screen.lastWholeStep = now;
    }
    // What the pass queued (the step's burst, a bell, an echo while the line drains)
    // goes to the line in one write.
    pushLink();
    if (!first) keyInput.uploadDetector = 0;
    first = false;
    if (!keyThere()) {
      // Nothing to send (or waiting for the line to drain) and no key.
      if (nothingToSend) eventWait(millisUntilDue());
      continue;
    }

    sessionClock.lastKeyTime = clockSeconds();
    screen.restartScan = true;
    status.messageBusy = false;
    showHelpPrompt();
    endSysopNotice();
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
    keyInput.keyFromMacro = wasPlaying;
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
  keyInput.commandFromMacro = keyInput.keyFromMacro;
  if (keyInput.uploadDetector == 3) return CMD_ZMODEM_AUTOSTART;
  KeyMapDecoder decoder;
  KeyMapStep step = feedKeyMap(decoder, k);
  while (!step.done) step = feedKeyMap(decoder, readKey());
  if (step.command == CMD_MACRO_STARTED) startMacro(step.macro);
  return step.command;
}

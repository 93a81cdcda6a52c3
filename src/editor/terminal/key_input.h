// Keys from the caller and the sysop, merged; the key wait that does the background
// work (carrier watch, status and time checks, screen refresh); macro playback; and the
// pending-command slot. The key map (key_map) turns the keys read into commands.
#pragma once

#include <cstdint>

#include "editor/terminal/key_map.h"
#include "editor/terminal/screen.h"

// A started macro leaves nothing to act on (its keys follow), so its command doubles as
// the mark of an empty pending slot: pushing it back leaves the slot empty.
constexpr EditCommand NO_PENDING_COMMAND = CMD_MACRO_STARTED;

struct KeyInputState {
  EditCommand pendingCommand = NO_PENDING_COMMAND;
  std::uint8_t pendingKey = 0;
  int uploadDetector = 0;  // 0..3 on "*", "*", ^X arriving without a wait
  // lrzsz's sz types "rz" and CR before its start: 0..3 on those caller bytes, and
  // whether the start's first "*" came right after them (no other key between).
  int preambleDetector = 0;
  bool uploadAfterPreamble = false;
  // The caller's terminal sends 7Fh for Backspace (PLKBACKSPACE=7f), as PuTTY and xterm
  // do by default; otherwise 7Fh is Delete.
  bool callerDelIsBackspace = false;
  // Where the last key read came from, and the first key of the last command read: a
  // macro being played, or the caller and the sysop.
  bool keyFromMacro = false;
  bool commandFromMacro = false;
};
extern KeyInputState keyInput;

EditCommand readCommand(std::uint8_t& key);
void pushBackCommand(EditCommand command, std::uint8_t key);
EditCommand peekPendingCommand();
// A command waits in the pending slot.
bool commandPending();
void dropPendingCommand();
std::uint8_t readKey();
// What the refresh must know of the session, the macros and the quote window now.
RefreshInputs refreshInputs(bool runToEnd = false);
std::uint8_t readRawKey();
void startMacro(int n);

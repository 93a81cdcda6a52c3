// Keys from the caller and the sysop, merged; the key wait that does the background
// work (carrier watch, status and time checks, screen refresh); macro playback; and the
// pending-command slot. The key map (key_map) turns the keys read into commands.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/terminal/key_map.h"
#include "editor/terminal/screen.h"

// A started macro leaves nothing to act on (its keys follow), so its command doubles as
// the mark of an empty pending slot: pushing it back leaves the slot empty.
constexpr EditCommand NO_PENDING_COMMAND = CMD_MACRO_STARTED;

// What a 7Fh from the caller means. Telnet clients, xterm, PuTTY and tmux send it for
// Backspace; CTerm (SyncTERM) and the DOS terminals send 08h for Backspace and 7Fh for
// Delete.
enum class CallerDelKey : std::uint8_t {
  byTerminal,  // Backspace, unless the terminal is known to send 08h for it
  backspace,   // PLKBACKSPACE=7f
  deleteChar   // PLKBACKSPACE=08 or del
};

// PLKBACKSPACE, in any case: 7f, or 08 (del) for the terminals whose Backspace sends
// 08h; unset or anything else leaves it to the terminal.
CallerDelKey parseBackspaceSetting(std::string_view value);
// A 7Fh is Backspace: as set, or by the terminal, which sends 08h for Backspace (and
// 7Fh for Delete) when it answered as CTerm or once the caller has pressed 08h.
bool callerDelIsBackspace(CallerDelKey setting, bool ctermAnswered, bool ctrlHSeen);

struct KeyInputState {
  EditCommand pendingCommand = NO_PENDING_COMMAND;
  std::uint8_t pendingKey = 0;
  int uploadDetector = 0;  // 0..3 on "*", "*", ^X arriving without a wait
  // lrzsz's sz types "rz" and CR before its start: 0..3 on those caller bytes, and
  // whether the start's first "*" came right after them (no other key between).
  int preambleDetector = 0;
  bool uploadAfterPreamble = false;
  // What the caller's 7Fh is: PLKBACKSPACE's choice, or the terminal's.
  CallerDelKey callerDel = CallerDelKey::byTerminal;
  // The caller pressed a key that sends 08h: their terminal's Backspace is 08h.
  bool callerSentCtrlH = false;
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

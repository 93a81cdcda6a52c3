// The local console's state, for the modules beside it (the one wait) and
// for tests, which put it back with `consoleState = ConsoleState{}`.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ansi_interpreter.h"
#include "platform/key_decoder.h"
#include "platform/screen_render.h"
#include "platform/terminal_mode.h"

// Bytes of decoded keys held at most (a key is one byte, or two for 0 and a scan code):
// room for a PC keyboard buffer's 15 keys and a little more.
constexpr std::size_t CONSOLE_KEY_BUFFER = 32;
// A keyboard that had nothing is asked again after this long even if no wait saw it ready.
constexpr long long CONSOLE_LOOK_AGAIN_MS = 10;

struct ConsoleState {
  bool opened = false;
  int inFd = -1;   // the sysop's keyboard
  int outFd = -1;  // the sysop's screen
  bool ownsFd = false;
  bool fromSetting = false;  // named by PLKCONSOLE
  // No terminal at all: the plain lines still go to standard output, so messages
  // before the screen is drawn are not lost.
  bool plainToStdout = false;
  TerminalMode mode;
  TextScreen screen;
  AnsiInterpreter ansi;
  ScreenRenderer renderer;
  bool fullScreen = false;
  bool videoEnabled = true;
  bool suspended = false;
  // What the mirror of the caller's output stood on when another program took the
  // terminal (the cursor, the rendition): what the program's time wrote through the
  // interpreter moved them, and the caller's stream goes on from where it left them.
  AnsiInterpreter ansiAtSuspend;
  struct {
    int col = 1, row = 1;
    bool pendingWrap = false, cursorHidden = false;
  } cursorAtSuspend;
  bool exited = false;  // the normal-exit restore ran: render what still comes at once
  int videoMode = 3;
  bool bell = false;
  std::string plain;  // plain-line text not yet written
  KeyDecoder decoder;
  std::string keys;  // decoded keys, PC BIOS form, from keyHead on
  std::size_t keyHead = 0;
  std::size_t keysArrived = 0;  // bytes of keys decoded so far, for the idle wait
  long long escapeDeadline = 0;  // monotonic ms when a waiting ESC becomes the Esc key
  bool keyboardReady = true;      // the wait saw the keyboard readable: read it
  long long keyboardLookedAt = 0;  // when it was last asked
  // consoleOwnTerminal: the alternate screen, and the size followed through SIGWINCH,
  // which writes a byte into sizeSignal.
  bool alternateScreen = false;
  std::string (*tooSmallNotice)(int cols, int rows) = nullptr;
  int sizeSignal[2] = {-1, -1};
  bool tooSmall = false;  // the notice is shown in place of the screen
};
extern ConsoleState consoleState;

// Reads what the keyboard has sent (without waiting) and turns a lone ESC into the Esc
// key once its time is up.
void consolePumpInput();
// Milliseconds until a waiting ESC counts as the Esc key; -1 when none waits.
int consoleEscapeWaitMillis();

// The local console: the PC's 80 x 25 text screen and keyboard, shown on the sysop's
// terminal. Output goes through an ANSI interpreter into the screen array (as ANSI.SYS
// does on a PC); the renderer sends only changed cells to the sysop's terminal, in
// UTF-8. Keys come back in PC BIOS form: a byte, or 0 followed by the scan code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_trust.h"
#include "platform/text_screen.h"

// Finds the sysop's terminal (PLKCONSOLE, else the controlling terminal) and puts it in
// raw mode; safe to call more than once. Until the first full-screen output (a clear
// screen or a cursor address) text is written to the terminal as plain lines.
void consoleOpen();
// Once the caller's line is known (before it is opened, and again if it would not open):
// a terminal that may be the caller's own (consoleIsSysops) is given up, so no key of
// the sysop's is read from it and no sysop's screen is shown there. True while the door
// keeps a terminal it knows is the sysop's.
bool consoleStaysSysops(const LinePlace& line);
// For a program that owns the sysop's terminal for its whole run (plkinst; never the
// door, whose screen stays on the terminal when it ends, as on a PC): full-screen output
// goes on the terminal's alternate screen, so the sysop gets the terminal back as it was
// at the end; and while the terminal is smaller than the screen, it shows only the text
// `tooSmall` gives for its size and drops the keys typed (nobody sees what they do).
// For both programs a change of the terminal's size paints the whole screen again.
using ConsoleSizeNotice = std::string (*)(int cols, int rows);
void consoleOwnTerminal(ConsoleSizeNotice tooSmall);
// Back to the terminal's normal mode; the caller's line too gets back the mode and
// descriptor flags it had. Async-signal-safe: the fault path calls it.
void consoleRestoreTerminal();
// The end of a program that ends normally, after its exit chain (where the caller's line
// got its mode back): what the screen still holds is shown, then the terminal gets its
// mode back as consoleRestoreTerminal does. Anything written later is shown at once.
void consoleClose();
// The sysop's terminal's output descriptor, -1 when there is none: the fault path
// writes its last lines there itself, after consoleRestoreTerminal.
int consoleOutputDescriptor();
// Leave the terminal to another program (normal mode), and take it back afterwards
// (raw mode again, whole screen repainted).
void consoleSuspend();
void consoleResume();

// DOS console output: one byte through the ANSI interpreter.
void consoleWrite(std::uint8_t ch);
void consoleWriteText(std::string_view text);

// DOS keyboard status and read without echo. consoleReadKey waits (without spinning)
// until a key is there.
bool consoleKeyWaiting();
std::uint8_t consoleReadKey();
// Waits (without spinning) until a key is there: true; false once the keyboard has gone
// (hung up, closed), when no key can come any more.
bool consoleWaitForKey();
// The keyboard's descriptor, for waiting in poll(); -1 when there is no keyboard.
int consoleInputDescriptor();

// Video mode: 3 (colour) or 7 (monochrome, NO_COLOR or a terminal without colour).
int consoleVideoMode();
// The adapter's video-enable bit: while off, nothing is rendered.
void consoleSetVideoEnabled(bool on);
// The text screen as video memory: CONSOLE_BYTES bytes, row by row, character then
// attribute. Writing here changes what the next render shows.
std::uint8_t* consoleTextScreen();
// The video BIOS cursor, 1-based.
void consoleCursor(int& col, int& row);
void consoleSetCursor(int col, int row);
// The video BIOS cursor shape: off hides the cursor on the sysop's terminal.
void consoleSetCursorVisible(bool visible);
// Columns and rows of the sysop's terminal; false when there is no terminal or it does
// not tell its size.
bool consoleTerminalSize(int& cols, int& rows);
// A sysop's terminal to draw on and a keyboard to read from.
bool consoleHasTerminal();

// Send what changed to the sysop's terminal in one write. Called by eventWait and
// before the program ends; cheap when nothing changed.
void consoleRender();

// Puts every state of the terminal layer, and the message layer's below it, back to
// what the program starts with: the session and its configuration, the link, the
// screen, the status rows, the key wait, the clock, the caller's terminal type and the
// macro file. The test seams (the line's driver, the clock source) are the caller's.
#pragma once

void resetTerminalState();

// Puts the launchers' states back to what the program starts with: no launcher bound,
// nothing swapped out. The terminal's are resetTerminalState's.
#pragma once

void resetLaunchState();

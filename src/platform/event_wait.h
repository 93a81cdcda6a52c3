// The one wait of the program while it has nothing to do: in poll() on the caller's
// line, the sysop's keyboard and the console's change of size, until input arrives or
// maxMillis pass. It renders the console first and writes what the line holds whenever
// the line can take it. With the fake clock installed a wait that finds nothing ready
// moves the clock to its deadline instead of sleeping.
#pragma once

void eventWait(int maxMillis);

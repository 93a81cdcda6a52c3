// Giving the processor away while the editor has nothing to do: wait in poll() on the
// caller's link and the local keyboard for at most maxMillis, and let the local console
// render what changed. Returns early as soon as input arrives.
#pragma once

void idleWait(int maxMillis);

// How long the caller's line needs to send what it was given: 0 when it has, the
// driver's estimate when the device cannot tell (a pty), otherwise a short look again
// (a socket or serial port counts its own queue, but no event says it emptied).
int linkDrainMillis();

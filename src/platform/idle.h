// Giving the processor away while the editor has nothing to do: wait in poll() on the
// caller's link and the local keyboard for at most maxMillis, and let the local console
// render what changed. Returns early as soon as input arrives.
#pragma once

void idleWait(int maxMillis);

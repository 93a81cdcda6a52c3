// Everything a program run from the door started, wherever it went. The door adopts the
// orphans of what it runs (a helper that left its session with setsid, a daemon that
// forked twice), so each of them stays a descendant of the door, found in /proc and
// ended with the call.
#pragma once

#include <sys/types.h>

// Makes the door the reaper of its descendants' orphans; once, before the first program.
void adoptOrphans();

// Sends sig to every living descendant of the door; how many there were.
// Async-signal-safe.
int signalDescendants(int sig);

// Collects the door's children that have ended, except `keep` (the program still waited
// for; 0 none). Async-signal-safe with no `keep`.
void reapOrphans(pid_t keep);

// Every descendant gets the hang-up (and SIGCONT, so a stopped one sees it) unless it
// had it already; what is left after graceMs is killed. Returns once none is left (or
// after a few rounds of kills). Async-signal-safe.
void endDescendants(int graceMs, bool hungUpAlready);

// How long a hung-up descendant has to end by itself before it is killed, and how often
// the runner looks for what it is not woken for (a stop, a hang-up only hungUp can tell,
// the editor's mustEnd, orphans to collect). Plain ints, so the signal-time end can read
// them; tests that start real programs shorten them and put them back.
struct ProgramTimes {
  int hangUpGraceMs = 2000;
  int lookMs = 1000;
};
extern ProgramTimes programTimes;

// The door is ending (a signal from the BBS, or its normal end): whatever it started,
// running or left behind, gets the hang-up a modem's would give it, and what is still
// there after the grace is killed. Async-signal-safe; returns when they are gone, at
// once when it never started anything.
void endRunningPrograms();

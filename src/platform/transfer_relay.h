// A transfer program talks binary to the caller's own program through the door: it
// gets one end of a socket pair, and the relay moves the line's bytes to it and back
// while it runs (on a telnet line unwrapped from telnet and wrapped again), without the
// charset. On the way the caller's side is watched (a sender gone or never started, a
// cancel the receiver does not heed end the program) and the names a Ymodem sender
// gives lose their path. It never waits: every descriptor it touches is non-blocking
// and what one side does not take yet stays in a bounded buffer, while the other side
// is no longer read.
#pragma once

#include "platform/transfer_watch.h"

struct pollfd;

// The program's end, or -1 when the line needs no go-between.
int beginTransferRelay();
// The three descriptors and events the relay waits on now (-1 for none).
void transferRelayWatch(struct pollfd fds[3]);
// Passes on what it can without waiting.
void transferRelayMove();
// Whether the caller's side says the program should end now.
TransferVerdict transferRelayVerdict();
// The program has ended: what it left goes to the caller for at most a short while
// (not at all once the caller has gone), and the pair is closed.
void endTransferRelay();

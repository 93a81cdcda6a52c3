// penlark beside the editors a sysop could pick instead (joe as jstar, nano), each run
// as a program on a pty or a socket the way a BBS would: bytes on the caller's line for
// one scripted writing session, echo on a line drained at 2400 bit/s, what a door costs
// while its caller thinks, 256 doors at once, whether the clock's events come on time
// and the system calls one echoed key costs. Prints one table with every figure beside
// its target, a missed one marked; false when a session went wrong (an editor saved something else than was typed).
#pragma once

#include <string>
#include <vector>

// parts: any of "bytes", "echo", "idle", "doors", "clock", "syscalls"; empty for all.
bool peerBench(const std::vector<std::string>& parts);

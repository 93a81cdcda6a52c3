// What a device that cannot count its queued output (a pty: TIOCOUTQ answers 0 while
// the BBS behind it still carries every byte to the caller) has not sent yet, estimated
// from the bytes written and the caller's speed. Pure arithmetic on a clock the caller
// passes in, so the line's pacing is tested without waiting.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnsentEstimate {
  std::uint32_t bitsPerSecond = 0;  // 0: no estimate, everything counts as sent
  double queued = 0;                // bytes still on the way at `at`
  long long at = 0;                 // milliseconds of the clock passed in
};

// The caller's speed; 10 bits a byte on the line (8N1).
void setEstimateSpeed(UnsentEstimate& e, std::uint32_t bitsPerSecond);
void noteBytesWritten(UnsentEstimate& e, std::size_t bytes, long long nowMillis);
std::size_t unsentBytes(const UnsentEstimate& e, long long nowMillis);
// Milliseconds from now until the estimate is empty (0 when it is).
long long millisUntilSent(const UnsentEstimate& e, long long nowMillis);

// What the caller's line needs of the thing at its far end, in spans: the host's
// descriptors in the program, or a program-made caller in tests, the fuzzers and the
// bench. Everything above (buffers, telnet and UTF-8, status, waiting) is the same for
// both.
#pragma once

#include <cstddef>
#include <cstdint>

class LineDevice {
 public:
  virtual ~LineDevice() = default;
  // Whether a caller answers on port `port` (0-based).
  virtual bool open(int port) = 0;
  virtual void setSpeed(std::uint32_t bitsPerSecond) = 0;
  // Bytes the caller has sent, at most `room`: how many, 0 when none are there now, -1
  // once the line has ended.
  virtual long read(std::uint8_t* into, std::size_t room) = 0;
  // Bytes for the caller: how many the device took now, -1 once the line has ended.
  virtual long write(const std::uint8_t* bytes, std::size_t count) = 0;
  // Bytes the device took that have not left it yet.
  virtual std::size_t unsent() = 0;
  // Milliseconds until they have, where the device knows (a line it paces itself); -1
  // where it can only be asked again.
  virtual long long millisUntilSent() { return unsent() == 0 ? 0 : -1; }
  virtual bool carrier() = 0;
  // Milliseconds until the caller's next bytes arrive where the device knows it (a
  // scripted caller), so a wait ends then; -1 where only poll can tell.
  virtual long long millisUntilInput() { return -1; }
};

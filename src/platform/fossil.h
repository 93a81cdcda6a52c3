// The FOSSIL driver over host devices: the caller's link. Port p is the device named by
// PLKPORT<p+1> (a path, fd:N or stdio), else /dev/ttyS<p>. The functions keep the
// driver's meanings (signature 1954h on initialise, the status bits) so the editor's
// link module reads as it would against the real driver. Replaceable for tests.
#pragma once

#include <cstdint>

constexpr std::uint16_t FOSSIL_SIGNATURE = 0x1954;

enum FossilStatus : std::uint16_t {
  FOSSIL_CARRIER = 0x0080,
  FOSSIL_DATA_READY = 0x0100,
  FOSSIL_TX_ROOM = 0x2000,
  FOSSIL_TX_EMPTY = 0x4000,
};

class FossilDriver {
 public:
  virtual ~FossilDriver() = default;
  virtual std::uint16_t initialise(std::uint16_t port) = 0;               // 04h
  // The line's speed in bits per second; the line is always 8N1.
  virtual void setSpeed(std::uint16_t port, std::uint32_t bitsPerSecond) = 0;
  virtual void transmit(std::uint16_t port, std::uint8_t ch) = 0;         // 01h
  virtual std::uint8_t receive(std::uint16_t port) = 0;                   // 02h
  // A check made while the transmit buffer is full waits up to 10 ms for room.
  virtual std::uint16_t status(std::uint16_t port) = 0;                   // 03h
  virtual void deinitialise(std::uint16_t port) = 0;                      // 05h
  virtual void purgeInput(std::uint16_t port) = 0;                        // 0Ah
  virtual void localWrite(std::uint8_t ch) = 0;                           // 13h
  // The host descriptor of the open device, for waiting in poll(); -1 when none.
  virtual int pollDescriptor() const = 0;
};

// The driver in use: the host driver unless a test has put another in its place.
FossilDriver& fossil();
void setFossilDriver(FossilDriver* driver);  // nullptr restores the host driver

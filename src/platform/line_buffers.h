// The caller's line's own buffers: fixed in size, so nothing grows with what a caller
// sends and the fault path can still send what is queued without allocating.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t LINE_BUFFER_SIZE = 4096;

// A byte queue of fixed size: the characters to send and those received.
struct ByteRing {
  std::uint8_t data[LINE_BUFFER_SIZE];
  std::size_t head = 0;  // index of the oldest byte
  std::size_t size = 0;
  bool full() const { return size == LINE_BUFFER_SIZE; }
  std::size_t room() const { return LINE_BUFFER_SIZE - size; }
  void push(std::uint8_t b) { data[(head + size++) % LINE_BUFFER_SIZE] = b; }
  std::uint8_t pop() {
    std::uint8_t b = data[head];
    head = (head + 1) % LINE_BUFFER_SIZE;
    --size;
    return b;
  }
  void clear() { head = size = 0; }
};

// Bytes for the device after the line's codec: the characters in the line's form, and
// the telnet answers.
struct WireBuffer {
  static constexpr std::size_t SIZE = 8192;
  std::uint8_t data[SIZE];
  std::size_t head = 0, size = 0;
  std::size_t room() const { return SIZE - head - size; }
  void append(const std::uint8_t* bytes, std::size_t count) {
    if (head > 0 && room() < count) {
      for (std::size_t i = 0; i < size; ++i) data[i] = data[head + i];
      head = 0;
    }
    if (room() < count) return;  // a peer that floods us with requests and reads nothing
    for (std::size_t i = 0; i < count; ++i) data[head + size + i] = bytes[i];
    size += count;
  }
  void consumed(std::size_t count) {
    head += count;
    size -= count;
    if (size == 0) head = 0;
  }
  void clear() { head = size = 0; }
};

// Turns the bytes a terminal sends for keys into the PC BIOS form the editor reads: a
// byte as itself, or 0 followed by the PC scan code for cursor, function, Ctrl and Alt
// keys. Knows no descriptor: fed byte by byte, tested by feeding byte strings.
#pragma once

#include <cstdint>
#include <string>

struct KeyDecoder {
  std::uint8_t pending[32] = {};  // an escape sequence or a UTF-8 character so far
  int length = 0;
};

// Feeds one byte from the terminal; the keys it completes are appended to `keys`.
void decodeKeyByte(KeyDecoder& decoder, std::uint8_t byte, std::string& keys);
// True while the start of a sequence waits for the rest.
bool keyDecoderWaiting(const KeyDecoder& decoder);
// Nothing more came in time (30 ms): a lone ESC is the Esc key.
void keyDecoderTimeout(KeyDecoder& decoder, std::string& keys);

constexpr int KEY_ESCAPE_WAIT_MS = 30;

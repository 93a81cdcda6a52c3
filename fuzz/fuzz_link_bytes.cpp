// What a caller's telnet client sends, through the link's telnet filter and UTF-8
// decoder as the caller's line passes it on: whatever comes, nothing grows without bound
// and no answer loops.
#include <cstdlib>

#include "platform/link_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LinkCodec codec;
  codec.telnet = true;
  codec.utf8 = size > 0 && (data[0] & 1);
  codec.decoder.nearestAscii = size > 0 && (data[0] & 2);
  std::string offers, chars, reply;
  telnetStart(codec.telnetFilter, offers);
  // Two reads, split where the second byte says, as the device may deliver them.
  std::size_t split = size > 1 ? data[1] % size : 0;
  linkDecode(codec, data, split, chars, reply);
  linkDecode(codec, data + split, size - split, chars, reply);
  // A character's nearest ASCII may be longer than its form on the line: "(C)" for two
  // bytes of UTF-8, "JPY" for one byte of the code page. The line reads no more than its
  // buffer takes once spelt out by these bounds.
  const std::size_t most = codec.utf8 ? size * 3 / 2 : codec.decoder.nearestAscii ? 3 * size : size;
  if (chars.size() > most + 1) std::abort();
  if (reply.size() > 3 * size + 6) std::abort();  // at most one answer per request
  if (codec.telnetFilter.terminalType.size() > TELNET_TERMINAL_TYPE_MAX) std::abort();
  for (int ch = 0; ch < 256; ++ch) {
    std::uint8_t out[LINK_ENCODED_MAX];
    int n = linkEncode(codec, static_cast<std::uint8_t>(ch), out);
    if (n < 1 || n > LINK_ENCODED_MAX) std::abort();
  }
  return 0;
}

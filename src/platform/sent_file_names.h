// The file names a caller's Ymodem sender puts in its header blocks, cut to their last
// part on the way to the receiver: a sender asked to send a file by its full name
// (lrzsz's sb -f) sends that path, which a receiver that keeps to its own directory
// refuses, and the text would never arrive. Only a whole header block whose check
// value is right is changed (and given its new one); every other byte passes as it
// came.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct SentNameFilter {
  std::string held;      // the start of what may be a header block, until it is whole
  long long heldSinceMs = -1;
  bool inFile = false;  // data blocks have come since the last header or end of file
};

// Bytes from the caller; what may go on to the receiver is appended to out.
void filterSentBytes(SentNameFilter& filter, std::string_view bytes, std::string& out, long long nowMs);
// A block still incomplete after this long (a data block's bytes that looked like a
// header's start, with the sender waiting for the answer) goes on as it is.
constexpr long long HELD_BLOCK_MS = 300;
void releaseHeldBytes(SentNameFilter& filter, std::string& out, long long nowMs, bool always = false);

// The last part of a sent name: after the last slash or backslash.
std::string_view lastNamePart(std::string_view name);
// The 16-bit check value of Xmodem-CRC and Ymodem blocks.
unsigned short blockCrc(std::string_view data);

// What the caller's side of a transfer has shown the door: whether a sender is there
// at all, and whether it gave up. A receiver cannot be trusted to notice either soon
// (lrzsz's wait a minute and more for a sender that has gone, whatever their timeouts
// say on a socket), and until it ends the caller's keys are the receiver's.
#pragma once

#include <cstddef>

// Nothing heard of the sender for this long ends the transfer: before the sender has
// started, typing does not count; once it has, any byte does.
constexpr long long SENDER_SILENCE_MS = 10000;
// A sender speaks when the receiver asks, and Xmodem and Ymodem receivers ask again
// only every 10 to 14 s (lrzsz's rb every 11, rx every 14): a sender started just after
// the first question is heard only after the next. So once the silence has reached its
// limit, the receiver has this long to ask again, and the sender this long to answer the
// first question from then on (or one just before the limit).
constexpr long long RECEIVER_ASKS_MS = 5000;
constexpr long long SENDER_ANSWER_MS = 1500;
// After a cancel (two CAN or more, then nothing but CAN and BS), what the receiver is
// given to end on its own.
constexpr long long CANCEL_GRACE_MS = 500;

struct TransferWatch {
  long long lastHeardMs = 0;
  // The receiver's first question near or past the silence's limit, -1 for none yet.
  long long askedAtLimitMs = -1;
  bool senderHeard = false;
  int cancelRun = 0;         // CAN bytes in a row
  long long cancelMs = -1;   // when the cancel was complete, -1 for none
};

enum class TransferVerdict : unsigned char { goingOn, senderSilent, cancelled };

void startTransferWatch(TransferWatch& watch, long long nowMs);
// The caller's bytes as they come, before anything changes them for the receiver.
void transferWatchBytes(TransferWatch& watch, const char* bytes, std::size_t count, long long nowMs);
// The receiver sent something to the caller.
void transferWatchReceiver(TransferWatch& watch, long long nowMs);
TransferVerdict transferVerdict(const TransferWatch& watch, long long nowMs);

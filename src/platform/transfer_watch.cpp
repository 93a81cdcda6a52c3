#include "platform/transfer_watch.h"

#include <algorithm>

namespace {

constexpr unsigned char SOH = 0x01, STX = 0x02, EOT = 0x04, BS = 0x08, CAN = 0x18;
constexpr int CANCEL_RUN = 2;

// Bytes only a transfer program sends: a block's start, an end of file, and Zmodem's
// escape, which starts each of its headers. What a caller types is none of them.
bool fromSender(unsigned char b) { return b == SOH || b == STX || b == EOT || b == CAN; }

}  // namespace

void startTransferWatch(TransferWatch& watch, long long nowMs) {
  watch = TransferWatch{};
  watch.lastHeardMs = nowMs;
}

void transferWatchBytes(TransferWatch& watch, const char* bytes, std::size_t count, long long nowMs) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (fromSender(b)) watch.senderHeard = true;
    if (watch.senderHeard) {
      watch.lastHeardMs = nowMs;
      watch.askedAtLimitMs = -1;  // answered
    }
    if (b == CAN) {
      if (++watch.cancelRun >= CANCEL_RUN && watch.cancelMs < 0) watch.cancelMs = nowMs;
    } else if (b != BS || watch.cancelMs < 0) {
      // Data that goes on after a run of CAN (Xmodem sends bytes as they are) was no
      // cancel; the BS a sender sends to wipe its CANs off a terminal is part of one.
      watch.cancelRun = 0;
      watch.cancelMs = -1;
    }
  }
}

void transferWatchReceiver(TransferWatch& watch, long long nowMs) {
  if (watch.askedAtLimitMs < 0 && nowMs >= watch.lastHeardMs + SENDER_SILENCE_MS - SENDER_ANSWER_MS)
    watch.askedAtLimitMs = nowMs;
}

TransferVerdict transferVerdict(const TransferWatch& watch, long long nowMs) {
  if (watch.cancelMs >= 0 && nowMs - watch.cancelMs >= CANCEL_GRACE_MS) return TransferVerdict::cancelled;
  const long long limit = watch.lastHeardMs + SENDER_SILENCE_MS;
  const long long end = watch.askedAtLimitMs >= 0 ? std::max(limit, watch.askedAtLimitMs + SENDER_ANSWER_MS)
                                                  : limit + RECEIVER_ASKS_MS;
  return nowMs >= end ? TransferVerdict::senderSilent : TransferVerdict::goingOn;
}

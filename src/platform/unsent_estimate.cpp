/*
 * Keeps a count of bytes on the way that drains at line speed as the passed-in clock advances.
 * Noting new bytes first drains the old count up to now; the queries work out the remainder
 * without changing anything.
 */
#include "platform/unsent_estimate.h"

#include <cmath>

namespace {

constexpr double BITS_PER_BYTE = 10;

double bytesPerMilli(const UnsentEstimate& e) { return e.bitsPerSecond / BITS_PER_BYTE / 1000.0; }

double queuedAt(const UnsentEstimate& e, long long nowMillis) {
  if (e.bitsPerSecond == 0) return 0;
  // At 9600 bits per second 0.96 bytes leave each millisecond, so 960 queued bytes are down to 480
  // after 500 ms.
  double left = e.queued - static_cast<double>(nowMillis - e.at) * bytesPerMilli(e);
  return left > 0 ? left : 0;
}

}  // namespace

void setEstimateSpeed(UnsentEstimate& e, std::uint32_t bitsPerSecond) {
  e.bitsPerSecond = bitsPerSecond;
  e.queued = 0;
}

void noteBytesWritten(UnsentEstimate& e, std::size_t bytes, long long nowMillis) {
  if (e.bitsPerSecond == 0) return;
  e.queued = queuedAt(e, nowMillis) + static_cast<double>(bytes);
  e.at = nowMillis;
}

std::size_t unsentBytes(const UnsentEstimate& e, long long nowMillis) {
  // Rounded up, so a partly sent byte still counts.
  return static_cast<std::size_t>(std::ceil(queuedAt(e, nowMillis)));
}

long long millisUntilSent(const UnsentEstimate& e, long long nowMillis) {
  double left = queuedAt(e, nowMillis);
  // Also covers speed 0, which would otherwise divide by zero below.
  if (left <= 0) return 0;
  return static_cast<long long>(std::ceil(left / bytesPerMilli(e)));
}

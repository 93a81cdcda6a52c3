/*
 * Supplies clocks, environment values and the program's path. Tests can replace two of the clocks
 * independently: a function pointer stands in for the seconds of the day, and a fake clock for
 * monotonic milliseconds. Both replacements are plain globals without locking, and
 * wallClockNanoseconds ignores them.
 */
#include "platform/host_env.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {
std::int32_t (*clockSource)() = nullptr;

struct FakeClock {
  bool installed = false;
  long long now = 0;
} fakeClock;
}  // namespace

long long monotonicMillis() {
  if (fakeClock.installed) return fakeClock.now;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void installFakeClock(long long startMillis) { fakeClock = FakeClock{true, startMillis}; }
void removeFakeClock() { fakeClock = FakeClock{}; }
bool fakeClockInstalled() { return fakeClock.installed; }
void advanceFakeClock(long long millis) {
  // Zero and negative steps are ignored, so the fake clock never runs backwards.
  if (fakeClock.installed && millis > 0) fakeClock.now += millis;
}

std::int32_t clockSeconds() {
  if (clockSource) return clockSource();
  // The same clock as millisToNextClockSecond: time() may still show the second before
  // for a few milliseconds after the wait woke for the next one.
  timespec precise{};
  clock_gettime(CLOCK_REALTIME, &precise);
  std::time_t now = precise.tv_sec;
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

void setClockSource(std::int32_t (*source)()) { clockSource = source; }

int millisToNextClockSecond() {
  if (clockSource) return 1000;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Dropping the fraction rounds the wait up: 250 ms into a second leaves 750, and 999.9 ms leaves
  // 1, not 0.
  int left = 1000 - static_cast<int>(now.tv_nsec / 1000000);
  return left < 1 ? 1 : left;
}

std::int64_t wallClockNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string environmentValue(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

std::string programPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  // readlink cuts a long path without an error, so a completely filled buffer counts as unknown.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

// Clock, environment and the running program's path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Seconds since local midnight, 0..86399. Replaceable for tests (nullptr restores).
std::int32_t clockSeconds();
void setClockSource(std::int32_t (*source)());
// Milliseconds until clockSeconds next changes, 1..1000 (1000 with a clock source set).
int millisToNextClockSecond();
// The program's one clock for intervals and deadlines: milliseconds of the monotonic
// clock, or of the fake clock while a test has one installed.
long long monotonicMillis();
// The fake clock starts at startMillis and moves only when advanced. A wait that finds
// nothing ready advances it to its deadline instead of sleeping, so tests of timeouts
// take no time.
void installFakeClock(long long startMillis);
void removeFakeClock();
bool fakeClockInstalled();
void advanceFakeClock(long long millis);
// The date and time now in nanoseconds since the epoch, the scale of file times.
std::int64_t wallClockNanoseconds();

// Empty when unset.
std::string environmentValue(std::string_view name);

// The full path of the running program (/proc/self/exe), empty when unknown.
std::string programPath();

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
// The date and time now in nanoseconds since the epoch, the scale of file times.
std::int64_t wallClockNanoseconds();

// Empty when unset.
std::string environmentValue(std::string_view name);

// The full path of the running program (/proc/self/exe), empty when unknown.
std::string programPath();

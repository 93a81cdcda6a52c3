// Every end of penlark: fatalExit for ends the caller sees, localFatalExit for ends on
// the local console only. Both leave through the exit handlers with the given code.
#pragma once

#include <cstdint>
#include <string_view>

[[noreturn]] void fatalExit(std::uint16_t code, std::string_view message);
[[noreturn]] void localFatalExit(std::uint16_t code, std::string_view message);

// SHA-256 of a byte string, for names that must not be matched on purpose (a draft's
// file name from the caller's name).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
// The digest in upper-case hexadecimal, 64 digits.
std::string sha256Hex(std::string_view bytes);

// For the fuzz targets: a caller session that needs no terminal. The caller's line is
// always up and answers every wait for a key with a blank (or with the keys a target
// scripts), there is no sysop's terminal, the clock stands still, and a scratch
// directory is the node directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Once per process (LLVMFuzzerInitialize): the scratch directory and the settings.
void fuzzSessionStart();
// Before each input: the default configuration, a fresh session, heap and message, a
// privileged caller named "Jane Doe" and no scripted keys.
void fuzzSessionReset();
// Keys the caller types before the blanks begin.
void fuzzCallerTypes(std::string_view keys);
// Writes the input as a file of the node directory.
void fuzzWriteFile(const char* name, const std::uint8_t* data, std::size_t size);

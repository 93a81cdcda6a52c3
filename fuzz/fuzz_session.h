// For the fuzz targets: a caller session that needs no terminal. The caller's line is
// always up and answers every wait for a key with a blank (or with the keys a target
// scripts), there is no sysop's terminal, the clock stands still, and a scratch
// directory is the node directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The session is set up once per process, in LLVMFuzzerInitialize (fuzz_session.cpp):
// the scratch directory, the settings, the caller and the clock.
// Before each input: the default configuration, a fresh session, heap and message, a
// privileged caller named "Jane Doe" and no scripted keys.
void fuzzSessionReset();
// Keys the caller types before the blanks begin.
void fuzzCallerTypes(std::string_view keys);
// From now on the caller hangs up once the typed keys are used up, instead of typing
// blanks (until the next reset).
void fuzzCallerHangsUpWhenDone();
// Writes the input as a file of the node directory.
void fuzzWriteFile(const char* name, const std::uint8_t* data, std::size_t size);

// The spelling plugin, penlark-spelling.so: Nuspell behind a table of calls in plain C
// types. The door links no spelling library: it loads the plugin when a caller first
// starts a check, so a door that is never asked to check spelling starts without
// Nuspell and its Unicode library, and one whose machine lacks them still runs.
#pragma once

#include <cstddef>

extern "C" {

constexpr unsigned SPELLING_PLUGIN_VERSION = 1;

struct SpellingPluginCalls {
  unsigned version;  // SPELLING_PLUGIN_VERSION of the plugin's build
  // The .aff path of the installed dictionary `name` (the first one found for an
  // empty name), in the dictionary directories; 0 when there is none or it does not
  // fit in outSize bytes with its NUL.
  int (*find)(const char* name, char* out, std::size_t outSize);
  // A loaded dictionary, or null when the pair cannot be read or is no dictionary.
  void* (*load)(const char* affPath);
  void (*unload)(void* dictionary);
  // Words and suggestions are UTF-8. suggest writes whole suggestions only, each ended
  // by a NUL, and returns how many it wrote.
  int (*knows)(void* dictionary, const char* word, std::size_t length);
  std::size_t (*suggest)(void* dictionary, const char* word, std::size_t length, char* out,
                         std::size_t outSize);
};

// The one symbol the door looks up in the plugin.
const SpellingPluginCalls* penlarkSpellingPlugin();
}

// The symbol's name, for the loader.
constexpr char SPELLING_PLUGIN_ENTRY[] = "penlarkSpellingPlugin";
constexpr char SPELLING_PLUGIN_FILE[] = "penlark-spelling.so";

// Where penlark's own files (PENLARK.CFG, .MAC, .HLP) are found: the current
// directory, then the directory named by PLKPATH, then the program's own directory.
#pragma once

#include <string_view>

#include "platform/pstring.h"

// Directory search with the archive attribute: true for a regular file only.
bool fileExists(std::string_view path);

// True when found; path is the last path tried (the one to open when found). A path
// longer than the string can hold is skipped rather than cut, so a cut path can never
// find some other file.
bool findProgramFile(std::string_view name, String255& path);

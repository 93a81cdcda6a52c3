// Where penlark's own files (PENLARK.CFG, .MAC, .HLP) are found: the current
// directory, then the directory named by PLKPATH, then the program's own directory,
// then share/penlark beside the program's bin directory, where `make install` puts them.
#pragma once

#include <string>
#include <string_view>

#include "platform/pstring.h"

// Directory search with the archive attribute: true for a regular file only.
bool fileExists(std::string_view path);

// True when found; path is the last path tried (the one to open when found). A path
// longer than the string can hold is skipped rather than cut, so a cut path can never
// find some other file.
bool findProgramFile(std::string_view name, String255& path);

// A transfer program as the door runs it: one named without a directory (plkrecv,
// shipped in share/penlark) is looked for where penlark's own files are; any other is
// given as it is, for the PATH search of running it.
std::string findTransferProgram(std::string_view configured);

// The directory part of a program's path, with its separator ("" for a bare name).
std::string directoryOf(std::string_view program);
// The installed data directory of a program at <prefix>/bin/NAME: <prefix>/share/penlark/.
std::string installedDataDirectory(std::string_view program);

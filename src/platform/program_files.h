// Where penlark's own files (PENLARK.CFG, .MAC, .HLP, .DIC) are found, in this order:
// the current directory (the node), the directory named by PLKPATH, the program's own
// directory, the installation's system directory (<prefix>/etc/penlark, /etc/penlark
// for a /usr installation), where `make install` puts the factory PENLARK.CFG and the
// sysop keeps what every node shares, then share/penlark beside the program's bin
// directory, where `make install` puts the shipped help, macros and word list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pstring.h"

// Directory search with the archive attribute: true for a regular file only.
bool fileExists(std::string_view path);

// What the search depends on besides the file's name.
struct ProgramFilePlaces {
  std::string plkpath;    // PLKPATH, "" when unset
  std::string program;    // the running program's path, "" when unknown
  std::string systemDir;  // the system directory, with its separator
};
// The places of this run: the environment, the running program and the build's system
// directory.
ProgramFilePlaces currentProgramFilePlaces();

// The paths tried for name, first to last.
std::vector<std::string> programFileCandidates(std::string_view name, const ProgramFilePlaces& places);

// True when found; path is the last path tried (the one to open when found). A path
// longer than the string can hold is skipped rather than cut, so a cut path can never
// find some other file.
bool findProgramFile(std::string_view name, String255& path);
bool findProgramFileIn(std::string_view name, const ProgramFilePlaces& places, String255& path);

// A file that belongs to the node but may be shared by all of them (PENLARK.PRV): the
// node's own, else the system directory's. PLKPATH and the program's directories are
// not searched: what grants a caller rights is only where the sysop put it for that.
bool findNodeFile(std::string_view name, String255& path);
bool findNodeFileIn(std::string_view name, const ProgramFilePlaces& places, String255& path);

// A transfer program as the door runs it: one named without a directory (plkrecv,
// shipped in share/penlark) is looked for where penlark's own files are; any other is
// given as it is, for the PATH search of running it.
std::string findTransferProgram(std::string_view configured);

// The directory part of a program's path, with its separator ("" for a bare name).
std::string directoryOf(std::string_view program);
// The installed data directory of a program at <prefix>/bin/NAME: <prefix>/share/penlark/.
std::string installedDataDirectory(std::string_view program);
// The system directory of a program at <prefix>/bin/NAME, with its separator: sysconfDir
// as the build was configured, under the prefix when it is relative ("etc/penlark"),
// as it is when absolute ("/etc/penlark" for a /usr installation).
std::string installedSystemDirectory(std::string_view program, std::string_view sysconfDir);

// A file's path as a sysop reads it on the host: absolute, with "/".
std::string hostPathForDisplay(std::string_view dosName);

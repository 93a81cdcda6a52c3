/*
 * Finds the program's data files by trying candidate paths in a fixed order and stopping at the
 * first regular file. An attempt stores its candidate in the caller's path before testing it, so
 * after a failure the last one that fitted remains there.
 */
#include "platform/program_files.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/host_env.h"

bool fileExists(std::string_view path) { return dosFileExists(path); }

namespace {

bool tryPath(const std::string& candidate, String255& path) {
  if (candidate.size() > String255::capacity) return false;
  path = candidate;
  return fileExists(candidate);
}

}  // namespace

bool findProgramFile(std::string_view name, String255& path) {
  // Stays empty if every candidate is too long to store.
  path.clear();
  if (tryPath(std::string(name), path)) return true;

  std::string dir = environmentValue("PLKPATH");
  if (!dir.empty()) {
    char last = dir.back();
    // "X:" means the drive itself; a host directory may end in "/" as well as "\".
    if (last != ':' && last != '\\' && last != '/') dir.push_back('\\');
    if (tryPath(dir + std::string(name), path)) return true;
  }

  std::string self = programPath();
  // Without the program's own path, neither of the last two places can be worked out.
  if (self.empty()) return false;
  if (tryPath(directoryOf(self) + std::string(name), path)) return true;
  return tryPath(installedDataDirectory(self) + std::string(name), path);
}

std::string findTransferProgram(std::string_view configured) {
  String255 path;
  // A colon counts as a directory too, so "C:RZ" is handed back unsearched.
  const bool bare = configured.find_first_of("/\\:") == std::string_view::npos;
  if (bare && findProgramFile(configured, path)) return std::string(path.view());
  return std::string(configured);
}

std::string directoryOf(std::string_view program) {
  std::size_t cut = program.find_last_of("\\/");
  // The separator is kept: in "/bin/sh" the cut is at 4, and 5 characters are taken.
  return std::string(program.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
}

std::string installedDataDirectory(std::string_view program) {
  std::string dir = directoryOf(program);
  // <prefix>/bin/ becomes <prefix>/; a program at the root keeps "/".
  if (dir.size() > 1) dir = directoryOf(std::string_view(dir).substr(0, dir.size() - 1));
  return dir + "share/penlark/";
}

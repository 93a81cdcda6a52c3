#include "platform/program_files.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/host_env.h"

// The build's system directory, relative to the installation prefix or absolute; the
// build sets it from its sysconfdir.
#ifndef PLK_SYSCONFDIR
#define PLK_SYSCONFDIR "etc/penlark"
#endif

bool fileExists(std::string_view path) { return dosFileExists(path); }

namespace {

bool tryPath(const std::string& candidate, String255& path) {
  if (candidate.size() > String255::capacity) return false;
  path = candidate;
  return fileExists(candidate);
}

// Tries each candidate in turn; path ends as the last one tried.
bool tryCandidates(const std::vector<std::string>& candidates, String255& path) {
  path.clear();
  for (const std::string& candidate : candidates)
    if (tryPath(candidate, path)) return true;
  return false;
}

// The prefix of a program at <prefix>/bin/NAME, with its separator: <prefix>/.
std::string installationPrefix(std::string_view program) {
  std::string dir = directoryOf(program);
  // A program at the root keeps "/".
  if (dir.size() > 1) dir = directoryOf(std::string_view(dir).substr(0, dir.size() - 1));
  return dir;
}

std::string withSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
  return dir;
}

}  // namespace

ProgramFilePlaces currentProgramFilePlaces() {
  ProgramFilePlaces places{environmentValue("PLKPATH"), programPath(), ""};
  if (!places.program.empty()) places.systemDir = installedSystemDirectory(places.program, PLK_SYSCONFDIR);
  return places;
}

std::vector<std::string> programFileCandidates(std::string_view name, const ProgramFilePlaces& places) {
  const std::string file(name);
  std::vector<std::string> candidates{file};
  if (!places.plkpath.empty()) {
    std::string dir = places.plkpath;
    char last = dir.back();
    // "X:" means the drive itself; a host directory may end in "/" as well as "\".
    if (last != ':' && last != '\\' && last != '/') dir.push_back('\\');
    candidates.push_back(dir + file);
  }
  if (!places.program.empty()) candidates.push_back(directoryOf(places.program) + file);
  if (!places.systemDir.empty()) candidates.push_back(places.systemDir + file);
  if (!places.program.empty()) candidates.push_back(installedDataDirectory(places.program) + file);
  return candidates;
}

bool findProgramFileIn(std::string_view name, const ProgramFilePlaces& places, String255& path) {
  return tryCandidates(programFileCandidates(name, places), path);
}

bool findProgramFile(std::string_view name, String255& path) {
  return findProgramFileIn(name, currentProgramFilePlaces(), path);
}

bool findNodeFileIn(std::string_view name, const ProgramFilePlaces& places, String255& path) {
  std::vector<std::string> candidates{std::string(name)};
  if (!places.systemDir.empty()) candidates.push_back(places.systemDir + std::string(name));
  return tryCandidates(candidates, path);
}

bool findNodeFile(std::string_view name, String255& path) {
  return findNodeFileIn(name, currentProgramFilePlaces(), path);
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

std::string installedDataDirectory(std::string_view program) { return installationPrefix(program) + "share/penlark/"; }

std::string installedSystemDirectory(std::string_view program, std::string_view sysconfDir) {
  if (sysconfDir.starts_with('/')) return withSeparator(std::string(sysconfDir));
  return withSeparator(installationPrefix(program) + std::string(sysconfDir));
}

std::string hostPathForDisplay(std::string_view dosName) {
  // The name as it is on disk when it exists in another case (penlark.cfg).
  std::string host = dosFindExisting(dosName);
  if (host.empty()) host = dosHostPath(dosName);
  if (host.starts_with('/')) return host;
  std::string cwd;
  if (dosGetCurrentDirectory(cwd) != DOS_OK) return host;
  return withSeparator(cwd) + host;
}

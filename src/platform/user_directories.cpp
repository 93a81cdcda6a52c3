/*
 * Picks per-user paths from the environment and makes directories private to the effective user. A
 * relative value in a variable is passed over like an empty one, so the paths handed back are
 * absolute or empty. The lookups create nothing; makePrivateDirectory does, and it checks
 * ownership by the same effective uid.
 */
#include "platform/user_directories.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_env.h"

namespace {

bool absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string homeDirectory() {
  std::string home = environmentValue("HOME");
  if (absolute(home)) return home;
  const struct passwd* entry = getpwuid(geteuid());
  return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

std::string userStateDirectory() {
  std::string state = environmentValue("XDG_STATE_HOME");
  if (absolute(state)) return state;
  std::string home = homeDirectory();
  return home.empty() ? std::string() : home + "/.local/state";
}

std::string systemTemporaryDirectory() {
  std::string tmp = environmentValue("TMPDIR");
  return absolute(tmp) ? tmp : std::string("/tmp");
}

std::string userNumberText() { return std::to_string(geteuid()); }

bool makePrivateDirectory(const std::string& path) {
  if (!absolute(path)) return false;
  // Parents first: each one missing is made for this user alone as well.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    // For /a/b/c this makes /a, then /a/b; the search starts at 1 to skip the root's slash.
    if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // EEXIST says only that something has this name, so its type and owner are checked before its
  // mode is touched.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

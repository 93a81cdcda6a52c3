#include "editor/loop/draft_store.h"

#include <cstdint>
#include <cstdio>

#include "platform/host_env.h"
#include "platform/dos_file.h"

namespace {

constexpr std::size_t NAME_PART_MAX = 20;

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// FNV-1a over the name as the BBS compares names: blanks around it and case do not count.
std::uint32_t nameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(folded(c));
    h *= 16777619u;
  }
  return h;
}

}  // namespace

std::string draftFileName(std::string_view callerName) {
  std::string_view name = trimmed(callerName);
  std::string part;
  for (char c : name.substr(0, NAME_PART_MAX)) {
    char f = folded(c);
    part += (f >= 'A' && f <= 'Z') || (f >= '0' && f <= '9') ? f : '_';
  }
  char hash[9];
  std::snprintf(hash, sizeof hash, "%08X", static_cast<unsigned>(nameHash(name)));
  return "PLKDRAFT-" + part + "-" + hash + ".TXT";
}

std::string draftPath(std::string_view callerName) {
  std::string dir = environmentValue("PLKDRAFTS");
  std::string name = draftFileName(callerName);
  if (dir.empty()) return name;
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + name;
}

DosError saveDraft(std::string_view callerName, std::string_view text) {
  return dosReplaceFile(draftPath(callerName), text);
}

bool draftWaiting(std::string_view callerName) { return dosFileExists(draftPath(callerName)); }

void deleteDraft(std::string_view callerName) { dosDelete(draftPath(callerName)); }

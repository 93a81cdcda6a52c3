#include "editor/loop/draft_store.h"

#include <cstdint>
#include <vector>

#include "editor/message/text_helpers.h"
#include "platform/dos_file.h"
#include "platform/host_env.h"
#include "platform/sha256.h"
#include "platform/user_directories.h"

namespace {

constexpr std::size_t NAME_PART_MAX = 20;
// Of the SHA-256's 64 digits: 128 bits, far past matching on purpose.
constexpr std::size_t HASH_DIGITS = 32;
// Longer than any owner line of a caller's name (60 bytes, each as %XX at worst).
constexpr std::size_t OWNER_LINE_MAX = 255;

// The name as the BBS compares names: blanks around it and case do not count.
std::string comparable(std::string_view name) {
  std::string out;
  for (char c : trimmed(name)) out += upCaseAscii(c);
  return out;
}

// The low `digits` hex digits of value, upper case.
std::string hexDigits(std::uint32_t value, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (std::size_t i = out.size(); i-- > 0; value >>= 4) out[i] = "0123456789ABCDEF"[value & 0xF];
  return out;
}

std::string readablePart(std::string_view name) {
  std::string part;
  for (char c : name.substr(0, NAME_PART_MAX)) {
    char f = upCaseAscii(c);
    part += (f >= 'A' && f <= 'Z') || (f >= '0' && f <= '9') ? f : '_';
  }
  return part;
}

// The file name the door used before: a 32-bit FNV-1a of the comparable name. Drafts
// under it are still found, and their owner line checked as any other.
std::string earlierDraftFileName(std::string_view callerName) {
  std::uint32_t h = 2166136261u;
  for (char c : comparable(callerName)) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return "PLKDRAFT-" + readablePart(trimmed(callerName)) + "-" + hexDigits(h, 8) + ".TXT";
}

std::string inDirectory(std::string dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() != '/') dir += '/';
  return dir + name;
}

std::string inDraftDirectory(const std::string& name) {
  std::string dir = environmentValue("PLKDRAFTS");
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return inDirectory(dir, name);
}

// Where a draft goes when its own directory takes none (a full disk, a node directory
// the door may not write): the door's user's state directory, else a directory of that
// user's own in the system's temporary directory.
std::vector<std::string> fallbackDraftDirectories() {
  std::vector<std::string> dirs;
  std::string state = userStateDirectory();
  if (!state.empty()) dirs.push_back(state + "/penlark/drafts");
  dirs.push_back(systemTemporaryDirectory() + "/penlark-" + userNumberText());
  return dirs;
}

// Every place a draft of this caller may be, its own first.
std::vector<std::string> draftPlaces(std::string_view callerName) {
  std::vector<std::string> places{draftPath(callerName)};
  for (const std::string& dir : fallbackDraftDirectories()) places.push_back(inDirectory(dir, draftFileName(callerName)));
  places.push_back(inDraftDirectory(earlierDraftFileName(callerName)));
  return places;
}

// Deletes this caller's drafts in these places but one; a file under the name that is
// someone else's stays.
void deleteOwnedFiles(const std::vector<std::string>& places, std::string_view callerName,
                      const std::string& keep = {}) {
  for (const std::string& path : places) {
    if (path == keep) continue;
    DosTextReader reader;
    if (!openOwnedBy(path, callerName, reader)) continue;
    reader.close();
    dosDelete(path);
  }
}

std::string callerFileName(std::string_view prefix, std::string_view extension, std::string_view callerName) {
  const std::string name = comparable(callerName);
  return std::string(prefix) + "-" + readablePart(name) + "-" + sha256Hex(name).substr(0, HASH_DIGITS) +
         std::string(extension);
}

}  // namespace

bool openOwnedBy(const std::string& path, std::string_view callerName, DosTextReader& reader) {
  if (reader.openPrivate(path) != DOS_OK) return false;
  std::string owner;
  if (reader.readLine(owner, OWNER_LINE_MAX) && draftBelongsTo(owner, callerName)) return true;
  reader.close();
  return false;
}

std::string draftFileName(std::string_view callerName) { return callerFileName("PLKDRAFT", ".TXT", callerName); }

std::string draftPath(std::string_view callerName) { return inDraftDirectory(draftFileName(callerName)); }

std::string callerFilePath(std::string_view prefix, std::string_view extension, std::string_view callerName) {
  return inDraftDirectory(callerFileName(prefix, extension, callerName));
}

std::string draftOwnerLine(std::string_view callerName) {
  std::string line;
  for (char c : trimmed(callerName)) {
    auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F || c == '%') {
      line += '%';
      line += hexDigits(b, 2);
    } else {
      line += c;
    }
  }
  return line;
}

bool draftBelongsTo(std::string_view ownerLine, std::string_view callerName) {
  return !trimmed(callerName).empty() && comparable(ownerLine) == comparable(draftOwnerLine(callerName));
}

DosError saveDraft(std::string_view callerName, std::string_view text, std::string* where) {
  std::string path = draftPath(callerName);
  DosError error = dosReplacePrivateFile(path, text);
  for (const std::string& dir : fallbackDraftDirectories()) {
    if (error == DOS_OK) break;
    if (!makePrivateDirectory(dir)) continue;
    path = inDirectory(dir, draftFileName(callerName));
    if (dosReplacePrivateFile(path, text) == DOS_OK) error = DOS_OK;
  }
  if (error != DOS_OK) return error;
  // One draft per caller: an older one elsewhere would be offered in its place.
  deleteOwnedFiles(draftPlaces(callerName), callerName, path);
  if (where) *where = path;
  return DOS_OK;
}

bool openDraft(std::string_view callerName, DosTextReader& reader) {
  for (const std::string& path : draftPlaces(callerName)) {
    if (openOwnedBy(path, callerName, reader)) return true;
  }
  return false;
}

bool draftWaiting(std::string_view callerName) {
  DosTextReader reader;
  if (!openDraft(callerName, reader)) return false;
  reader.close();
  return true;
}

void deleteDraft(std::string_view callerName) { deleteOwnedFiles(draftPlaces(callerName), callerName); }

// Built as the loadable plugin, never into the platform library: the only code that
// speaks to Nuspell. Nothing may throw across the table of calls, so each call catches.
#include "platform/spelling_plugin.h"

#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>

#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An empty text counts as no result, so a search that found nothing comes out as false here. The
// size test counts the NUL: a path of 9 characters needs an outSize of 10, and one that does not
// fit leaves out untouched.
bool copyOut(const std::string& text, char* out, std::size_t outSize) {
  if (text.empty() || text.size() + 1 > outSize) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

int find(const char* name, char* out, std::size_t outSize) {
  try {
    std::vector<std::filesystem::path> dirs;
    nuspell::append_default_dir_paths(dirs);
    if (*name != '\0') return copyOut(nuspell::search_dirs_for_one_dict(dirs, name).string(), out, outSize);
    std::vector<std::filesystem::path> all;
    nuspell::search_dirs_for_dicts(dirs, all);
    return !all.empty() && copyOut(all.front().string(), out, outSize);
  } catch (const std::exception&) {
    // A directory that cannot be listed is a dictionary not found, never a fault.
    return 0;
  }
}

void* load(const char* affPath) {
  try {
    auto dictionary = std::make_unique<nuspell::Dictionary>();
    dictionary->load_aff_dic(std::filesystem::path(affPath));
    // Ownership passes to the caller as a bare pointer, to be ended by unload. If load_aff_dic
    // throws, the unique_ptr still owns the object and frees it.
    return dictionary.release();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The cast back matters: deleting through void* would not run the Dictionary's destructor.
void unload(void* dictionary) { delete static_cast<nuspell::Dictionary*>(dictionary); }

int knows(void* dictionary, const char* word, std::size_t length) {
  try {
    return static_cast<nuspell::Dictionary*>(dictionary)->spell(std::string(word, length));
  } catch (const std::exception&) {
    return 0;
  }
}

std::size_t suggest(void* dictionary, const char* word, std::size_t length, char* out, std::size_t outSize) {
  try {
    std::vector<std::string> found;
    static_cast<nuspell::Dictionary*>(dictionary)->suggest(std::string(word, length), found);
    std::size_t written = 0, used = 0;
    for (const std::string& s : found) {
      // Stops at the first suggestion that does not fit, even if a later one would, so what is
      // written stays an unbroken head of Nuspell's order. With outSize 12, "hello" and "help"
      // take 6 + 5 bytes, and a further "hell" ends the loop with 2 written.
      if (used + s.size() + 1 > outSize) break;
      std::memcpy(out + used, s.c_str(), s.size() + 1);
      used += s.size() + 1;
      ++written;
    }
    return written;
  } catch (const std::exception&) {
    return 0;
  }
}

// Filled by position, so the order must be that of the fields in SpellingPluginCalls.
constexpr SpellingPluginCalls CALLS = {SPELLING_PLUGIN_VERSION, find, load, unload, knows, suggest};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SpellingPluginCalls* penlarkSpellingPlugin() {
  return &CALLS;
}

#include "platform/spelling_dictionary.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "platform/cp437.h"
#include "platform/host_env.h"
#include "platform/program_files.h"
#include "platform/spelling_plugin.h"
#include "platform/utf8_link.h"

struct SpellingDictionary::Loaded {
  Loaded(const SpellingPluginCalls* c, void* d) : calls(c), dictionary(d) {}
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  ~Loaded() { calls->unload(dictionary); }
  const SpellingPluginCalls* calls;
  void* dictionary;
};

namespace {

// Beside the program (the build tree), then in lib/penlark beside its bin directory,
// where make install puts it; never the current directory, which may be a caller's.
std::vector<std::string> pluginPlaces() {
  const std::string dir = directoryOf(programPath());
  if (dir.empty()) return {};
  return {dir + SPELLING_PLUGIN_FILE, dir + "../lib/penlark/" + SPELLING_PLUGIN_FILE};
}

const SpellingPluginCalls* loadPlugin() {
  for (const std::string& path : pluginPlaces()) {
    // Kept loaded for the rest of the run: a dictionary may still be in use.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) continue;
    using Entry = const SpellingPluginCalls* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, SPELLING_PLUGIN_ENTRY));
    const SpellingPluginCalls* calls = entry ? entry() : nullptr;
    if (calls && calls->version == SPELLING_PLUGIN_VERSION) return calls;
    dlclose(handle);
  }
  return nullptr;
}

// Loaded once, at the first need: a door that never checks spelling never loads it.
const SpellingPluginCalls* plugin() {
  static const SpellingPluginCalls* const calls = loadPlugin();
  return calls;
}

std::string utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) appendCp437Glyph(out, static_cast<std::uint8_t>(c));
  return out;
}

std::string installed(std::string_view name) {
  char path[4096];
  const SpellingPluginCalls* calls = plugin();
  if (!calls || !calls->find(std::string(name).c_str(), path, sizeof path)) return {};
  return path;
}

// "de_DE.UTF-8" and "de_DE@euro" are the dictionary "de_DE"; "C" and "POSIX" name none.
std::string languageOf(std::string_view locale) {
  std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return {};
  return std::string(name);
}

}  // namespace

std::string findDictionary(std::string_view setting, std::string_view locale) {
  return chooseDictionary(setting, locale).affPath;
}

namespace {

std::string noPlugin() {
  std::string places;
  for (const std::string& path : pluginPlaces()) places += (places.empty() ? "" : " or ") + path;
  return "no spelling plugin " + (places.empty() ? std::string(SPELLING_PLUGIN_FILE) : places);
}

DictionaryChoice chosen(std::string affPath) {
  DictionaryChoice choice;
  choice.name = std::filesystem::path(affPath).stem().string();
  choice.affPath = std::move(affPath);
  return choice;
}

DictionaryChoice none(std::string missing) {
  DictionaryChoice choice;
  choice.missing = std::move(missing);
  return choice;
}

}  // namespace

DictionaryChoice chooseDictionary(std::string_view setting, std::string_view locale) {
  if (setting.find('/') != std::string_view::npos) {
    std::filesystem::path path{std::string(setting)};
    if (path.extension() == ".dic" || path.extension() == ".aff") path.replace_extension();
    path += ".aff";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return none("no dictionary " + path.string());
    return chosen(path.string());
  }
  // A name is looked up through the plugin: without it nothing is found.
  if (!plugin()) return none(noPlugin());
  if (!setting.empty()) {
    std::string found = installed(setting);
    return found.empty() ? none("no dictionary " + std::string(setting) + " installed") : chosen(found);
  }
  const std::string language = languageOf(locale);
  std::string found = language.empty() ? std::string() : installed(language);
  if (!found.empty()) return chosen(found);
  found = installed("en_US");
  // The empty name is the first dictionary found.
  if (found.empty()) found = installed("");
  if (found.empty()) return none("no dictionary installed");
  DictionaryChoice choice = chosen(found);
  if (choice.name != language) choice.insteadOf = language;
  return choice;
}

SpellingDictionary::SpellingDictionary() = default;
SpellingDictionary::~SpellingDictionary() = default;
SpellingDictionary::SpellingDictionary(SpellingDictionary&&) noexcept = default;
SpellingDictionary& SpellingDictionary::operator=(SpellingDictionary&&) noexcept = default;

bool SpellingDictionary::load(const std::string& affPath) {
  dictionary_.reset();
  failure_.clear();
  const SpellingPluginCalls* calls = plugin();
  if (!calls) failure_ = noPlugin();
  else if (affPath.empty()) failure_ = "no dictionary";
  if (!failure_.empty()) return false;
  void* dictionary = calls->load(affPath.c_str());
  if (!dictionary) {
    failure_ = "dictionary " + affPath + " could not be read";
    return false;
  }
  dictionary_ = std::make_unique<Loaded>(calls, dictionary);
  return true;
}

bool SpellingDictionary::knows(std::string_view word) const {
  if (!dictionary_) return false;
  const std::string utf8 = utf8Of(word);
  return dictionary_->calls->knows(dictionary_->dictionary, utf8.data(), utf8.size()) != 0;
}

std::vector<std::string> SpellingDictionary::suggestions(std::string_view word, std::size_t most) const {
  std::vector<std::string> out;
  if (!dictionary_) return out;
  const std::string utf8 = utf8Of(word);
  // Room for every suggestion a dictionary gives: a word is at most a line.
  std::vector<char> found(16384);
  const std::size_t count = dictionary_->calls->suggest(dictionary_->dictionary, utf8.data(), utf8.size(),
                                                        found.data(), found.size());
  const char* next = found.data();
  for (std::size_t i = 0; i < count && out.size() < most; ++i) {
    const std::string s(next);
    next += s.size() + 1;
    // utf8TextToCp437 gives '?' for what the code page lacks; no word holds one.
    std::string cp437 = utf8TextToCp437(s);
    if (cp437.empty() || cp437.find('?') != std::string::npos) continue;
    out.push_back(std::move(cp437));
  }
  return out;
}

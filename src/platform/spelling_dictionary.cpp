#include "platform/spelling_dictionary.h"

#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>

#include <exception>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/utf8_link.h"

struct SpellingDictionary::Loaded {
  nuspell::Dictionary dictionary;
};

namespace {

std::string utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) appendCp437Glyph(out, static_cast<std::uint8_t>(c));
  return out;
}

std::string installed(const std::vector<std::filesystem::path>& dirs, std::string_view name) {
  if (name.empty()) return {};
  return nuspell::search_dirs_for_one_dict(dirs, std::filesystem::path(std::string(name))).string();
}

// "de_DE.UTF-8" and "de_DE@euro" are the dictionary "de_DE"; "C" and "POSIX" name none.
std::string languageOf(std::string_view locale) {
  std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return {};
  return std::string(name);
}

}  // namespace

std::string findDictionary(std::string_view setting, std::string_view language) {
  if (setting.find('/') != std::string_view::npos) {
    std::filesystem::path path{std::string(setting)};
    if (path.extension() == ".dic" || path.extension() == ".aff") path.replace_extension();
    path += ".aff";
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
  }
  try {
    std::vector<std::filesystem::path> dirs;
    nuspell::append_default_dir_paths(dirs);
    if (!setting.empty()) return installed(dirs, setting);
    std::string found = installed(dirs, languageOf(language));
    if (found.empty()) found = installed(dirs, "en_US");
    if (found.empty()) {
      std::vector<std::filesystem::path> all;
      nuspell::search_dirs_for_dicts(dirs, all);
      if (!all.empty()) found = all.front().string();
    }
    return found;
  } catch (const std::exception&) {
    // A directory that cannot be listed is a dictionary not found, never a fault.
    return {};
  }
}

SpellingDictionary::SpellingDictionary() = default;
SpellingDictionary::~SpellingDictionary() = default;
SpellingDictionary::SpellingDictionary(SpellingDictionary&&) noexcept = default;
SpellingDictionary& SpellingDictionary::operator=(SpellingDictionary&&) noexcept = default;

bool SpellingDictionary::load(const std::string& affPath) {
  dictionary_.reset();
  if (affPath.empty()) return false;
  try {
    auto loaded = std::make_unique<Loaded>();
    loaded->dictionary.load_aff_dic(std::filesystem::path(affPath));
    dictionary_ = std::move(loaded);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SpellingDictionary::knows(std::string_view word) const {
  return dictionary_ && dictionary_->dictionary.spell(utf8Of(word));
}

std::vector<std::string> SpellingDictionary::suggestions(std::string_view word, std::size_t most) const {
  std::vector<std::string> out;
  if (!dictionary_) return out;
  std::vector<std::string> found;
  dictionary_->dictionary.suggest(utf8Of(word), found);
  for (const std::string& s : found) {
    if (out.size() >= most) break;
    // utf8TextToCp437 gives '?' for what the code page lacks; no word holds one.
    std::string cp437 = utf8TextToCp437(s);
    if (cp437.empty() || cp437.find('?') != std::string::npos) continue;
    out.push_back(std::move(cp437));
  }
  return out;
}

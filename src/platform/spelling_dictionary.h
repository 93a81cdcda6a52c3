// A spelling dictionary (a Hunspell .aff and .dic pair, read by Nuspell through the
// spelling plugin, loaded at the first need), spoken to in code page 437: the words
// handed to it are turned into the UTF-8 it takes, and its suggestions back, so the
// message never leaves the code page. Without the plugin no dictionary is found and
// none loads.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The .aff file of the dictionary a setting names, or "" when there is none:
//  - a path (it holds a "/"), with or without ".aff" or ".dic": that pair;
//  - a name such as "en_US": looked up in the dictionary directories (DICPATH, the
//    user's and the system's, /usr/share/hunspell among them);
//  - nothing: the language of `language` (a locale such as "de_DE.UTF-8") when it is
//    installed, else en_US, else the first dictionary found.
std::string findDictionary(std::string_view setting, std::string_view language);

// The same choice, with what the caller and the sysop are told of it.
struct DictionaryChoice {
  std::string affPath;   // "" when none answers
  std::string name;      // the dictionary's name ("en_US", or a path's file name)
  std::string insteadOf; // the locale's language, when it is not installed and another stands in
  std::string missing;   // why none answers, naming what was looked for
};
DictionaryChoice chooseDictionary(std::string_view setting, std::string_view language);

class SpellingDictionary {
 public:
  SpellingDictionary();
  ~SpellingDictionary();
  SpellingDictionary(SpellingDictionary&&) noexcept;
  SpellingDictionary& operator=(SpellingDictionary&&) noexcept;

  // Loads the pair beside affPath; false (and nothing loaded) when it cannot be read
  // or is no dictionary.
  bool load(const std::string& affPath);
  // Why the last load failed, naming the plugin or the dictionary it looked for.
  const std::string& failure() const { return failure_; }
  bool loaded() const { return dictionary_ != nullptr; }

  // A word in code page 437; false when nothing is loaded.
  bool knows(std::string_view word) const;
  // Up to `most` suggestions in the order the dictionary gives them, each in code page
  // 437; one with a character the code page lacks is left out.
  std::vector<std::string> suggestions(std::string_view word, std::size_t most) const;

 private:
  struct Loaded;
  std::unique_ptr<Loaded> dictionary_;
  std::string failure_;
};

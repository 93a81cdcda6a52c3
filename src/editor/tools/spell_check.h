// The spelling check (^Q K): from the cursor to the end of the text, each word neither
// the dictionary nor a word list knows is shown in the marker's colour, and row 2 offers
// the dictionary's suggestions. Quoted lines and words with digits are left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spelling_dictionary.h"

constexpr char SPELLING_NOT_AVAILABLE[] = "Spelling is not available";
constexpr char SPELLING_WITH[] = "Checking spelling with ";
constexpr char SPELLING_CHOICES[] = "I ignore, A add, E edit, Esc stop";
// The sysop's words, one a line, found where penlark's other files are.
constexpr char SYSOP_WORD_LIST[] = "PENLARK.DIC";
constexpr std::size_t MOST_SUGGESTIONS = 9;

// The caller's own word list, kept where the caller's other files are. Without one (a
// caller the BBS did not name) A keeps the word for this session only.
struct CallerWordList {
  std::vector<std::string> (*read)() = nullptr;
  bool (*add)(std::string_view word) = nullptr;  // false when it could not be written
};

struct SpellCheckState {
  bool looked = false;  // the dictionary and the lists were looked for this session
  SpellingDictionary dictionary;
  DictionaryChoice choice;
  // The words of the lists and those ignored, upper-cased: a list word counts in any case.
  std::set<std::string> accepted;
};
extern SpellCheckState spellCheck;

// The line's next word to check at or after column `from`: its first column and its
// length, false when there is none. Words run over letters (code page 437's accented
// ones too) and inner apostrophes; a word with digits, and a run of characters holding
// "@", "/", "\" or "_" (an address, a path), is passed over.
bool nextWordToCheck(std::string_view line, std::int32_t from, std::int32_t& column, std::int32_t& length);

// What row 2 says as the check starts: the dictionary in use, and the language it stands
// in for when the caller's is not installed.
std::string spellingStartText(const DictionaryChoice& choice);

// The row-2 offer: the suggestions numbered from 1, as many as fit in `width` columns
// before the choices.
std::string spellingQuestion(const std::vector<std::string>& suggestions, std::size_t width, std::size_t& shown);

void spellCheckCommand(const CallerWordList& callerWords);

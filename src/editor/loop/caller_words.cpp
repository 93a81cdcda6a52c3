#include "editor/loop/caller_words.h"

#include "editor/loop/caller_identity.h"
#include "editor/loop/draft_store.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/session_state.h"
#include "platform/dos_file.h"

namespace {

// As long as a message line: no word of the list is longer.
constexpr std::size_t WORD_MAX = 76;
constexpr std::size_t WORDS_MAX = 100000;

std::vector<std::string> sessionWords() { return readCallerWords(session.callerName.view()); }
bool addSessionWord(std::string_view word) { return addCallerWord(session.callerName.view(), word); }

}  // namespace

std::string callerWordsPath(std::string_view callerName) { return callerFilePath("PLKWORDS", ".DIC", callerName); }

namespace {

// False when the list is there but could not be read to its end: written again, it
// would lose the words past the fault.
bool readWords(std::string_view callerName, std::vector<std::string>& words) {
  DosTextReader reader;
  if (!openOwnedBy(callerWordsPath(callerName), callerName, reader)) return true;
  std::string line;
  while (words.size() < WORDS_MAX && reader.readLine(line, WORD_MAX)) {
    std::string_view word = trimmed(line);
    if (!word.empty()) words.emplace_back(word);
  }
  const bool whole = reader.error() == DOS_OK;
  reader.close();
  return whole;
}

}  // namespace

std::vector<std::string> readCallerWords(std::string_view callerName) {
  std::vector<std::string> words;
  readWords(callerName, words);
  return words;
}

bool addCallerWord(std::string_view callerName, std::string_view word) {
  std::vector<std::string> words;
  if (trimmed(callerName).empty() || !readWords(callerName, words)) return false;
  std::string text = draftOwnerLine(callerName) + "\r\n";
  for (const std::string& w : words) text += w + "\r\n";
  text += std::string(trimmed(word)) + "\r\n";
  return dosReplacePrivateFile(callerWordsPath(callerName), text) == DOS_OK;
}

CallerWordList sessionCallerWords() {
  if (!callerFilesKept() || trimmed(session.callerName.view()).empty()) return {};
  return CallerWordList{sessionWords, addSessionWord};
}

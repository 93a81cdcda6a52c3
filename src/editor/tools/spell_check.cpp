#include "editor/tools/spell_check.h"

#include <algorithm>

#include "editor/editing/message_view.h"
#include "editor/editing/undo_steps.h"
#include "editor/message/edit_history.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_prefix.h"
#include "editor/message/text_helpers.h"
#include "editor/message/word_wrap.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/status_questions.h"
#include "editor/message/bbs_message.h"
#include "editor/terminal/session_state.h"
#include "platform/dos_file.h"
#include "platform/fault_log.h"
#include "platform/host_env.h"
#include "platform/program_files.h"

SpellCheckState spellCheck;

namespace {

constexpr std::uint8_t ESC = 0x1B;
// Far past any list a sysop writes by hand: a file that is no word list cannot fill
// the memory.
constexpr std::size_t WORD_LIST_MAX = 100000;

bool isLetter(std::uint8_t b) {
  // Code page 437's accented letters: 80h-9Ah (Ç to Ü), A0h-A5h (á to Ñ) and ß.
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && b <= 0x9A) ||
         (b >= 0xA0 && b <= 0xA5) || b == 0xE1;
}
bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
bool inWord(std::uint8_t b) { return isLetter(b) || isDigit(b) || b == '\''; }
// A word touching one of these belongs to an address or a path, not to the prose.
bool partOfAName(std::uint8_t b) { return b == '@' || b == '/' || b == '\\' || b == '_'; }

std::string folded(std::string_view word) {
  std::string out;
  for (char c : word) out += upCaseAscii(c);
  return out;
}

void accept(std::string_view word) {
  word = trimmed(word);
  if (!word.empty() && word.size() <= LINE_WIDTH && spellCheck.accepted.size() < WORD_LIST_MAX)
    spellCheck.accepted.insert(folded(word));
}

// An unreadable list is no list: the check goes on with the dictionary alone.
void readSysopWords() {
  String255 path;
  if (!findProgramFile(SYSOP_WORD_LIST, path)) return;
  DosTextReader reader;
  if (reader.open(path.view()) != DOS_OK) return;
  String255 line;
  while (reader.readLine(line)) accept(line.view());
  reader.close();
}

// The board's name and the names of the caller and of the one written to are no
// misspellings, word by word.
void acceptNames() {
  for (const std::string_view name : {config.bbsName.view(), session.callerName.view(),
                                      std::string_view(bbsMessage.from), std::string_view(bbsMessage.to),
                                      std::string_view(bbsMessage.realName)}) {
    std::int32_t column = 0, length = 0;
    for (std::int32_t from = 1; nextWordToCheck(name, from, column, length); from = column + length)
      accept(name.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length)));
  }
}

// The caller hears that spelling is not available; the sysop and PENLARK.ERR what was
// looked for.
void reportMissing(const std::string& missing) {
  const std::string text = std::string(SPELLING_NOT_AVAILABLE) + ": " + missing;
  showSysopNotice(text);
  appendFaultLogLine("Penlark : " + text);
}

bool dictionaryReady(const CallerWordList& callerWords) {
  if (!spellCheck.looked) {
    spellCheck.looked = true;
    spellCheck.choice = chooseDictionary(environmentValue("PLKDICT"), environmentValue("LANG"));
    if (spellCheck.choice.affPath.empty()) {
      reportMissing(spellCheck.choice.missing);
      return false;
    }
    if (!spellCheck.dictionary.load(spellCheck.choice.affPath)) {
      reportMissing(spellCheck.dictionary.failure());
      return false;
    }
    readSysopWords();
    acceptNames();
    if (callerWords.read)
      for (const std::string& word : callerWords.read()) accept(word);
    // Another language standing in for the caller's is said once, and waits for a
    // key: otherwise every word of the caller's own language would seem wrong.
    if (!spellCheck.choice.insteadOf.empty()) {
      status.messageBusy = true;  // the row is the notice's: no time or insert field
      showMessageAndWait(spellingStartText(spellCheck.choice));
    }
  }
  return spellCheck.dictionary.loaded();
}

bool known(std::string_view word) {
  return spellCheck.accepted.count(folded(word)) > 0 || spellCheck.dictionary.knows(word);
}

bool quoted(std::string_view line) { return existingQuotePrefix(line) > 0; }

// Ends with the dictionary's name: the start's row is soon the first question's.
std::string changedText(int changed) {
  const std::string with = " (" + spellCheck.choice.name + ")";
  if (changed == 0) return "Spelling checked, no word changed" + with;
  return "Spelling checked, " + std::to_string(changed) + (changed == 1 ? " word changed" : " words changed") + with;
}

enum class Answer { replace, ignore, add, edit, stop };

// Shows the word at (column, line) and asks what to do; `chosen` is the suggestion a
// digit picked.
Answer askAbout(std::int32_t column, std::int32_t line, std::int32_t length,
                const std::vector<std::string>& suggestions, std::size_t& chosen) {
  editor.currentColumn = column;
  editor.currentLine = line;
  bringIntoView(true);
  drawTextArea();
  setHighlight(line - editor.topLine + TEXT_TOP_ROW, column, column + length - 1);
  std::size_t shown = 0;
  const std::string question = spellingQuestion(suggestions, SCREEN_COLS - MESSAGE_COLUMN, shown);
  for (;;) {
    status.messageBusy = true;  // the row is the question's: no time or insert field
    showMessage(question);
    setCursorPosition(MESSAGE_COLUMN + static_cast<int>(question.size()), 2);
    std::uint8_t key = 0;
    EditCommand command = readCommand(key);
    if (key == ESC) return Answer::stop;
    if (command != CMD_CHARACTER) continue;
    std::uint8_t k = upCaseAscii(key);
    if (k >= '1' && k < '1' + shown) {
      chosen = k - '1';
      return Answer::replace;
    }
    if (k == 'I') return Answer::ignore;
    if (k == 'A') return Answer::add;
    if (k == 'E') return Answer::edit;
  }
}

// The word at (column, line) becomes `with`, and the paragraph wraps again as after
// typing it; (column, line) follows to the end of the new word. False when the line
// could not be stored.
bool replaceWord(std::int32_t& column, std::int32_t& line, std::int32_t length, const std::string& with) {
  String255 text;
  LineEnd kind = hard;
  fetchLine(line, text, kind);
  // Undo takes each replacement back by itself, with the cursor on the word.
  noteStepCursor();
  text.erase(static_cast<std::size_t>(column), static_cast<std::size_t>(length));
  if (!storeLine(text, line, kind)) return false;
  String255 insert(with);
  reflowFrom(column, line, insert);
  endToolStep();
  column += static_cast<std::int32_t>(with.size());
  return true;
}

// Where a word the cursor stands in begins, so that the check takes it whole.
std::int32_t wordStart(std::int32_t line, std::int32_t column) {
  std::string_view text = peekText(messageStore, line);
  auto inWordAt = [&](std::int32_t c) {
    return c >= 1 && c <= static_cast<std::int32_t>(text.size()) && inWord(static_cast<std::uint8_t>(text[c - 1]));
  };
  if (!inWordAt(column)) return column;
  while (inWordAt(column - 1)) --column;
  return column;
}

}  // namespace

bool nextWordToCheck(std::string_view line, std::int32_t from, std::int32_t& column, std::int32_t& length) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(line[i]); };
  std::size_t i = from < 1 ? 0 : static_cast<std::size_t>(from - 1);
  while (i < line.size()) {
    if (!inWord(at(i))) {
      ++i;
      continue;
    }
    std::size_t start = i, end = i;
    while (end < line.size() && inWord(at(end))) ++end;
    i = end;
    // The run of characters between blanks the word stands in.
    std::size_t runStart = start, runEnd = end;
    while (runStart > 0 && at(runStart - 1) != ' ') --runStart;
    while (runEnd < line.size() && at(runEnd) != ' ') ++runEnd;
    bool name = std::any_of(line.begin() + static_cast<std::ptrdiff_t>(runStart),
                            line.begin() + static_cast<std::ptrdiff_t>(runEnd),
                            [](char c) { return partOfAName(static_cast<std::uint8_t>(c)); });
    bool digits = std::any_of(line.begin() + static_cast<std::ptrdiff_t>(start),
                              line.begin() + static_cast<std::ptrdiff_t>(end),
                              [](char c) { return isDigit(static_cast<std::uint8_t>(c)); });
    while (start < end && at(start) == '\'') ++start;  // quotation marks, not the word's
    while (end > start && at(end - 1) == '\'') --end;
    if (name || digits || start == end) continue;
    column = static_cast<std::int32_t>(start) + 1;
    length = static_cast<std::int32_t>(end - start);
    return true;
  }
  return false;
}

std::string spellingStartText(const DictionaryChoice& choice) {
  if (choice.insteadOf.empty()) return SPELLING_WITH + choice.name;
  return "No " + choice.insteadOf + " dictionary: checking with " + choice.name + ", press a key";
}

std::string spellingQuestion(const std::vector<std::string>& suggestions, std::size_t width, std::size_t& shown) {
  std::string offer;
  shown = 0;
  for (const std::string& s : suggestions) {
    if (shown >= MOST_SUGGESTIONS) break;
    std::string item = std::to_string(shown + 1) + " " + s + ", ";
    if (offer.size() + item.size() + std::string_view(SPELLING_CHOICES).size() > width) break;
    offer += item;
    ++shown;
  }
  return offer + SPELLING_CHOICES;
}

void spellCheckCommand(const CallerWordList& callerWords) {
  if (!dictionaryReady(callerWords)) {
    showBusyMessageAndPass(SPELLING_NOT_AVAILABLE);
    return;
  }
  // Seen while a long message is read through to its first unknown word.
  status.messageBusy = true;
  showMessage(SPELLING_WITH + spellCheck.choice.name);
  const std::int32_t startLine = editor.currentLine;
  const std::int32_t startColumn = editor.currentColumn;
  std::int32_t line = startLine;
  std::int32_t from = wordStart(line, startColumn);
  int changed = 0;
  Answer answer = Answer::ignore;
  while (answer != Answer::stop && answer != Answer::edit &&
         line <= std::min<std::int32_t>(lineCount(messageStore), MAX_LINES)) {
    const std::string text(peekText(messageStore, line));
    std::int32_t column = 0, length = 0;
    if (quoted(text) || lineQuoted(line) || !nextWordToCheck(text, from, column, length)) {
      ++line;
      from = 1;
      continue;
    }
    from = column + length;
    const std::string word = text.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
    if (known(word)) continue;
    const std::vector<std::string> suggestions = spellCheck.dictionary.suggestions(word, MOST_SUGGESTIONS);
    std::size_t chosen = 0;
    answer = askAbout(column, line, length, suggestions, chosen);
    setHighlight(0, 0, 0);
    if (answer == Answer::replace) {
      if (!replaceWord(column, line, length, suggestions[chosen])) break;
      from = column;
      ++changed;
    } else if (answer == Answer::ignore || answer == Answer::add) {
      accept(word);
      // The word stays accepted for the session even when the list could not be written.
      if (answer == Answer::add && callerWords.add && !callerWords.add(word)) showMessageAndWait(DISK_ERROR_TEXT);
    }
  }
  status.messageBusy = false;
  if (answer == Answer::edit) {
    clearMessageLine();
    showHelpPrompt();
    return;
  }
  editor.currentLine = startLine;
  editor.currentColumn = startColumn;
  bringIntoView(true);
  drawTextArea();
  showBusyMessageAndPass(changedText(changed));
}

/*
 * Tests the spelling check at two levels: the word finder and the row-2 texts are called directly,
 * while whole checks run against a scripted caller and a small test dictionary. Each check takes
 * its answers from keys queued beforehand, and the caller records row 2, the highlight and the
 * sysop's notice as each key is taken, so a test can tell which words were asked about and where.
 * A script ends with one key more than the answers wherever the closing message is shown; that key
 * stays pending for the editor. Dictionary, lists and names are looked up at the first check of a
 * session, so tests set them before it.
 */
#include "editor/tools/spell_check.h"

#include <cstdlib>
#include <filesystem>

#include "editor/message/bbs_message.h"
#include "editor/message/line_store.h"
#include "editor/tools/files_test_support.h"
#include "platform/test_case_name.h"

namespace {

// The test dictionary: hello, world, the, cat, sat, on, mat, spelling, is, this, wrong,
// café, colour and colouř.
const std::string FIXTURE =
    (std::filesystem::path(__FILE__).parent_path() / "../../../tests/fixtures/spelling/plktest").lexically_normal().string();
// spellingQuestion puts ", " after each suggestion, the last one too, so the separator belongs in
// front of the choices unless nothing is offered.
const std::string CHOICES = std::string(", ") + SPELLING_CHOICES;

struct WordCase {
  const char* name;
  std::string line;
  std::int32_t from;
  std::int32_t column, length;  // 0, 0: no word
};

class NextWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(NextWord, FindsTheNextWordWorthChecking) {
  const WordCase& c = GetParam();
  std::int32_t column = 0, length = 0;
  // nextWordToCheck writes its results only when it finds a word, so the 0, 0 cases also prove
  // that a failed search leaves both untouched.
  EXPECT_EQ(nextWordToCheck(c.line, c.from, column, length), c.length > 0);
  EXPECT_EQ(column, c.column);
  EXPECT_EQ(length, c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NextWord,
    ::testing::Values(WordCase{"first", "hello world", 1, 1, 5}, WordCase{"after a word", "hello world", 6, 7, 5},
                      WordCase{"inner apostrophe", "  don't", 1, 3, 5},
                      WordCase{"quotation marks", "'quoted', he said", 1, 2, 6},
                      WordCase{"digits skipped", "abc123 4th word", 1, 12, 4},
                      WordCase{"address skipped", "mail me@host.org now", 5, 18, 3},
                      WordCase{"path skipped", "see /usr/share/x ok", 4, 18, 2},
                      WordCase{"code page letters", "(caf\x82)", 1, 2, 4},
                      WordCase{"punctuation only", "-- ... !", 1, 0, 0},
                      WordCase{"nothing left", "hello", 6, 0, 0}),
    CaseName{});

TEST(SpellingQuestion, OffersAsManySuggestionsAsTheRowHolds) {
  std::size_t shown = 0;
  EXPECT_EQ(spellingQuestion({}, 76, shown), SPELLING_CHOICES);
  EXPECT_EQ(shown, 0u);
  EXPECT_EQ(spellingQuestion({"sat", "cat"}, 76, shown), "1 sat, 2 cat" + CHOICES);
  EXPECT_EQ(shown, 2u);
  const std::vector<std::string> ten(10, "ab");
  EXPECT_EQ(spellingQuestion(ten, 200, shown).substr(0, 9), "1 ab, 2 a");
  EXPECT_EQ(shown, 9u);  // never a tenth: one key picks a suggestion
  // Each offer is 16 characters ("1 ", twelve letters, ", ") and the choices take 33: two offers
  // make 65, a third would make 81, past the 76 columns.
  const std::vector<std::string> longer(9, std::string(12, 'w'));
  EXPECT_LE(spellingQuestion(longer, 76, shown).size(), 76u);
  EXPECT_EQ(shown, 2u);
}

// What the caller saw at each key: row 2 and the highlighted cells.
struct Stop {
  std::string row2;
  // Row 0 means that nothing is highlighted.
  int row, first, last;
  std::string row25 = "";  // the sysop's notice
};

// Only a read that delivers a key adds a stop, so empty polls do not count, but an Esc scripted as
// two bytes makes two.
class WatchingCaller : public ScriptedCaller {
 public:
  std::vector<Stop> stops;
  long read(std::uint8_t* into, std::size_t room) override {
    long n = ScriptedCaller::read(into, room);
    if (n > 0) stops.push_back({screenRow(2), screen.highlightRow, screen.highlightFirst, screen.highlightLast, status.sysopNotice});
    return n;
  }
};

// CallerWordList holds plain function pointers, which cannot capture a test's state; the added
// words therefore go into a global that SetUp empties.
std::vector<std::string> addedWords;
bool addWord(std::string_view word) {
  addedWords.emplace_back(word);
  return true;
}
bool failToAdd(std::string_view) { return false; }
std::vector<std::string> listedWords() { return {"wrold"}; }

class SpellCheckTest : public FilesTest {
 protected:
  WatchingCaller watcher;
  void SetUp() override {
    FilesTest::SetUp();
    useCaller(watcher);
    // Must be set before the test's first check: dictionaryReady reads the variable once and then
    // keeps what it found.
    setenv("PLKDICT", FIXTURE.c_str(), 1);
    addedWords.clear();
    editor.currentLine = editor.currentColumn = 1;
  }
  void TearDown() override {
    unsetenv("PLKDICT");
    FilesTest::TearDown();
  }
  void keys(std::string_view bytes) { watcher.type(bytes); }
  // Says that the script is used up; its last key may still be pending in the editor.
  bool allKeysRead() const { return watcher.keys.empty(); }
  // Row 2 as the last key came, and that key left for the editor.
  void expectEndMessage(const std::string& text) {
    ASSERT_FALSE(watcher.stops.empty());
    // Only as many characters as `text` has are compared, so a test may leave out the dictionary's
    // name in parentheses at the end.
    EXPECT_EQ(watcher.stops.back().row2.substr(MESSAGE_COLUMN - 1, text.size()), text);
    EXPECT_TRUE(commandPending());
  }
};

TEST_F(SpellCheckTest, ADigitReplacesTheWordAndTheParagraphWrapsAgain) {
  // 76 columns: "hello" for "helo" no longer fits, and takes "world" with it.
  const std::string line1 = std::string("the cat sat on the mat ") + "the cat sat on the mat " + "this is the cat sat " + "helo world";
  // The soft end makes "is wrong" part of the same paragraph, so the word pushed out of the first
  // line goes in front of it.
  setMessage({{line1, soft}, {"is wrong", hard}});
  editor.currentColumn = 5;
  keys("1x");
  spellCheckCommand({});
  ASSERT_EQ(watcher.stops.size(), 2u);
  const Stop& stop = watcher.stops[0];
  // The whole row is the question's: no time or insert field over it.
  std::string question = "1 hello" + CHOICES;
  // Padded to the end of the row, so that anything drawn behind the question fails the comparison.
  question.resize(SCREEN_COLS - MESSAGE_COLUMN + 1, ' ');
  EXPECT_EQ(stop.row2.substr(MESSAGE_COLUMN - 1), question);
  EXPECT_EQ(stop.row, TEXT_TOP_ROW);
  // 66 characters stand before "helo", which therefore covers columns 67 to 70.
  EXPECT_EQ(stop.first, 67);
  EXPECT_EQ(stop.last, 70);
  EXPECT_EQ(message(), (MessageLines{{"the cat sat on the mat the cat sat on the mat this is the cat sat hello", soft},
                                     {"world is wrong", hard}}));
  expectEndMessage("Spelling checked, 1 word changed");
  EXPECT_EQ(screen.highlightRow, 0);
  EXPECT_EQ(editor.currentLine, 1);  // back where the check began
  EXPECT_EQ(editor.currentColumn, 5);
}

TEST_F(SpellCheckTest, SuggestionsAreNumberedAndThePickedOneGoesIn) {
  setMessage({{"the xat sat", hard}});
  keys("2x");
  spellCheckCommand({});
  ASSERT_FALSE(watcher.stops.empty());
  const std::string& row2 = watcher.stops[0].row2;
  // The order of the suggestions is left to the dictionary, so the second one is read off the row:
  // from behind " 2 " up to the next comma.
  std::size_t two = row2.find(" 2 ");
  ASSERT_NE(two, std::string::npos) << row2;
  std::string second = row2.substr(two + 3, row2.find(',', two) - two - 3);
  EXPECT_EQ(message(), (MessageLines{{"the " + second + " sat", hard}}));
}

TEST_F(SpellCheckTest, IgnoreAndAddPassTheWordForTheRestOfTheSession) {
  setMessage({{"helo wrold helo", hard}, {"wrold", hard}});
  keys("iax");
  spellCheckCommand({nullptr, addWord});
  EXPECT_EQ(watcher.stops.size(), 3u);  // helo, wrold, then the end's message
  EXPECT_EQ(addedWords, std::vector<std::string>{"wrold"});
  expectEndMessage("Spelling checked, no word changed");
  // The first check's closing x is still pending and must go before the second check gets its own
  // key.
  dropPendingCommand();
  keys("x");
  spellCheckCommand({nullptr, addWord});  // a second check asks about neither
  // Stops add up over both checks: three from the first, and only the closing message from the
  // second.
  EXPECT_EQ(watcher.stops.size(), 4u);
  EXPECT_TRUE(allKeysRead());
}

TEST_F(SpellCheckTest, TheListsWordsAreKnownInAnyCase) {
  // Holds an empty line, which accept drops, and mixed case, which it folds: "Helo" is stored as
  // HELO and matches "helo".
  TempDir::write("PENLARK.DIC", "sysop\r\nHelo\r\n\r\n");
  setMessage({{"SYSOP helo Wrold", hard}});
  keys("x");
  spellCheckCommand({listedWords, nullptr});
  EXPECT_EQ(watcher.stops.size(), 1u);
  expectEndMessage("Spelling checked, no word changed");
}

TEST_F(SpellCheckTest, AWordListThatCannotBeWrittenIsSaidAndTheCheckGoesOn) {
  setMessage({{"helo wrold", hard}});
  // The a answers "helo", the x ends the wait at the disk error, the Esc bytes stop at "wrold",
  // and the last x meets the closing message.
  keys("a" "x" "\x1b\x1b" "x");
  spellCheckCommand({nullptr, failToAdd});
  ASSERT_GE(watcher.stops.size(), 2u);
  EXPECT_NE(watcher.stops[1].row2.find(DISK_ERROR_TEXT), std::string::npos);
  EXPECT_NE(watcher.stops[2].row2.find("1 world"), std::string::npos);
  EXPECT_TRUE(allKeysRead());
}

TEST_F(SpellCheckTest, QuotedLinesAndWordsWithDigitsAreLeftAlone) {
  setMessage({{" JD> helo wrold", hard}, {">> helo", hard}, {"helo2 x1y 3rd", hard}, {"wrold", hard}});
  keys("1x");
  spellCheckCommand({});
  ASSERT_EQ(watcher.stops.size(), 2u);
  // The first question comes on the fourth line: two lines have a quote prefix, and in the third
  // every word holds a digit.
  EXPECT_EQ(watcher.stops[0].row, TEXT_TOP_ROW + 3);
  EXPECT_EQ(message().back(), (std::pair<std::string, LineEnd>{"world", hard}));
}

TEST_F(SpellCheckTest, LinesTheQuoteWindowPutInAreLeftAloneWithoutAPrefix) {
  setMessage({{"", hard}, {"helo", hard}, {"wrold", hard}});
  // The same two words, unprefixed, replace the empty first line. Were that line checked, the
  // first stop would be on the top row and both words would be accepted before the lines below.
  ASSERT_TRUE(storeQuotedLine(String255("helo wrold"), 1, hard));
  keys("iix");
  spellCheckCommand({});
  ASSERT_EQ(watcher.stops.size(), 3u);  // helo, wrold, the end's message
  EXPECT_EQ(watcher.stops[0].row, TEXT_TOP_ROW + 1);
  EXPECT_EQ(watcher.stops[1].row, TEXT_TOP_ROW + 2);
}

TEST_F(SpellCheckTest, TheCheckStartsAtTheWordUnderTheCursor) {
  setMessage({{"wrold helo", hard}, {"wrold", hard}});
  // wordStart goes back from column 9 to 7; starting at the cursor itself, the check would see
  // only "lo". The "wrold" before it stays as it is.
  editor.currentColumn = 9;  // inside "helo"
  keys("11x");
  spellCheckCommand({});
  EXPECT_EQ(message(), (MessageLines{{"wrold hello", hard}, {"world", hard}}));
  expectEndMessage("Spelling checked, 2 words changed");
}

TEST_F(SpellCheckTest, EscStopsWithTheCursorBackAndEditStaysAtTheWord) {
  const MessageLines text{{"the cat", hard}, {"helo wrold", hard}};
  setMessage(text);
  keys("\x1b\x1b" "x");
  spellCheckCommand({});
  EXPECT_EQ(message(), text);
  EXPECT_EQ(editor.currentLine, 1);
  EXPECT_EQ(editor.currentColumn, 1);
  expectEndMessage("Spelling checked, no word changed");
  dropPendingCommand();

  // Esc did not accept "helo", so it is asked about again. No closing key is scripted, because E
  // returns without a closing message.
  keys("ie");
  spellCheckCommand({});
  EXPECT_EQ(editor.currentLine, 2);  // on "wrold": "helo" is ignored now
  EXPECT_EQ(editor.currentColumn, 6);
  EXPECT_EQ(screen.highlightRow, 0);
  EXPECT_FALSE(commandPending());
  EXPECT_TRUE(allKeysRead());
}

TEST_F(SpellCheckTest, OnlyCodePageSuggestionsAndTheMessageStaysInTheCodePage) {
  setMessage({{"cafe coloux", hard}});
  // The 1 puts in café with its accent as the single byte 82h; the e leaves the check at "coloux",
  // whose offer must lack colouř, as ř has no place in code page 437.
  keys("1" "e");
  spellCheckCommand({});
  ASSERT_EQ(watcher.stops.size(), 2u);
  EXPECT_EQ(watcher.stops[1].row2.substr(MESSAGE_COLUMN - 1, 8 + CHOICES.size() + 1), "1 colour" + CHOICES + " ");
  EXPECT_EQ(message(), (MessageLines{{"caf\x82 coloux", hard}}));
}

TEST_F(SpellCheckTest, TheDictionaryInUseIsNamedAtTheStartAndTheEnd) {
  setMessage({{"helo", hard}});
  keys("ix");
  spellCheckCommand({});
  expectEndMessage("Spelling checked, no word changed (plktest)");
  DictionaryChoice standIn;
  standIn.name = "en_US";
  EXPECT_EQ(spellingStartText(standIn), "Checking spelling with en_US");
  standIn.insteadOf = "de_DE";
  EXPECT_EQ(spellingStartText(standIn), "No de_DE dictionary: checking with en_US, press a key");
}

// Names are accepted word by word, so "Zyxwv" passes without "Jane" before it.
TEST_F(SpellCheckTest, TheBoardsTheCallersAndTheRecipientsNamesAreKnown) {
  config.bbsName.assign("Blorp Hollow");
  session.callerName.assign("Jane Zyxwv");
  bbsMessage.to = "Qwerty Smithe";
  bbsMessage.from = "Vrenk";
  setMessage({{"Blorp Hollow, Zyxwv Qwerty Smithe Vrenk: helo", hard}});
  keys("ix");
  spellCheckCommand({});
  // Put back before the assertions, since a failing ASSERT leaves the test at once and the global
  // would keep the names.
  bbsMessage = BbsMessage();
  ASSERT_EQ(watcher.stops.size(), 2u);  // helo only
  EXPECT_EQ(watcher.stops[0].first, 42);
}

TEST_F(SpellCheckTest, WithoutADictionaryTheRowSaysSoAndNothingChanges) {
  setenv("PLKDICT", "/nonexistent/none", 1);
  const MessageLines text{{"helo wrold", hard}};
  setMessage(text);
  keys("x");
  spellCheckCommand({nullptr, addWord});
  expectEndMessage(SPELLING_NOT_AVAILABLE);
  // The one key was taken at the notice; no word was asked about.
  EXPECT_EQ(watcher.stops.size(), 1u);
  EXPECT_EQ(message(), text);
  EXPECT_EQ(editor.currentColumn, 1);
}

// The sysop, on row 25 and in PENLARK.ERR, is told what was looked for.
TEST_F(SpellCheckTest, WhatIsMissingIsNamedForTheSysop) {
  struct Case {
    std::string setting, said;
  };
  for (const Case& c : {Case{"/nonexistent/none", "no dictionary /nonexistent/none.aff"},
                        Case{"xx_NOWHERE", "no dictionary xx_NOWHERE installed"}}) {
    // Without a fresh state the second case would not search again: `looked` would still be set,
    // and nothing would be reported to the sysop.
    spellCheck = SpellCheckState{};  // looked for again
    // The log is appended to, so the first case's line would spoil the exact comparison below.
    std::filesystem::remove("PENLARK.ERR");
    setenv("PLKDICT", c.setting.c_str(), 1);
    watcher.stops.clear();
    setMessage({{"helo", hard}});
    keys("x");
    spellCheckCommand({});
    const std::string said = std::string(SPELLING_NOT_AVAILABLE) + ": " + c.said;
    ASSERT_EQ(watcher.stops.size(), 1u);
    // The notice has 25 characters; the blank after it shows that the caller's row does not carry
    // the detail meant for the sysop.
    EXPECT_EQ(watcher.stops[0].row2.substr(MESSAGE_COLUMN - 1, 26), std::string(SPELLING_NOT_AVAILABLE) + " ");
    EXPECT_EQ(watcher.stops[0].row25, said);
    EXPECT_EQ(TempDir::read("PENLARK.ERR"), "Penlark : " + said + "\r\n");
    dropPendingCommand();
  }
}

}  // namespace

/*
 * Checks the search by itself through a table of cases, then the find and replace commands through
 * scripted keys on a small message. Each test sets the message, fills searchState as the prompts
 * would have done, queues the answers and calls the command, which reads them as it runs. The
 * results are read from the message, the cursor and the rows shown; allKeysRead tells whether as
 * many questions were asked as the test expected.
 */
#include "editor/tools/search_replace.h"

#include "editor/tools/files_test_support.h"

namespace {

// `foundColumn` and `foundLine` count only when `found` is true; the other cases leave them at 0.
struct SearchCase {
  const char* name;
  MessageLines lines;
  std::string pattern;
  std::int32_t column, line;
  bool found;
  std::int32_t foundColumn, foundLine;
};

class SearchFromTest : public FilesTest, public ::testing::WithParamInterface<SearchCase> {};

// A failed search must leave both positions as they were, since they are set only on a match.
TEST_P(SearchFromTest, FindsTheFirstOccurrenceAtOrAfterTheCursor) {
  const SearchCase& c = GetParam();
  setMessage(c.lines);
  std::int32_t column = c.column, line = c.line;
  EXPECT_EQ(searchFrom(PromptText(c.pattern), column, line), c.found);
  if (c.found) {
    EXPECT_EQ(column, c.foundColumn);
    EXPECT_EQ(line, c.foundLine);
  } else {
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(line, c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFromTest,
    ::testing::Values(
        SearchCase{"LettersIgnoreCase", {{"Say HeLLo there", hard}}, "hello", 1, 1, true, 5, 1},
        SearchCase{"HighByteMatchesOnlyItself", {{"caf\x82 CAF\x90", hard}}, "\x82", 1, 1, true, 4, 1},
        SearchCase{"HighByteHasNoCase", {{"CAF\x90", hard}}, "caf\x82", 1, 1, false, 0, 0},
        SearchCase{"CursorOnOccurrenceFindsItAgain", {{"a cat sat", hard}}, "cat", 3, 1, true, 3, 1},
        SearchCase{"ShortLineSkippedToColumnOne", {{"ab", hard}, {"xx ab", hard}}, "ab", 5, 1, true, 4, 2},
        SearchCase{"NeverAcrossTwoLines", {{"hel", soft}, {"lo", hard}}, "hello", 1, 1, false, 0, 0},
        SearchCase{"EmptyLinesBetween", {{"x", hard}, {"", hard}, {"", hard}, {"find me", hard}}, "me", 1, 1, true, 6, 4},
        SearchCase{"EmptyPattern", {{"text", hard}}, "", 1, 1, false, 0, 0},
        SearchCase{"NothingAfterTheCursor", {{"cat", hard}, {"dog", hard}}, "cat", 2, 1, false, 0, 0},
        SearchCase{"PastTheLastLine", {{"cat", hard}}, "cat", 1, 20001, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using ReplaceTest = FilesTest;

// One key is enough, as A is not asked again. The search that ends the run also finds nothing, but
// the message is kept for a first search that fails.
TEST_F(ReplaceTest, AllReplacesEveryOccurrenceAndEndsWithoutAMessage) {
  setMessage({{"the cat", hard}, {"a cat here", hard}, {"cat", hard}});
  searchState.searchText = "cat";
  searchState.replaceText = "dog";
  keys("a");
  replaceCommand();
  EXPECT_EQ(message(), (MessageLines{{"the dog", hard}, {"a dog here", hard}, {"dog", hard}}));
  EXPECT_FALSE(everShown(SEARCH_NOT_FOUND));
  EXPECT_TRUE(allKeysRead());
}

// The cursor jumps over each replacement: column 1, then 3, then 5, then 7, past the 6 characters
// now there. Without the jump the run would find its own text again without end.
TEST_F(ReplaceTest, ReplacementHoldingTheSearchTextIsNotReplacedAgain) {
  setMessage({{"aaa", hard}});
  searchState.searchText = "a";
  searchState.replaceText = "aa";
  keys("A");
  replaceCommand();
  EXPECT_EQ(message(), (MessageLines{{"aaaaaa", hard}}));
}

TEST_F(ReplaceTest, NoOnEveryQuestionVisitsEachOccurrenceAndChangesNothing) {
  MessageLines text{{"cat cat", hard}, {"cat", hard}};
  setMessage(text);
  searchState.searchText = "cat";
  searchState.replaceText = "dog";
  keys("nnn");
  replaceCommand();
  EXPECT_EQ(message(), text);
  EXPECT_TRUE(allKeysRead());
  EXPECT_FALSE(everShown(SEARCH_NOT_FOUND));
  EXPECT_EQ(editor.currentLine, 2);
  EXPECT_EQ(editor.currentColumn, 2);
}

// Y moves from column 1 to 4, N is given at column 5 and Q at column 9; x, Enter and the blanks
// answer nothing.
TEST_F(ReplaceTest, OtherKeysAreIgnoredYesReplacesOneQuitStops) {
  setMessage({{"cat cat cat", hard}});
  searchState.searchText = "CAT";
  searchState.replaceText = "dog";
  keys("x\r y n q");
  replaceCommand();
  EXPECT_EQ(message(), (MessageLines{{"dog cat cat", hard}}));
  EXPECT_TRUE(allKeysRead());
}

// replaceText is not set here, so the test relies on it being empty at the start. The cursor does
// not move after a deletion, which is how the second x of each pair is caught.
TEST_F(ReplaceTest, EmptyReplacementDeletesAndSearchesOnFromTheSameColumn) {
  setMessage({{"xxabxxab", hard}});
  searchState.searchText = "x";
  keys("A");
  replaceCommand();
  EXPECT_EQ(message(), (MessageLines{{"abab", hard}}));
}

// The new text makes 81 characters. The break falls at the blank after "tiger", leaving 76 with a
// soft end, and "lion" takes over the hard end of the old line.
TEST_F(ReplaceTest, ReplacementThatOverflowsTheLineIsWrapped) {
  std::string line(70, 'w');
  setMessage({{line + " cat", hard}});
  searchState.searchText = "cat";
  searchState.replaceText = "tiger lion";
  keys("a");
  replaceCommand();
  EXPECT_EQ(message(), (MessageLines{{line + " tiger", soft}, {"lion", hard}}));
}

TEST_F(ReplaceTest, NothingFoundSaysSoOnceAndLeavesTheCursor) {
  setMessage({{"nothing here", hard}});
  editor.currentColumn = 3;
  searchState.searchText = "cat";
  searchState.replaceText = "dog";
  keys("z");  // a moment later: dismisses the message and is passed on as a command
  replaceCommand();
  EXPECT_NE(rowAtLastKey(2).find(SEARCH_NOT_FOUND), std::string::npos);
  EXPECT_TRUE(status.messageBusy);
  EXPECT_EQ(editor.currentColumn, 3);
  std::uint8_t key = 0;
  EXPECT_EQ(readCommand(key), CMD_CHARACTER);
  EXPECT_EQ(key, 'z');
}

using FindTest = FilesTest;

TEST_F(FindTest, FoundMovesTheCursorOntoTheOccurrence) {
  MessageLines text;
  for (int i = 1; i <= 60; ++i) text.emplace_back("line " + std::to_string(i), hard);
  text.emplace_back("the needle", hard);
  setMessage(text);
  searchState.searchText = "NEEDLE";
  findCommand();
  EXPECT_EQ(editor.currentLine, 61);
  EXPECT_EQ(editor.currentColumn, 5);
  EXPECT_LE(editor.topLine, 61);
  EXPECT_GT(editor.topLine + editor.textRows, 61);
  EXPECT_EQ(screen.cursorCol, 5);
  EXPECT_EQ(screen.cursorRow, 61 - editor.topLine + 3);
}

// An empty text is refused before the message is searched, so it cannot match at the cursor.
TEST_F(FindTest, EmptySearchTextIsNotFound) {
  setMessage({{"text", hard}});
  keys("\x18");  // ^X, passed on as the next command
  findCommand();
  EXPECT_NE(rowAtLastKey(2).find(SEARCH_NOT_FOUND), std::string::npos);
  EXPECT_EQ(editor.currentLine, 1);
  EXPECT_EQ(peekPendingCommand(), CMD_DOWN);
}

}  // namespace

/*
 * Puts key bytes on the link as a caller would, runs passes of the editor loop until they are
 * read, then compares the stored lines, their ends and the cursor. The keys() helper adds ^L,
 * which ends the last pass without a change, so edits are in the store by the time a check reads
 * it. Text, cursor and deleted lines carry over from one keys() call to the next, so later steps
 * in a test build on earlier ones.
 */
#include "editor/loop/editor_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/loop/editor_loop_test_support.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/tools/files_test_support.h"
#include "platform/heap.h"

namespace {

// Twenty times "word " plus "end" makes 103 characters, more than one line holds. The blank at the
// wrap is dropped from the store, hence the " " put back in the comparison.
TEST_F(EditorLoopTest, TypedParagraphWrapsAndEnterEndsIt) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "word ";
  keys(text + "end\r");
  EXPECT_EQ(lineCount(messageStore), 2);
  EXPECT_EQ(kindOf(1), soft);
  EXPECT_LE(line(1).size(), 76u);
  EXPECT_EQ(line(1) + " " + line(2), text + "end");
  EXPECT_EQ(editor.currentLine, 3);
  EXPECT_EQ(editor.currentColumn, 1);
}

// With lines at 0 the store stays empty; the cursor may still stand far below the text. The last
// two fields are the expected position.
struct MoveCase {
  const char* name;
  int lines;
  std::int32_t startLine, startTop;
  std::string keys;
  std::int32_t line, top;
};

class MoveTest : public EditorLoopTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovesTheCursor) {
  const MoveCase& c = GetParam();
  std::vector<std::string> lines;
  for (int i = 1; i <= c.lines; ++i) lines.push_back("line " + std::to_string(i));
  load(lines);
  editor.currentLine = c.startLine;
  editor.topLine = c.startTop;
  keys(c.keys);
  EXPECT_EQ(editor.currentLine, c.line);
  EXPECT_EQ(editor.topLine, c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, MoveTest,
    ::testing::Values(
        MoveCase{"UpOnLineOneStays", 5, 1, 1, "\x05", 1, 1},
        MoveCase{"DownOnTheLastLineStays", 0, MAX_LINES, MAX_LINES - 20, "\x18", MAX_LINES, MAX_LINES - 20},
        MoveCase{"PageDownFromLineOne", 50, 1, 1, "\x03", 21, 21},
        MoveCase{"PageUp", 50, 30, 25, "\x12", 10, 5},
        MoveCase{"BelowTheLastRowScrollsHalfAScreen", 50, 21, 1, "\x18", 22, 11},
        MoveCase{"AboveTheTopScrollsHalfAScreen", 50, 11, 11, "\x1b[A", 10, 1},
        MoveCase{"ScreenTop", 50, 30, 25, "\x11" "E", 25, 25},
        MoveCase{"ScreenBottom", 50, 30, 25, "\x11" "X", 45, 25},
        MoveCase{"TextStart", 50, 30, 25, "\x11" "R", 1, 1}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// CMD_TEXT_END sets the line and queues CMD_END, which a following pass turns into the column: 13
// characters give column 14. An empty store counts 0 lines, so the line is held at 1.
TEST_F(EditorLoopTest, TextEndGoesAfterTheLastCharacter) {
  keys("\x11" "C");
  EXPECT_EQ(editor.currentLine, 1);
  std::vector<std::string> lines(40, "x");
  lines[39] = "the last line";
  load(lines);
  keys("\x11" "C");
  EXPECT_EQ(editor.currentLine, 40);
  EXPECT_EQ(editor.currentColumn, 14);
}

TEST_F(EditorLoopTest, APrefilledMessageIsAnsweredOnANewLineAfterIt) {
  startAfterText();
  EXPECT_EQ(editor.currentLine, 1) << "an empty message starts at its top";

  load({" > First line of the test.", " > Caf\x82 cr\x8Ame"});
  startAfterText();
  EXPECT_EQ(editor.currentLine, 3);
  EXPECT_EQ(editor.currentColumn, 1);
  // Leaving the line unchanged makes storeEdited return before it stores anything, so no empty
  // third line appears.
  keys("\x05\x18");  // up and back: the new line is only visited
  EXPECT_EQ(lineCount(messageStore), 2) << "the empty line is none of the message";
  keys("Reply after the quotes.");
  EXPECT_EQ(line(1), " > First line of the test.");
  EXPECT_EQ(line(2), " > Caf\x82 cr\x8Ame");
  EXPECT_EQ(line(3), "Reply after the quotes.");
}

TEST_F(EditorLoopTest, ALongPrefilledMessageShowsTheNewLine) {
  load(std::vector<std::string>(30, " > quoted"));
  startAfterText();
  EXPECT_EQ(editor.currentLine, 31);
  EXPECT_LE(editor.topLine, 31);
  EXPECT_GT(editor.topLine + editor.textRows, 31);
}

TEST_F(EditorLoopTest, EnterInOverwriteModeOnlyMovesDown) {
  load({"hello world"});
  editor.currentColumn = 6;
  keys("\x16\r");
  EXPECT_FALSE(editor.insertMode);
  EXPECT_EQ(line(1), "hello world");
  EXPECT_EQ(lineCount(messageStore), 1);
  EXPECT_EQ(editor.currentLine, 2);
  EXPECT_EQ(editor.currentColumn, 1);
}

TEST_F(EditorLoopTest, EnterInInsertModeSplitsTheLine) {
  load({"hello world"});
  // A soft end tells the halves apart: the split gives the upper one a hard end and hands the old
  // end to the lower one.
  setLineEnd(1, soft);
  editor.currentColumn = 7;
  keys("\r");
  EXPECT_EQ(line(1), "hello ");
  EXPECT_EQ(kindOf(1), hard);
  EXPECT_EQ(line(2), "world");
  EXPECT_EQ(kindOf(2), soft);
  EXPECT_EQ(editor.currentLine, 2);
}

TEST_F(EditorLoopTest, BackspaceAtTheStartJoinsWithTheLineAbove) {
  load({"abc", "def"});
  keys("\x18\x08");  // down to line 2, Backspace at its column 1
  EXPECT_EQ(lineCount(messageStore), 1);
  EXPECT_EQ(line(1), "abcdef");
  EXPECT_EQ(editor.currentLine, 1);
  // The column is taken from the upper line's length before the join: 3 + 1 = 4.
  EXPECT_EQ(editor.currentColumn, 4);
  keys("\x11S\x08");
  EXPECT_EQ(line(1), "abcdef");
  EXPECT_EQ(editor.currentLine, 1);
}

// The line cut last comes back first. Copying also adds to the deleted lines, so the final
// undelete brings "two" again rather than "one".
TEST_F(EditorLoopTest, DeletedLinesComeBackWithUndelete) {
  load({"one", "two", "three"});
  keys("\x19\x19");
  EXPECT_EQ(line(1), "three");
  keys("\x15");
  EXPECT_EQ(line(1), "two");
  EXPECT_EQ(line(2), "three");
  keys("\x17");  // copy: the line stays and the cursor goes down
  EXPECT_EQ(editor.currentLine, 2);
  keys("\x15");
  EXPECT_EQ(line(2), "two");
  EXPECT_EQ(lineCount(messageStore), 3);
}

// The text comes from savedLineText, which editorPass fills before the line editor starts.
TEST_F(EditorLoopTest, RestoreLineUndoesTheChangesOnTheLine) {
  load({"keep this"});
  keys("\x11Y" "gone" "\x0a");
  EXPECT_EQ(line(1), "keep this");
}

TEST_F(EditorLoopTest, AbortAnsweredNoLeavesEverythingAsItWas) {
  load({"some text"});
  editor.currentColumn = 5;
  keys("\x1b\x1bxqn");
  EXPECT_EQ(line(1), "some text");
  EXPECT_EQ(editor.currentColumn, 5);
  EXPECT_EQ(editor.currentLine, 1);
}

TEST_F(EditorLoopTest, ClearTextAsksAndStartsAnEmptyMessage) {
  load({"some text", "more"});
  editor.currentLine = 2;
  keys("\x0bNn");
  EXPECT_EQ(lineCount(messageStore), 2);
  keys("\x0bNY");
  EXPECT_EQ(lineCount(messageStore), 0);
  EXPECT_EQ(editor.currentLine, 1);
}

TEST_F(EditorLoopTest, LeavingTheRowsAboveTheQuoteWindowClosesIt) {
  quote.quoteWindowShown = true;
  quote.quoteSeparatorRow = 18;
  editor.textRows = 15;
  load(std::vector<std::string>(30, "text"));
  editor.currentLine = 15;
  keys("\x18");
  EXPECT_FALSE(quote.quoteWindowShown);
  EXPECT_EQ(editor.textRows, 21);
  EXPECT_EQ(editor.currentLine, 16);
}

TEST_F(EditorLoopTest, LowMemoryShowsTheWarningAndEditingGoesOn) {
  load({"text"});
  // Large blocks first, then small ones, bring the largest free piece just below the reserve: low
  // enough for the warning, yet with room to store "xtext".
  std::vector<void*> taken;
  while (heapLargestFree() > 4096 + 400) taken.push_back(heapAlloc(4096));
  while (heapLargestFree() >= static_cast<std::size_t>(NO_MEMORY_RESERVE)) taken.push_back(heapAlloc(64));
  // The warning comes up once the navigator has passed the 'x' on; polls without a
  // key then let the refresh send it before the next key.
  link.type("x");
  for (int i = 0; i < 40; ++i) link.type("");
  link.type(std::string(1, END_PASS));
  editorPass();
  // What the caller was shown while editing (the pass's final repaint has since put the
  // help reminder back into the picture).
  std::string shown(reinterpret_cast<const char*>(screen.sentScreen[1]), SCREEN_COLS);
  EXPECT_NE(shown.find("No memory to edit. Please save and exit."), std::string::npos);
  EXPECT_EQ(line(1), "xtext");
}

TEST_F(EditorLoopTest, ALineLongerThanTheWidthIsEditedAndWrapsOnceItGrows) {
  // A quoted line keeps its own length, which may be more than a message line holds.
  const std::string quoted = std::string(50, 'q') + " " + std::string(49, 'r');
  load({quoted});
  // The cursor goes 1, 2, 3, 2 and a q is deleted there, leaving 99 characters on one line.
  // Deleting does not wrap; the "!" typed next does, through reflowFrom, at the blank.
  keys("\x04\x04\x13\x16\x16\x07");  // right, right, left, insert twice, delete a character
  EXPECT_EQ(line(1), quoted.substr(1));
  EXPECT_EQ(editor.currentColumn, 2);
  keys("!");
  EXPECT_EQ(line(1), "q!" + std::string(48, 'q'));
  EXPECT_EQ(kindOf(1), soft);
  EXPECT_EQ(line(2), std::string(49, 'r'));
}

// The line is 200 characters long, which the String255 holding the saved text can take whole.
TEST_F(EditorLoopTest, RestoringALongQuotedLineBringsAllOfItBack) {
  const std::string quoted = std::string(100, 'q') + " " + std::string(99, 'r');
  load({quoted});
  keys("\x07\x0a");  // delete a character, then put the line back
  EXPECT_EQ(line(1), quoted);
}

TEST_F(EditorLoopTest, TheTimeMarkerTogglesSoftEnds) {
  keys("\x11M");
  EXPECT_TRUE(editor.showSoftEnds);
}

using FindFromTheLoopTest = FilesTest;

TEST_F(FindFromTheLoopTest, KeyThatDismissesTheMessageIsNeverLost) {
  newMessage();
  // A find that fails, a second one typed over its message, then a letter over that.
  keys("\x11" "Fcat\r" "\x11" "F\r" "x\x0c");
  while (!allKeysRead()) editorPass();
  // A find counts as carried out, so editorPass does not drop the command queued by the key that
  // dismissed its message; otherwise the x would be missing here.
  EXPECT_EQ(message(), (MessageLines{{"x", hard}}));
}

}  // namespace

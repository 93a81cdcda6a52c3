/*
 * Tests line editing at two levels: a table applies single commands directly to a text and column,
 * and scripted sessions run the whole editor loop. The sessions need no keyboard because the paint
 * callback, which the loop calls just before it reads a command, pushes the next one into the
 * pending slot. Editor state, key input, configuration and script are globals, so they are reset
 * around the tests that change them.
 */
#include "editor/editing/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/message/editor_state.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/session_state.h"

namespace {

struct LineCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  std::string before;
  std::int32_t column;
  bool insert;
  bool highChars;
  EditCommand command;
  // Only CMD_CHARACTER looks at this byte; for the other commands it is merely passed along.
  std::uint8_t key;
  std::string after;
  std::int32_t columnAfter;
  // True when the command is left to the caller, as Backspace in column 1 is, because it needs the
  // line above.
  bool ends;
};

class LineCommandTest : public ::testing::TestWithParam<LineCase> {
 protected:
  void SetUp() override {
    editor = EditorState{};
    keyInput = KeyInputState{};
  }
  // The configuration is global, so a case that turns highChars on would otherwise leak into later
  // tests.
  void TearDown() override { config = ConfigRecord{}; }
};

TEST_P(LineCommandTest, Applies) {
  const LineCase& c = GetParam();
  editor.insertMode = c.insert;
  config.highChars = c.highChars;
  String255 text(c.before);
  std::int32_t column = c.column;
  bool ends = applyLineCommand(text, column, LINE_WIDTH, c.command, c.key);
  EXPECT_EQ(text.str(), c.after);
  EXPECT_EQ(column, c.columnAfter);
  EXPECT_EQ(ends, c.ends);
}

const std::string kAbc = "abc";

// Columns are 1-based. Tab from 8 gives (7 | 7) + 2 = 9, and from 9 gives (8 | 7) + 2 = 17.
// Centring trims to 3 characters and right-aligns them to (76 + 3) / 2 = 39, hence 36 blanks; the
// column stays where it was. Deleting at the comma of "a, b" takes the comma and the blank after
// it, leaving "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, LineCommandTest,
    ::testing::Values(
        LineCase{"TypeBeyondEndFillsBlanks", "hello", 20, true, false, CMD_CHARACTER, 'x',
                 "hello" + std::string(14, ' ') + "x", 21, false},
        LineCase{"InsertMidLine", "helo", 4, true, false, CMD_CHARACTER, 'l', "hello", 5, false},
        LineCase{"OverwriteMidLine", "hallo", 2, false, false, CMD_CHARACTER, 'e', "hello", 3, false},
        LineCase{"OverwriteAtEndAppends", "hell", 5, false, false, CMD_CHARACTER, 'o', "hello", 6, false},
        LineCase{"HighCharIgnored", "ab", 3, true, false, CMD_CHARACTER, 0xE9, "ab", 3, false},
        LineCase{"HighCharTyped", "ab", 3, true, true, CMD_CHARACTER, 0xE9, "ab\xE9", 4, false},
        LineCase{"TabFrom1", "", 1, true, false, CMD_TAB, 9, "", 9, false},
        LineCase{"TabFrom8", "", 8, true, false, CMD_TAB, 9, "", 9, false},
        LineCase{"TabFrom9", "", 9, true, false, CMD_TAB, 9, "", 17, false},
        LineCase{"BackspaceMid", "abxc", 4, true, false, CMD_BACKSPACE, 8, "abc", 3, false},
        LineCase{"BackspaceAtStartEnds", "abc", 1, true, false, CMD_BACKSPACE, 8, "abc", 1, true},
        LineCase{"DeleteChar", "abxc", 3, true, false, CMD_DELETE_CHAR, 7, "abc", 3, false},
        LineCase{"DeleteCharPastEnd", "abc", 9, true, false, CMD_DELETE_CHAR, 7, "abc", 9, false},
        LineCase{"DeleteToEnd", "abc def", 4, true, false, CMD_DELETE_TO_EOL, 17, "abc", 4, false},
        LineCase{"DeleteWordComma", "a, b", 2, true, false, CMD_DELETE_WORD, 20, "ab", 2, false},
        LineCase{"DeleteWordWithBlanks", "one   two", 1, true, false, CMD_DELETE_WORD, 20, "two", 1, false},
        LineCase{"DeleteLastWordTrims", "one two", 5, true, false, CMD_DELETE_WORD, 20, "one", 5, false},
        LineCase{"DeleteWordAtEndEnds", "abc", 4, true, false, CMD_DELETE_WORD, 20, "abc", 4, true},
        LineCase{"WordRight", "one, two", 1, true, false, CMD_WORD_RIGHT, 6, "one, two", 6, false},
        LineCase{"WordRightToEnd", "one", 2, true, false, CMD_WORD_RIGHT, 6, "one", 4, false},
        LineCase{"WordLeft", "one, two", 6, true, false, CMD_WORD_LEFT, 1, "one, two", 1, false},
        LineCase{"WordLeftFromEnd", "one two", 8, true, false, CMD_WORD_LEFT, 1, "one two", 5, false},
        LineCase{"End", "abc", 1, true, false, CMD_END, 0, "abc", 4, false},
        LineCase{"Home", "abc", 3, true, false, CMD_LINE_START, 17, "abc", 1, false},
        LineCase{"Centre", "  abc ", 3, true, false, CMD_CENTER_LINE, 11, std::string(36, ' ') + "abc", 3, false},
        LineCase{"AlignRight", "abc", 1, true, false, CMD_ALIGN_RIGHT, 11, std::string(73, ' ') + "abc", 1, false},
        LineCase{"OtherEnds", "abc", 2, true, false, CMD_ENTER, 13, "abc", 2, true}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(LineCommand, CentringQueuesTheMoveDown) {
  keyInput = KeyInputState{};
  String255 text("abc");
  std::int32_t column = 1;
  applyLineCommand(text, column, LINE_WIDTH, CMD_CENTER_LINE, 11);
  EXPECT_EQ(text.length(), 39u);
  std::uint8_t key = 0;
  EXPECT_EQ(readCommand(key), CMD_DOWN);
  // The queued move carries its own key byte, not the 11 that came with the centring command.
  EXPECT_EQ(key, 24);
}

// A paint operation that records what it shows and plays the next scripted command, so
// the editor runs without a keyboard.
struct Script {
  std::vector<std::pair<EditCommand, std::uint8_t>> commands;
  // Index of the next command to play; it moves on by one with each paint until the script runs
  // out.
  std::size_t next = 0;
  // One entry for each pass of the editor loop, taken after trailing blanks were trimmed.
  std::vector<std::string> painted;
};
// Global because PaintLine is a plain function pointer, so the callback cannot carry state of its
// own.
Script script;

void scriptedPaint(const String255& text, int, int, int, std::int32_t) {
  script.painted.push_back(text.str());
  // With an empty script nothing is pushed, so a command queued before the editor was entered
  // stays in the slot. A script that is used must finish with a command that ends editing.
  if (script.next < script.commands.size()) {
    auto [command, key] = script.commands[script.next++];
    pushBackCommand(command, key);
  }
}

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor = EditorState{};
    keyInput = KeyInputState{};
    script = Script{};
  }
};

TEST_F(LineEditorTest, EnteredWithForeignCommandReturnsFalseAndKeepsIt) {
  pushBackCommand(CMD_UP, 5);
  String255 text("abc");
  std::int32_t column = 2;
  // The waiting command ends the very first pass, before the editor has handled anything itself,
  // which is the one case that returns false.
  EXPECT_FALSE(lineEditor(text, column, 1, 3, LINE_WIDTH, scriptedPaint));
  EXPECT_EQ(peekPendingCommand(), CMD_UP);
}

TEST_F(LineEditorTest, TheSeventySeventhCharacterReturnsWithItWaiting) {
  pushBackCommand(CMD_CHARACTER, 'z');
  String255 text(std::string(76, 'a'));
  std::int32_t column = 77;
  // Column 77 is width + 1, so the clamp leaves it alone. The character is inserted, the text
  // grows from 76 to 77, and the loop stops for word wrap. The result is true because the command
  // was applied here, yet it is also pushed back.
  EXPECT_TRUE(lineEditor(text, column, 1, 3, LINE_WIDTH, scriptedPaint));
  EXPECT_EQ(text.length(), 77u);
  EXPECT_EQ(column, 78);
  std::uint8_t key = 0;
  EXPECT_EQ(readCommand(key), CMD_CHARACTER);
  EXPECT_EQ(key, 'z');
}

TEST_F(LineEditorTest, TrailingBlanksGoAtTheNextRepaintAndColumnIsClamped) {
  // The first blank goes in at 75 and the second at 76, each after the gap from "hi" is padded
  // again. Right then moves 77 to 78, and the next pass clamps it back before Up ends the session.
  script.commands = {{CMD_CHARACTER, ' '}, {CMD_CHARACTER, ' '}, {CMD_RIGHT, 0x1B}, {CMD_UP, 5}};
  String255 text("hi");
  std::int32_t column = 75;
  EXPECT_TRUE(lineEditor(text, column, 1, 3, LINE_WIDTH, scriptedPaint));
  ASSERT_EQ(script.painted.size(), 4u);
  EXPECT_EQ(script.painted[1], "hi");  // the typed blanks are trimmed before painting
  EXPECT_EQ(column, 77);                 // right from 77 is held at width + 1
  EXPECT_EQ(peekPendingCommand(), CMD_UP);
}

TEST_F(LineEditorTest, BackspaceAtColumnOneHandsTheCommandBack) {
  script.commands = {{CMD_BACKSPACE, 8}};
  String255 text("abc");
  std::int32_t column = 1;
  // True although the first command ends editing: the script pushes it during the paint, after the
  // editor has noted that nothing was waiting on entry.
  EXPECT_TRUE(lineEditor(text, column, 1, 3, LINE_WIDTH, scriptedPaint));
  EXPECT_EQ(peekPendingCommand(), CMD_BACKSPACE);
  EXPECT_EQ(text.str(), "abc");
}

TEST_F(LineEditorTest, ToggleInsertSwitchesToOverwrite) {
  // Relies on a fresh EditorState starting in insert mode. After the toggle, X replaces the a;
  // inserting it would give "Xabc".
  script.commands = {{CMD_TOGGLE_INSERT, 0x16}, {CMD_CHARACTER, 'X'}, {CMD_ENTER, 13}};
  String255 text("abc");
  std::int32_t column = 1;
  lineEditor(text, column, 1, 3, LINE_WIDTH, scriptedPaint);
  EXPECT_FALSE(editor.insertMode);
  EXPECT_EQ(text.str(), "Xbc");
}

}  // namespace

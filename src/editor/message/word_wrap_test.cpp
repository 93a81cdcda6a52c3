/*
 * Checks wrapping, splitting, joining and restoring on a real message store. A test loads lines
 * with their ends, changes one the way typing would, calls the operation, and compares the stored
 * lines and often the cursor. Texts are built to pass the 76-character line by a known amount, so
 * the place of the break can be worked out by hand. Where the exact breaks do not matter, the
 * message's characters without blanks are compared before and after, to show that nothing was
 * lost.
 */
#include "editor/message/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/message/line_store.h"
#include "platform/heap.h"

namespace {

struct Line {
  std::string text;
  LineEnd kind;
  bool operator==(const Line& o) const { return text == o.text && kind == o.kind; }
};

// Lets gtest show a line as its quoted text and its end when a comparison fails. It must stay in
// the same namespace as Line to be found.
std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << '"' << l.text << '"' << (l.kind == soft ? " soft" : l.kind == forced ? " forced" : " hard");
}

class WrapTest : public ::testing::Test {
 protected:
  // The heap comes first because the stores take their line blocks from it. The editor state is
  // global, so it is reset here to keep one test's cursor and saved line out of the next.
  void SetUp() override {
    heapInit(HEAP_DEFAULT_SIZE);
    initLineStores();
    editor = EditorState{};
  }

  // Fills lines from 1 upwards in the order given. A failed ASSERT_TRUE leaves only this helper;
  // the calling test goes on.
  static void load(const std::vector<Line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_TRUE(storeLine(String255(lines[i].text), static_cast<std::int32_t>(i + 1), lines[i].kind));
    }
  }
  static std::vector<Line> message() {
    std::vector<Line> out;
    for (std::int32_t i = 1; i <= lineCount(messageStore); ++i) {
      String255 text;
      LineEnd kind;
      fetchLine(i, text, kind);
      out.push_back({text.str(), kind});
    }
    return out;
  }
  // The message's words in order, whatever the line breaks.
  static std::string words() {
    // Blanks are left out, so a word broken over two lines reads the same as a whole one. A blank
    // lost or added by the wrap does not show here; tests that care compare the lines themselves.
    std::string all;
    for (const Line& l : message()) {
      for (char c : l.text) {
        if (c != ' ') all += c;
      }
    }
    return all;
  }
};

// n characters of filler words: "aaaa bbbb ..." with the last word cut to fit.
std::string filler(std::size_t n, char first = 'a') {
  std::string s;
  char c = first;
  while (s.size() < n) {
    if (!s.empty()) s += ' ';
    s += std::string(4, c);
    c = c == 'z' ? 'a' : static_cast<char>(c + 1);
  }
  s.resize(n);
  // A cut just after a word would leave a blank at the end, which the wrap could trim and so
  // change the length. The 'q' avoids that: filler(70) ends in "nnnnq".
  if (s.back() == ' ') s.back() = 'q';
  return s;
}

TEST_F(WrapTest, SeventySeventhCharacterCarriesTheLastWordToANewLine) {
  std::string first = filler(70);
  load({{first + " wordy", hard}, {"next paragraph", hard}});
  // The caller typed the 77th character at the end of the line.
  String255 line(first + " wordyz");
  ASSERT_EQ(line.length(), 77u);
  storeLine(line, 1, hard);
  editor.currentLine = 1;
  editor.currentColumn = 78;
  reflowFrom(editor.currentColumn, editor.currentLine, String255());
  EXPECT_EQ(message(), (std::vector<Line>{{first, soft}, {"wordyz", hard}, {"next paragraph", hard}}));
  EXPECT_EQ(editor.currentLine, 2);
  EXPECT_EQ(editor.currentColumn, 7);
}

TEST_F(WrapTest, TypingInAParagraphPushesWordsDownToTheLineWithRoom) {
  std::string l1 = filler(75, 'a'), l2 = filler(75, 'h'), l3 = filler(75, 'p');
  load({{l1, soft}, {l2, soft}, {l3, hard}});
  std::string before = words();
  String255 typed("xy" + l1);  // two characters typed at column 1
  storeLine(typed, 1, soft);
  std::int32_t column = 3, line = 1;
  reflowFrom(column, line, String255());
  std::vector<Line> m = message();
  ASSERT_EQ(m.size(), 4u);
  for (std::size_t i = 0; i < m.size(); ++i) {
    EXPECT_LE(m[i].text.size(), 76u) << i;
    EXPECT_EQ(m[i].kind, i + 1 < m.size() ? soft : hard) << i;
  }
  EXPECT_EQ(words(), "xy" + before);
  // The cursor's column 3 lies before the break at column 72, so it stays where it was typed.
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 3);
}

TEST_F(WrapTest, ShortCarryStopsAtTheFirstLineWithRoom) {
  load({{filler(76), soft}, {"short", soft}, {"untouched", hard}});
  String255 typed(filler(76) + "!");
  storeLine(typed, 1, soft);
  std::int32_t column = 78, line = 1;
  reflowFrom(column, line, String255());
  std::vector<Line> m = message();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[2], (Line{"untouched", hard}));
  EXPECT_EQ(m[1].kind, soft);
  EXPECT_EQ(line, 2);
}

// With no blank to break at, the line is cut after 76 characters and ends forced, which marks the
// next line as the rest of the same word. The cursor goes from 78 to 78 - 76 = 2.
TEST_F(WrapTest, AWordLongerThanTheLineIsBrokenAfterColumn76) {
  String255 typed(std::string(77, 'x'));
  storeLine(typed, 1, hard);
  std::int32_t column = 78, line = 1;
  reflowFrom(column, line, String255());
  EXPECT_EQ(message(), (std::vector<Line>{{std::string(76, 'x'), forced}, {"x", hard}}));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 2);
}

// Where the wrap breaks a line tells the line end: at a blank it is soft, inside a word
// forced, and what it carries joins the next line with a blank only after a soft end.
TEST_F(WrapTest, TheLineEndSaysWhetherAWordWasBroken) {
  // 76 letters without a blank fill a line exactly, so one more character forces a decision on
  // where to break.
  const std::string l76(76, 'L');
  struct Case {
    const char* name;
    std::vector<Line> before;
    std::string typed;  // line 1 as the line editor left it, the cursor after it
    std::vector<Line> after;
  } cases[] = {
      {"a letter typed after a broken word goes on with the word",
       {{l76, forced}, {"rest", hard}}, l76 + "x", {{l76, forced}, {"xrest", hard}}},
      {"a blank typed after a broken word makes it a word end",
       {{l76, forced}, {"rest", hard}}, l76 + " ", {{l76, soft}, {"rest", hard}}},
      {"a word wrapping out of a soft line keeps its blank before the next line",
       {{std::string(74, 'a'), soft}, {"next", hard}}, std::string(77, 'a'), {{std::string(76, 'a'), forced}, {"a next", hard}}},
      {"a line whose only blank is its first breaks inside the word",
       {{"", hard}}, " " + std::string(100, 'u'), {{" " + std::string(75, 'u'), forced}, {std::string(25, 'u'), hard}}},
  };
  for (const Case& c : cases) {
    // gtest calls SetUp once for the whole test, so it is called again here to give the case an
    // empty message.
    SetUp();
    load(c.before);
    // The typed text is stored with the end the line had before; reflowFrom looks at that old end
    // to decide whether the carried text needs a blank before the next line.
    storeLine(String255(c.typed), 1, c.before[0].kind);
    std::int32_t column = static_cast<std::int32_t>(c.typed.size()) + 1, line = 1;
    reflowFrom(column, line, String255());
    EXPECT_EQ(message(), c.after) << c.name;
    EXPECT_EQ(line, 2) << c.name;
  }
}

TEST_F(WrapTest, LongCarryIntoFullLinesLosesNoText) {
  // Joining "a b" with a full line gives a carry longer than a line; the full lines
  // below must take it without dropping characters.
  load({{"a b", hard}, {std::string(76, 'c'), soft}, {std::string(76, 'd'), soft}, {std::string(76, 'e'), hard}});
  std::string before = words();
  editor.currentLine = 1;
  editor.currentColumn = 4;
  joinLines(1);
  EXPECT_EQ(words(), before);
  for (const Line& l : message()) EXPECT_LE(l.text.size(), 76u);
  EXPECT_EQ(message().back().kind, hard);
}

TEST_F(WrapTest, JoiningOntoALongQuotedLineLosesNoText) {
  // A quoted line keeps its own length; what is joined to it must not push the two
  // past what one string holds and drop the rest.
  const std::string quoted = filler(250);
  load({{quoted, hard}, {filler(70, 'k'), hard}, {"after", hard}});
  const std::string before = words();
  editor.currentLine = 1;
  // Just past the 250 characters, so the 70 of the next line are appended and make 320, more than
  // the 255 of one string.
  editor.currentColumn = 251;
  joinLines(1);
  EXPECT_EQ(words(), before);
  const std::vector<Line> got = message();
  for (const Line& l : got) EXPECT_LE(l.text.size(), 76u);
  // The joined line ends its paragraph, so the overflow goes to new lines and the paragraph after
  // it is not drawn in.
  EXPECT_EQ(got.back(), (Line{"after", hard}));
}

TEST_F(WrapTest, SplitAtColumnOneOpensAnEmptyLineAbove) {
  load({{"text", soft}, {"more", hard}});
  String255 text("text");
  ASSERT_TRUE(splitLine(text, soft, 1, 1));
  EXPECT_EQ(text.str(), "");
  EXPECT_EQ(message(), (std::vector<Line>{{"", hard}, {"text", soft}, {"more", hard}}));
}

// Column 7 cuts before the "w", so the blank stays with the first part. The hard end there makes
// the break a real one, which a later wrap will not close again.
TEST_F(WrapTest, SplitMidLineEndsTheFirstPartHard) {
  load({{"hello world", soft}, {"more", hard}});
  String255 text("hello world");
  ASSERT_TRUE(splitLine(text, soft, 7, 1));
  EXPECT_EQ(text.str(), "hello ");
  EXPECT_EQ(message(), (std::vector<Line>{{"hello ", hard}, {"world", soft}, {"more", hard}}));
}

struct JoinCase {
  // The cursor column at which the next line is inserted; it may lie beyond the end of the text.
  std::int32_t column;
  std::string joined;
};

class JoinTest : public WrapTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinTest, InsertsTheNextLineAtTheCursor) {
  load({{"abc", hard}, {"def", hard}, {"tail", hard}});
  editor.currentLine = 1;
  editor.currentColumn = GetParam().column;
  joinLines(1);
  EXPECT_EQ(message(), (std::vector<Line>{{GetParam().joined, hard}, {"tail", hard}}));
  EXPECT_EQ(editor.currentColumn, GetParam().column);
}

// Column 10 is past the end of "abc", so the line is first filled up to 9 characters with six
// blanks and "def" starts under the cursor.
INSTANTIATE_TEST_SUITE_P(Columns, JoinTest,
                         ::testing::Values(JoinCase{4, "abcdef"}, JoinCase{10, "abc      def"}));

TEST_F(WrapTest, JoinThatDoesNotFitWrapsAtABlankAndKeepsTheCursor) {
  std::string first = filler(70);
  load({{first, hard}, {"hello world", hard}});
  editor.currentLine = 1;
  editor.currentColumn = 71;
  joinLines(1);
  EXPECT_EQ(message(), (std::vector<Line>{{first + "hello", soft}, {"world", hard}}));
  EXPECT_EQ(editor.currentLine, 1);
  EXPECT_EQ(editor.currentColumn, 71);
}

// The empty line was hard, but the result must take the soft end of "first line of"; a hard one
// would cut the paragraph in two.
TEST_F(WrapTest, JoinOntoAnEmptyLineKeepsTheParagraphTogether) {
  load({{"", hard}, {"first line of", soft}, {"a paragraph", hard}});
  editor.currentLine = 1;
  editor.currentColumn = 1;
  joinLines(1);
  EXPECT_EQ(message(), (std::vector<Line>{{"first line of", soft}, {"a paragraph", hard}}));
}

// "one" ended hard, yet the joined line ends soft, because what follows it now is what followed
// "two".
TEST_F(WrapTest, JoinTakesOverTheEndOfTheAbsorbedLine) {
  load({{"one", hard}, {"two", soft}, {"three", hard}});
  editor.currentLine = 1;
  editor.currentColumn = 4;
  joinLines(1);
  EXPECT_EQ(message(), (std::vector<Line>{{"onetwo", soft}, {"three", hard}}));
}

// Both the text and the end differ from the saved ones, so putting back just one of them would
// fail here.
TEST_F(WrapTest, RestoreBringsBackTheLineAsTheCursorFoundIt) {
  load({{"original text", soft}});
  editor.currentLine = 1;
  editor.savedLineText = "original text";
  editor.savedLineKind = soft;
  editor.savedLineNumber = 1;
  storeLine(String255("changed"), 1, hard);
  restoreLine();
  EXPECT_EQ(message(), (std::vector<Line>{{"original text", soft}}));
}

TEST_F(WrapTest, AHardLineThatCannotGetANewLineKeepsItsWords) {
  // Forty lines fill the first block; with the heap nearly exhausted no second block
  // can be had for the overflow of line 40.
  for (int i = 1; i <= 40; ++i) ASSERT_TRUE(storeLine(String255("line"), i, hard));
  String255 typed(filler(70) + " wordyz");
  ASSERT_TRUE(storeLine(typed, 40, hard));
  std::vector<void*> taken;
  while (heapLargestFree() > 4096 + 400) taken.push_back(heapAlloc(4096));
  while (heapLargestFree() > 200) taken.push_back(heapAlloc(96));
  // The heap has to end up within these two bounds for the test to mean anything, so they are
  // checked before the wrap is called.
  ASSERT_LT(heapLargestFree(), 336u);
  ASSERT_GE(heapLargestFree(), 96u);
  std::int32_t column = 78, line = 40;
  reflowFrom(column, line, String255());
  EXPECT_EQ(lineCount(messageStore), 40);
  String255 text;
  LineEnd kind;
  fetchLine(40, text, kind);
  EXPECT_EQ(text.str(), typed.str());
  EXPECT_EQ(kind, hard);
}

}  // namespace

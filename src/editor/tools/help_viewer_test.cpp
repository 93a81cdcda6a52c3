/*
 * Tests the help viewer in layers: reading the header, shaping one line, drawing the empty box,
 * then paging through whole files. The paging tests write a help file into the scratch directory,
 * type the keys ahead, call showHelp and compare the pictures recorded in caller.screenAtKey, one
 * for each key byte read. The last test holds the shipped help file against its own header.
 */
#include "editor/tools/help_viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/tools/tools_test_support.h"
#include "platform/dos_file.h"

namespace {

using namespace std::string_literals;

// The three numbers count only when ok is true; in the failing rows they are filler.
struct HeaderCase {
  const char* line;
  bool ok;
  int width, pageLines, topRow;
};

class HelpHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HelpHeaderTest, ReadsThreeNumbersAndIgnoresTheRest) {
  const HeaderCase& c = GetParam();
  HelpHeader h;
  ASSERT_EQ(parseHelpHeader(c.line, h), c.ok) << c.line;
  if (!c.ok) return;
  EXPECT_EQ(h.helpWidth, c.width);
  EXPECT_EQ(h.helpPageLines, c.pageLines);
  EXPECT_EQ(h.helpTopRow, c.topRow);
}

// The row with -5 shows that the parser takes signs and leaves the fit on the screen to the
// drawing code. "56x" fails because a digit run must end at a blank, a tab or the line end.
INSTANTIATE_TEST_SUITE_P(
    Headers, HelpHeaderTest,
    ::testing::Values(HeaderCase{"70 18 3  width, lines per page, top row", true, 70, 18, 3},
                      HeaderCase{"56 15 4", true, 56, 15, 4},
                      HeaderCase{"  56\t15   4 7 8", true, 56, 15, 4},
                      HeaderCase{"-5 +0 30", true, -5, 0, 30},
                      HeaderCase{"56 15", false, 0, 0, 0},
                      HeaderCase{"", false, 0, 0, 0},
                      HeaderCase{"Help for the editor", false, 0, 0, 0},
                      HeaderCase{"56x 15 4", false, 0, 0, 0},
                      HeaderCase{"99999999999999999999 1 1", false, 0, 0, 0}));

// raw is a std::string because one row holds a zero byte, which would end a C string early; that
// row passes its length, 8, for the same reason.
struct TextCase {
  std::string raw;
  int width;
  std::string shown;
};

class HelpTextLineTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(HelpTextLineTest, CutsExpandsAndBlanksControlBytes) {
  const TextCase& c = GetParam();
  EXPECT_EQ(helpTextLine(String255(c.raw), c.width).str(), c.shown);
}

// In the first row the tab fills columns 1-8, so width 12 leaves room for "abcd" only.
INSTANTIATE_TEST_SUITE_P(
    Lines, HelpTextLineTest,
    ::testing::Values(TextCase{"\tabcdefghij", 12, "        abcd"},
                      TextCase{"ab\tc", 70, "ab      c"},
                      TextCase{std::string(200, 'x'), 70, std::string(70, 'x')},
                      // the first 80 characters are read, then tabs expand, then the cut
                      TextCase{std::string(79, 'x') + "\tyz", 74, std::string(74, 'x')},
                      TextCase{std::string("a\0b\x1b[2Jc", 8), 70, "a b [2Jc"},
                      TextCase{"anything", 0, ""},
                      TextCase{"anything", -3, ""}));

class HelpFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = ScreenState();
    // Each source has its own mark: a dot is an untouched cell, S belongs to the sent image, which
    // drawing must leave alone, and six different frame bytes make a swapped corner show.
    std::memset(screen.desiredScreen, '.', sizeof screen.desiredScreen);
    std::memset(screen.sentScreen, 'S', sizeof screen.sentScreen);
    std::memcpy(config.frameChars, "ABCD-|", 6);
  }
  static char cell(int col, int row) { return static_cast<char>(screen.desiredScreen[row - 1][col - 1]); }
};

// Left border 76 - 56 = 20, bottom border 4 + 15 + 1 = 20. The title fills columns 28-69 and the
// cursor rests on its last character.
TEST_F(HelpFrameTest, BoxTitleAndCursorFollowTheHeader) {
  drawHelpFrame(56, 15, 4);
  EXPECT_EQ(cell(20, 4), 'A');
  EXPECT_EQ(cell(20, 20), 'B');
  EXPECT_EQ(cell(79, 4), 'C');
  EXPECT_EQ(cell(79, 20), 'D');
  EXPECT_EQ(cell(19, 4), '.');
  EXPECT_EQ(cell(80, 12), '.');
  EXPECT_EQ(cell(20, 21), '.');
  // substr counts from 0, so offset 20 is column 21.
  EXPECT_EQ(screenRow(4).substr(20, 7), "-------");  // columns 21-27
  EXPECT_EQ(screenRow(4).substr(27, 42), " <Space> to Exit, <Enter> for Next screen ");
  EXPECT_EQ(screenRow(4).substr(69, 9), "---------");  // columns 70-78
  EXPECT_EQ(screenRow(20).substr(20, 58), std::string(58, '-'));
  for (int row = 5; row <= 19; ++row) {
    EXPECT_EQ(cell(20, row), '|');
    EXPECT_EQ(screenRow(row).substr(20, 58), std::string(58, ' ')) << row;
    EXPECT_EQ(cell(79, row), '|');
  }
  EXPECT_EQ(screen.cursorCol, 69);
  EXPECT_EQ(screen.cursorRow, 4);
}

// For negative, zero and very large headers alike, the cursor must stay on the screen and
// sentScreen must keep its fill.
TEST_F(HelpFrameTest, HeadersOutsideTheScreenAreClipped) {
  const int headers[][3] = {{100, 30, -5}, {-40, 200, 20}, {74, 21, 3}, {0, 0, 24}, {30000, -30000, 32767}};
  for (auto& h : headers) {
    // Called by hand so that each header starts from a freshly filled screen.
    SetUp();
    drawHelpFrame(h[0], h[1], h[2]);
    for (int row = 1; row <= SCREEN_ROWS; ++row)
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(screen.sentScreen[row - 1]), SCREEN_COLS),
                std::string(SCREEN_COLS, 'S'));
    EXPECT_TRUE(screen.cursorCol >= 1 && screen.cursorCol <= SCREEN_COLS);
    EXPECT_TRUE(screen.cursorRow >= 1 && screen.cursorRow <= SCREEN_ROWS);
  }
  // A box reaching past row 24 is drawn down to the last row and no further.
  SetUp();
  // The bottom border would be on row 3 + 30 + 1 = 34, so row 24 still shows the side border.
  drawHelpFrame(70, 30, 3);
  EXPECT_EQ(cell(6, 3), 'A');
  EXPECT_EQ(cell(6, 24), '|');
}

// Box 10 wide (text from column 68), 3 lines a page, top border on row 2.
constexpr int TEXT_COL = 68;

class HelpPagingTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    std::memcpy(config.frameChars, "ABCD-|", 6);
  }

  // The help text on rows 3-5 of the picture the caller saw at key i.
  std::string page(std::size_t i) const {
    // Trailing blanks are dropped and each row ends in a slash: a page with Q1 on its first row
    // reads "Q1///".
    std::string text;
    for (int row = 3; row <= 5; ++row) {
      std::string r = imageRow(caller.screenAtKey.at(i), row).substr(TEXT_COL - 1, 10);
      while (!r.empty() && r.back() == ' ') r.pop_back();
      text += r + "/";
    }
    return text;
  }

  ScratchDirectory dir;
};

// Topic R fills its three rows exactly, so the !S after it is met at the top of a fresh page. Q
// and q are separate topics.
const char TOPICS[] =
    "10 3 2\r\nA1\r\nA2\r\n!Q\r\nQ1\r\n!R\r\nR1\r\nR2\r\nR3\r\n!S\r\nS1\r\n!q\r\nq1\r\n";

TEST_F(HelpPagingTest, TopicStartsAfterItsMarkerAndEnterRunsOn) {
  dir.write("PENLARK.HLP", TOPICS);
  // x and j leave the page up, each Enter turns it, and the blank leaves: five keys, five
  // pictures.
  caller.type("x\rj\r ");
  showHelp('Q');
  ASSERT_EQ(caller.screenAtKey.size(), 5u);
  EXPECT_EQ(page(0), "Q1///");    // !R ends the page
  EXPECT_EQ(page(1), "Q1///");    // x does nothing
  EXPECT_EQ(page(2), "R1/R2/R3/");
  EXPECT_EQ(page(3), "R1/R2/R3/");  // nor a letter
  EXPECT_EQ(page(4), "S1///");    // the marker after a full page takes no row
  EXPECT_TRUE(caller.keys.empty());
}

TEST_F(HelpPagingTest, FromTheStartToTheLastPageWhereEnterLeaves) {
  dir.write("PENLARK.HLP", TOPICS);
  // Four Enters turn the page; the fifth leaves because the file is at its end.
  caller.type("\r\r\r\r\r");
  showHelp(0);
  ASSERT_EQ(caller.screenAtKey.size(), 5u);
  EXPECT_EQ(page(0), "A1/A2//");
  EXPECT_EQ(page(1), "Q1///");
  EXPECT_EQ(page(2), "R1/R2/R3/");
  EXPECT_EQ(page(3), "S1///");
  EXPECT_EQ(page(4), "q1///");
  // The page is cleared as the reader leaves; the caller repaints from the image.
  EXPECT_EQ(screenRow(3).substr(65, 14), "|            |");
}

TEST_F(HelpPagingTest, EscapeSequenceOrSpaceLeaves) {
  dir.write("PENLARK.HLP", TOPICS);
  // The arrow key is three bytes and records three pictures, so the first picture of the next
  // showHelp has index 3.
  caller.type("\x1b[A");
  showHelp(0);
  EXPECT_EQ(caller.screenAtKey.size(), 3u);
  caller.type(" ");
  showHelp('R');
  EXPECT_EQ(page(3), "R1/R2/R3/");
  EXPECT_TRUE(caller.keys.empty());
}

TEST_F(HelpPagingTest, TopicsMatchCaseAndAMissingTopicShowsAnEmptyBox) {
  dir.write("PENLARK.HLP", "10 3 2\r\n!q\r\nq1\r\n");
  showHelp('Q');  // no key is read
  EXPECT_TRUE(caller.screenAtKey.empty());
  // Row 6, column 66 is the bottom left corner. The top left one cannot be checked, as the title
  // runs over it from column 51.
  EXPECT_EQ(static_cast<char>(screen.desiredScreen[5][65]), 'B');  // the title covers the top
  EXPECT_EQ(screenRow(3).substr(TEXT_COL - 1, 10), std::string(10, ' '));
}

TEST_F(HelpPagingTest, OddLineEndsBinaryBytesAndNoFinalLineEnd) {
  // A lone CR and a lone LF both end a line here. The literal is split so that the 2 is not read
  // as part of the hex escape, and the s suffix keeps the zero byte.
  std::string body = "10 3 2\rA1\rB\0\x01\xfe" "2\n"s;
  body += std::string(5000, 'z') + "\r\n!\nlast";
  dir.write("PENLARK.HLP", body);
  caller.type("\r\r");
  showHelp(0);
  ASSERT_EQ(caller.screenAtKey.size(), 2u);
  // The zero byte and 01h show as blanks, while FEh passes unchanged.
  EXPECT_EQ(page(0), "A1/B  \xfe" "2/zzzzzzzzzz/");
  EXPECT_EQ(page(1), "last///");
}

TEST_F(HelpPagingTest, TensOfThousandsOfLinesAndAMissingTopic) {
  std::string body = "70 18 3\r\n";
  for (int i = 0; i < 40000; ++i) body += "line " + std::to_string(i) + "\r\n";
  dir.write("PENLARK.HLP", body);
  showHelp('Z');
  EXPECT_TRUE(caller.screenAtKey.empty());
  caller.type(" ");
  showHelp(0);
  EXPECT_EQ(imageRow(caller.screenAtKey.at(0), 21).substr(7, 10), "line 17   ");
}

TEST_F(HelpPagingTest, MissingFileIsReportedAndTheKeyActsAsACommand) {
  // The search also covers the program's own directory, where a help file would defeat this test.
  if (besideProgram("PENLARK.HLP")) GTEST_SKIP() << "a help file lies next to the test program";
  caller.type("k");
  showHelp(0);
  ASSERT_EQ(caller.screenAtKey.size(), 1u);
  EXPECT_EQ(imageRow(caller.screenAtKey[0], 2).substr(3, 31), "Help file PENLARK.HLP not found");
  std::uint8_t key = 0;
  // The key that ended the message is handed on and read again as a command.
  EXPECT_EQ(readCommand(key), CMD_CHARACTER);
  EXPECT_EQ(key, 'k');
}

TEST_F(HelpPagingTest, AHeaderWithoutNumbersIsADiskError) {
  dir.write("PENLARK.HLP", "Help\r\ntext\r\n");
  caller.type("k");
  showHelp(0);
  ASSERT_EQ(caller.screenAtKey.size(), 1u);
  EXPECT_EQ(imageRow(caller.screenAtKey[0], 2).substr(3, 35), "Disk Error, please inform the SysOp");
  EXPECT_EQ(peekPendingCommand(), CMD_CHARACTER);
  dropPendingCommand();
}

TEST(ShippedHelpFile, EveryPageFitsTheDefaultBoxAndTopicQIsThere) {
  DosTextReader file;
  ASSERT_EQ(file.open((dataDirectory() / "PENLARK.HLP").string()), DOS_OK);
  String255 line;
  HelpHeader h;
  ASSERT_TRUE(file.readLine(line));
  ASSERT_TRUE(parseHelpHeader(line.view(), h));
  // The left border needs column 1 or more, so the width may be 75 at most.
  EXPECT_GE(76 - h.helpWidth, 1);
  EXPECT_GE(h.helpTopRow, 3);  // the title and status lines stay in view
  EXPECT_LE(h.helpTopRow + h.helpPageLines + 1, 24);
  int onPage = 0, number = 1;
  bool topicQ = false;
  while (file.readLine(line)) {
    ++number;
    if (line.length() >= 1 && line.at(1) == '!') {
      topicQ = topicQ || line.view() == "!Q";
      onPage = 0;
      continue;
    }
    EXPECT_LE(++onPage, h.helpPageLines) << "line " << number << " starts another page";
    // Cutting at 80 and at the box width must give the same length; a difference means the box
    // loses text.
    EXPECT_EQ(helpTextLine(line, 80).length(), helpTextLine(line, h.helpWidth).length())
        << "line " << number << " is cut";
  }
  EXPECT_TRUE(topicQ);
}

}  // namespace

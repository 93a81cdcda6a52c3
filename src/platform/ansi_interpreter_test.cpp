/*
 * Feeds strings to the interpreter and looks at the screen that results. The table covers single
 * effects: each case starts on a fresh Screen, so it has to set up its own text, region and
 * cursor, and is judged by the final cursor and one chosen cell. The separate tests below follow
 * the fullScreen flag over several writes and the colour of a row that scrolls in.
 */
#include "platform/ansi_interpreter.h"

#include <gtest/gtest.h>

#include "platform/test_case_name.h"

#include <string>

namespace {

struct Screen {
  AnsiInterpreter ansi;
  TextScreen screen;
  // The interpreter stays alive between calls, so a test can look at its state between two writes.
  // The cast keeps bytes above 0x7F from turning negative.
  void write(const std::string& s) {
    for (char c : s) ansiWrite(ansi, screen, static_cast<std::uint8_t>(c));
  }
  // Both columns are included, so 1 to 4 gives four characters.
  std::string row(int r, int from = 1, int to = 10) const {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(screen.charAt(c, r));
    return s;
  }
};

struct AnsiCase {
  const char* name;
  std::string input;
  int col, row;          // cursor afterwards
  // Chosen apart from the cursor, so a case can look at a cell that was moved, erased or meant to
  // stay.
  int probeCol, probeRow;  // a cell to look at
  char ch;
  // The PC attribute byte: 0x1F is bright white, 15, on blue, 1 times 16.
  int attr;
};

class AnsiTable : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiTable, CellsAndCursor) {
  const AnsiCase& c = GetParam();
  Screen s;
  s.write(c.input);
  EXPECT_EQ(s.screen.col, c.col) << c.name;
  EXPECT_EQ(s.screen.row, c.row) << c.name;
  // The cast matches what charAt gives, since plain char may be signed.
  EXPECT_EQ(s.screen.charAt(c.probeCol, c.probeRow), static_cast<std::uint8_t>(c.ch)) << c.name;
  EXPECT_EQ(s.screen.attrAt(c.probeCol, c.probeRow), c.attr) << c.name;
}

// In the region cases letters are placed before the region is set, because setting it homes the
// cursor. For "lf at region bottom", B, C and D stand on rows 4, 5 and 6 and the region is 3 to 5;
// the line feed on row 5 lifts C to row 4 and leaves D alone. In "insert line moves down", two
// lines at row 3 push A to row 5 and B out of the region. The bell case splits its string because
// a b right after \x07 would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiTable,
    ::testing::Values(
        AnsiCase{"text", "ab", 3, 1, 2, 1, 'b', 0x07},
        AnsiCase{"cursor address f", "\x1b[5;10fX", 11, 5, 10, 5, 'X', 0x07},
        AnsiCase{"cursor address H", "\x1b[3HX", 2, 3, 1, 3, 'X', 0x07},
        AnsiCase{"address clamped", "\x1b[99;99HX", 80, 25, 80, 25, 'X', 0x07},
        AnsiCase{"home", "abc\x1b[H", 1, 1, 1, 1, 'a', 0x07},
        AnsiCase{"white on blue bright", "\x1b[1;37;44mX", 2, 1, 1, 1, 'X', 0x1F},
        AnsiCase{"red is PC 4", "\x1b[31mX", 2, 1, 1, 1, 'X', 0x04},
        AnsiCase{"cyan background", "\x1b[46mX", 2, 1, 1, 1, 'X', 0x37},
        AnsiCase{"underline is blue", "\x1b[4mX", 2, 1, 1, 1, 'X', 0x01},
        AnsiCase{"blink", "\x1b[5mX", 2, 1, 1, 1, 'X', 0x87},
        AnsiCase{"reverse", "\x1b[7mX", 2, 1, 1, 1, 'X', 0x70},
        AnsiCase{"reset", "\x1b[1;31;44m\x1b[0mX", 2, 1, 1, 1, 'X', 0x07},
        AnsiCase{"empty sgr resets", "\x1b[31m\x1b[mX", 2, 1, 1, 1, 'X', 0x07},
        AnsiCase{"clear screen homes", "abc\x1b[44m\x1b[2J", 1, 1, 2, 1, ' ', 0x17},
        AnsiCase{"erase to end of line", "abcd\x1b[1;2H\x1b[K", 2, 1, 3, 1, ' ', 0x07},
        AnsiCase{"erase keeps left", "abcd\x1b[1;2H\x1b[K", 2, 1, 1, 1, 'a', 0x07},
        AnsiCase{"save restore", "\x1b[3;4H\x1b[s\x1b[10;10H\x1b[uX", 5, 3, 4, 3, 'X', 0x07},
        AnsiCase{"cr lf", "ab\r\ncd", 3, 2, 1, 2, 'c', 0x07},
        AnsiCase{"backspace", "ab\x08X", 3, 1, 2, 1, 'X', 0x07},
        AnsiCase{"backspace at column 1", "\x08X", 2, 1, 1, 1, 'X', 0x07},
        AnsiCase{"bell prints nothing", "a\x07" "b", 3, 1, 2, 1, 'b', 0x07},
        AnsiCase{"pending wrap at 80", "\x1b[1;80HX", 80, 1, 80, 1, 'X', 0x07},
        AnsiCase{"wrap on next char", "\x1b[1;80HXY", 2, 2, 1, 2, 'Y', 0x07},
        AnsiCase{"bottom right no scroll", "\x1b[1;1HT\x1b[25;80HX", 80, 25, 1, 1, 'T', 0x07},
        AnsiCase{"lf scrolls at 25", "T\x1b[25;1HB\n", 2, 25, 1, 24, 'B', 0x07},
        AnsiCase{"scrolled top gone", "T\x1b[2;1HU\x1b[25;1H\n", 1, 25, 1, 1, 'U', 0x07},
        AnsiCase{"unknown sequence dropped", "\x1b[?25lX", 2, 1, 1, 1, 'X', 0x07},
        AnsiCase{"control glyph shown", "\x01", 2, 1, 1, 1, '\x01', 0x07},
        // A scroll region: rows 3 to 5 move, rows outside stay, the region homes.
        AnsiCase{"region homes the cursor", "\x1b[5;5H\x1b[3;5r", 1, 1, 1, 1, ' ', 0x07},
        AnsiCase{"lf at region bottom", "\x1b[4HB\x1b[5HC\x1b[6HD\x1b[3;5r\x1b[5H\n", 1, 5, 1, 4, 'C', 0x07},
        AnsiCase{"row below region stays", "\x1b[6HD\x1b[3;5r\x1b[5H\n", 1, 5, 1, 6, 'D', 0x07},
        AnsiCase{"new row is blank", "\x1b[5HC\x1b[3;5r\x1b[5H\n", 1, 5, 1, 5, ' ', 0x07},
        AnsiCase{"reverse index at top", "\x1b[3HA\x1b[3;5r\x1b[3H\x1bM", 1, 3, 1, 4, 'A', 0x07},
        AnsiCase{"reverse index above top moves", "\x1b[2HZ\x1b[3;5r\x1b[2H\x1bMX", 2, 1, 1, 1, 'X', 0x07},
        AnsiCase{"region reset", "\x1b[3;5r\x1b[r\x1b[5HE\x1b[25H\n", 1, 25, 1, 4, 'E', 0x07},
        // Insert line: the rows from the cursor's down to the region's bottom move down.
        AnsiCase{"insert line moves down", "\x1b[3HA\x1b[4HB\x1b[3;5r\x1b[3;4H\x1b[2L", 1, 3, 1, 5, 'A', 0x07},
        AnsiCase{"insert line leaves blanks", "\x1b[3HA\x1b[3;5r\x1b[3H\x1b[2L", 1, 3, 1, 4, ' ', 0x07},
        AnsiCase{"insert line pushes out at the bottom", "\x1b[5HC\x1b[6HD\x1b[3;5r\x1b[3H\x1b[L", 1, 3, 1, 6, 'D',
                 0x07},
        AnsiCase{"insert line outside the region", "\x1b[2HZ\x1b[3;5r\x1b[2;3H\x1b[L", 3, 2, 1, 2, 'Z', 0x07},
        AnsiCase{"insert line more than the region", "\x1b[4HB\x1b[3;5r\x1b[4H\x1b[9L", 1, 4, 1, 4, ' ', 0x07}),
    CaseName());

TEST(AnsiInterpreter, FullScreenOnlyAfterClearOrAddress) {
  Screen s;
  // Text, line ends and colours can come from a program that just prints, so they leave the flag
  // down.
  s.write("Penlark - demo mode.\r\n\x1b[1;31m");
  EXPECT_FALSE(s.ansi.fullScreen);
  // Erasing within a line does not count either.
  s.write("\x1b[K");
  EXPECT_FALSE(s.ansi.fullScreen);
  s.write("\x1b[2J");
  EXPECT_TRUE(s.ansi.fullScreen);
  // Nothing in the interpreter lowers the flag again, so the cursor address needs a Screen of its
  // own to prove that it raises it.
  Screen t;
  t.write("\x1b[3;1H");
  EXPECT_TRUE(t.ansi.fullScreen);
}

TEST(AnsiInterpreter, ScrollFillsNewRowWithCurrentColour) {
  Screen s;
  // The word is written in 0x07 and the background changes afterwards, so the line feed on row 25
  // scrolls with attribute 7 + 16 = 0x17. The word moves to row 24, and the row that comes in is
  // blank in the new colour.
  s.write("\x1b[25;1Hlast\x1b[44m\n");
  EXPECT_EQ(s.row(24, 1, 4), "last");
  EXPECT_EQ(s.screen.attrAt(1, 25), 0x17);
  EXPECT_EQ(s.row(25, 1, 4), "    ");
}

}  // namespace

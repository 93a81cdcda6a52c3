/*
 * Pins the exact bytes cheapestMove chooses for a table of moves. Each row gives the start, the
 * target, what the target row shows and whether a bare LF keeps the column; the one test turns the
 * row text into the reuse array and compares the strings. An equally long but different answer
 * fails too, so the rows also fix the order of preference.
 */
#include "editor/terminal/cursor_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

struct MoveCase {
  const char* name;
  // Braces give column first, then row, the reverse of the bytes: {4, 3} is sent as ESC [ 3 ; 4 f.
  CursorSpot from, to;
  const char* row;  // what the target row shows; '?' where sending a cell again would change it
  bool bareLineFeed;
  std::string bytes;
};

class CheapestMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CheapestMove, TakesTheShortestWay) {
  const MoveCase& c = GetParam();
  // Zero-filled, so columns past the end of the row text count as cells that can't be sent again.
  // Index i stands for column i + 1.
  std::uint8_t reuse[80] = {};
  for (int i = 0; c.row && c.row[i] && i < 80; ++i) reuse[i] = c.row[i] == '?' ? 0 : static_cast<std::uint8_t>(c.row[i]);
  EXPECT_EQ(cheapestMove(c.from, c.to, c.row ? reuse : nullptr, MoveTerminal{c.bareLineFeed}), c.bytes);
}

// "down and right" shows the comparison: ESC [ 2 B plus ESC [ C is 7 bytes, while the absolute
// form ESC [ 17 ; 31 f and the way through column 1 both take 8. In "near column 1 via CR", CR and
// the cell x make 2 bytes against 5 for ESC [ 38 D.
INSTANTIATE_TEST_SUITE_P(
    Moves, CheapestMove,
    ::testing::Values(
        MoveCase{"already there", {5, 3}, {5, 3}, nullptr, false, ""},
        MoveCase{"unknown cursor goes absolute", UNKNOWN_CURSOR, {4, 3}, nullptr, false, "\x1b[3;4f"},
                MoveCase{"unknown cursor column 1", UNKNOWN_CURSOR, {1, 7}, nullptr, false, "\x1b[7;1f"},
        MoveCase{"pending wrap is unknown", {81, 5}, {1, 6}, nullptr, false, "\x1b[6;1f"},
        // A blank typed at the end of a line: the blank on screen goes out again.
        MoveCase{"one blank sent again", {10, 3}, {11, 3}, "abcdefghi  ", false, " "},
        MoveCase{"a word's gap sent again", {10, 3}, {13, 3}, "abcdefghi...x", false, "..."},
        MoveCase{"cell in another colour", {10, 3}, {12, 3}, "abcdefghi?? ", false, "\x1b[2C"},
        MoveCase{"far right is relative", {10, 3}, {40, 3}, nullptr, false, "\x1b[30C"},
        MoveCase{"one left is a backspace", {10, 3}, {9, 3}, nullptr, false, "\b"},
        MoveCase{"three left are backspaces", {10, 3}, {7, 3}, nullptr, false, "\b\b\b"},
        MoveCase{"far left is relative", {40, 3}, {20, 3}, nullptr, false, "\x1b[20D"},
        MoveCase{"to column 1 is CR", {40, 3}, {1, 3}, nullptr, false, "\r"},
        MoveCase{"near column 1 via CR", {40, 3}, {2, 3}, "x", false, "\rx"},
        // Enter: the next row's start, CR LF on any terminal.
        MoveCase{"Enter is CR LF", {30, 5}, {1, 6}, nullptr, false, "\r\n"},
        MoveCase{"up one keeps the column", {30, 6}, {30, 5}, nullptr, false, "\x1b[A"},
        MoveCase{"down one without bare LF", {30, 5}, {30, 6}, nullptr, false, "\x1b[B"},
        MoveCase{"down one with bare LF", {30, 5}, {30, 6}, nullptr, true, "\n"},
        MoveCase{"down two with bare LF", {30, 5}, {30, 7}, nullptr, true, "\n\n"},
        MoveCase{"down and right", {30, 15}, {31, 17}, nullptr, false, "\x1b[2B\x1b[C"},
        MoveCase{"a tie goes absolute", {30, 5}, {34, 8}, nullptr, false, "\x1b[8;34f"},
        MoveCase{"far away is absolute", {70, 3}, {5, 20}, nullptr, false, "\x1b[20;5f"}),
    CaseName());

}  // namespace

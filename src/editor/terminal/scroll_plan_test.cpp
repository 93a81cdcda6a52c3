#include "editor/terminal/scroll_plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int ROWS = 24;

struct Picture {
  ScreenRow rows[ROWS];
  Picture() { std::memset(rows, ' ', sizeof rows); }
  // Rows top..bottom show lines first, first + 1, ...; each line's text is its number.
  void lines(int top, int bottom, int first) {
    for (int r = top; r <= bottom; ++r) {
      std::string text = "message line " + std::to_string(first + r - top) + " with some words on it";
      std::memset(rows[r - 1], ' ', PLAN_COLS);
      std::memcpy(rows[r - 1], text.data(), text.size());
    }
  }
};

TEST(ScrollPlan, PagingMovesTheRowsThatStay) {
  struct Case {
    const char* name;
    int shownFirst, wantFirst, shift;
  };
  const Case cases[] = {
      {"scrolled down ten lines", 1, 11, 10},
      {"scrolled up one line", 11, 10, -1},
      {"half a page down", 1, 12, 11},
      {"same view", 5, 5, 0},
      {"nothing stays on screen", 1, 101, 0},
  };
  for (ScrollWay way : {ScrollWay::indexes, ScrollWay::insertLines})
  for (const Case& c : cases) {
    Picture shown, want;
    shown.lines(3, 24, c.shownFirst);
    want.lines(3, 24, c.wantFirst);
    ScrollPlan plan = planScroll(shown.rows, want.rows, 3, 24, way);
    EXPECT_EQ(plan.shift, c.shift) << c.name;
    EXPECT_EQ(plan.way, way);
    if (plan.shift == 0) continue;
    // After the scroll the rows that stayed need nothing; the others come in blank.
    applyScroll(shown.rows, plan);
    for (int r = 3; r <= 24; ++r) {
      int line = c.wantFirst + r - 3;
      bool stayed = line >= c.shownFirst && line < c.shownFirst + 22;
      EXPECT_EQ(std::memcmp(shown.rows[r - 1], want.rows[r - 1], PLAN_COLS) == 0, stayed) << c.name << " row " << r;
    }
  }
}

TEST(ScrollPlan, RowsToBeSentAgainNeverMatch) {
  Picture shown, want;
  shown.lines(3, 24, 1);
  want.lines(3, 24, 2);
  for (int r = 3; r <= 24; ++r) std::memset(shown.rows[r - 1], 0, PLAN_COLS);
  EXPECT_EQ(planScroll(shown.rows, want.rows, 3, 24).shift, 0);
}

TEST(ScrollPlan, TheRowsOutsideTheRegionStay) {
  Picture shown, want;
  shown.lines(1, 2, 900);  // title and status rows
  shown.lines(3, 12, 1);
  want.lines(1, 2, 900);
  want.lines(3, 12, 4);
  ScrollPlan plan = planScroll(shown.rows, want.rows, 3, 12);
  ASSERT_EQ(plan.shift, 3);
  applyScroll(shown.rows, plan);
  for (int r = 1; r <= 2; ++r) EXPECT_EQ(std::memcmp(shown.rows[r - 1], want.rows[r - 1], PLAN_COLS), 0);
  for (int r = 10; r <= 12; ++r) EXPECT_EQ(shown.rows[r - 1][0], ' ') << r;
}

TEST(ScrollPlan, Bytes) {
  EXPECT_EQ(scrollBytes({3, 24, 2}), "\x1b[3;24r\x1b[24H\n\n\x1b[r");
  EXPECT_EQ(scrollBytes({3, 24, -1}), "\x1b[3;24r\x1b[3H\x1bM\x1b[r");
  EXPECT_EQ(scrollBytes({3, 24, 0}), "");
  // CTerm: line feeds up, insert line down, and the cursor sent home.
  EXPECT_EQ(scrollBytes({3, 24, 2, ScrollWay::insertLines}), "\x1b[3;24r\x1b[24H\n\n\x1b[r\x1b[H");
  EXPECT_EQ(scrollBytes({3, 12, -11, ScrollWay::insertLines}), "\x1b[3;12r\x1b[3H\x1b[11L\x1b[r\x1b[H");
}

// A scroll down of many rows costs CTerm a few bytes, not two a row: it pays where
// reverse indexes would not.
TEST(ScrollPlan, InsertLineIsCountedAsItsBytes) {
  Picture shown, want;
  shown.lines(3, 24, 21);
  want.lines(3, 24, 1);
  // Two short rows stay on screen, twenty rows above them come in.
  for (int r = 3; r <= 4; ++r) std::memset(shown.rows[r - 1] + 12, ' ', PLAN_COLS - 12);
  for (int r = 23; r <= 24; ++r) std::memcpy(want.rows[r - 1], shown.rows[r - 1 - 20], PLAN_COLS);
  EXPECT_EQ(planScroll(shown.rows, want.rows, 3, 24, ScrollWay::indexes).shift, 0);
  EXPECT_EQ(planScroll(shown.rows, want.rows, 3, 24, ScrollWay::insertLines).shift, -20);
}

}  // namespace

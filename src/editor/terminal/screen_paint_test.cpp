/*
 * Draws into the model screen and checks either the desired cells or the bytes a refresh sends.
 * The invalidation test goes through the link; the text area tests store lines, set the view in
 * shared globals, call drawTextArea and read rows back without a refresh.
 */
#include "editor/terminal/screen_paint.h"

#include <cstring>
#include <string>

#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/terminal_test_support.h"
#include "platform/heap.h"

namespace {

using ScreenPaintTest = TerminalTest;

TEST_F(ScreenPaintTest, InvalidatedScreenIsSentAgainEvenBlanks) {
  session.localEcho = false;
  setCursorPosition(1, 3);
  refreshAll();
  // Drops the first refresh's bytes, so the count below covers only what invalidation caused.
  link.take();
  invalidateScreen();
  refreshAll();
  std::string out = link.take();
  // Each row of blanks is one erase; nothing remains marked.
  std::size_t erases = 0;
  for (std::size_t p = 0; (p = out.find("\x1b[K", p)) != std::string::npos; ++p) ++erases;
  EXPECT_EQ(erases, 24u);
  EXPECT_EQ(std::memcmp(screen.desiredScreen, screen.sentScreen, sizeof screen.sentScreen), 0);
}

class TextAreaTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    heapInit(1 << 20);
    initLineStores();
    // This global outlives a test; without the reset, the quote window one test opens could reach
    // the next.
    quote = QuoteState();
  }
  // Takes a screen row counted from 1; the explicit length keeps trailing blanks in the
  // comparison.
  std::string row(int r) {
    return std::string(reinterpret_cast<const char*>(screen.desiredScreen[r - 1]), SCREEN_COLS);
  }
};

TEST_F(TextAreaTest, MessageLinesFromTheTopLineWithSoftEndsMarked) {
  storeLine(String255("first"), 1, soft);
  storeLine(String255("second"), 2, hard);
  storeLine(String255(std::string(90, 'w')), 3, hard);
  editor.topLine = 1;
  editor.showSoftEnds = true;
  // Leftover text below the last stored line, which the draw must blank.
  setScreenText(1, 20, "old");
  drawTextArea();
  // The mark stands in column 78: 5 letters, then 72 blanks.
  EXPECT_EQ(row(3), "first" + std::string(72, ' ') + "> " + " ");
  EXPECT_EQ(row(4), "second" + std::string(74, ' '));
  EXPECT_EQ(row(5), std::string(80, 'w'));
  EXPECT_EQ(row(20), std::string(80, ' '));
  EXPECT_EQ(row(2).substr(3, 36), HELP_PROMPT);

  editor.topLine = 2;
  editor.showSoftEnds = false;
  drawTextArea();
  EXPECT_EQ(row(3).substr(0, 7), "second ");
}

TEST_F(TextAreaTest, QuoteWindowBelowItsSeparator) {
  config.quoteLineChar = '-';
  storeText(quoteStore, 5, String255("> quoted five"));
  quote.quoteWindowShown = true;
  quote.quoteSeparatorRow = 18;
  quote.quoteTopLine = 5;
  storeLine(String255("text"), 15, hard);
  editor.topLine = 1;
  drawTextArea();
  EXPECT_EQ(row(17).substr(0, 4), "text");
  EXPECT_EQ(row(18), std::string(32, '-') + " Quote window " + std::string(34, '-'));
  EXPECT_EQ(row(19).substr(0, 14), "> quoted five ");
  EXPECT_EQ(row(20), std::string(80, ' '));
}

}  // namespace

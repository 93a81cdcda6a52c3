#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"

#include <cstring>
#include <string>

#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/terminal_test_support.h"
#include "platform/heap.h"

namespace {

const std::string MSG_COLOUR = "\x1b[0m";  // colorMessage of the defaults

std::string at(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

class ScreenTest : public TerminalTest {
 protected:
  // A terminal that already shows what desiredScreen holds, cursor and colour at rest.
  void settle() {
    refreshAll();
    link.take();
  }
  void putRow(int row, const std::string& text) {
    setScreenText(1, row, std::string(SCREEN_COLS, ' '));
    setScreenText(1, row, text);
  }
};

TEST_F(ScreenTest, UpToDateScreenSendsOnlyTheCursorRest) {
  setCursorPosition(10, 5);
  EXPECT_TRUE(refreshStep());
  EXPECT_EQ(link.take(), at(5, 10));
  EXPECT_TRUE(refreshStep());
  EXPECT_EQ(link.take(), "");
}

TEST_F(ScreenTest, OneChangedCharacterCostsOneMoveOneColourOneByte) {
  setCursorPosition(1, 3);
  putRow(10, std::string(60, 'a'));
  settle();
  setScreenChar(30, 10, 'b');
  refreshAll();
  // The colour was sent with the row before; the cursor goes back to its rest.
  EXPECT_EQ(link.take(), at(10, 30) + "b\r\x1b[7A");

  resetColour();
  setScreenChar(31, 10, 'c');
  refreshAll();
  EXPECT_EQ(link.take(), at(10, 31) + MSG_COLOUR + "c\r\x1b[7A");
}

TEST_F(ScreenTest, CutRowEndIsOneEraseAndOneChangedCell) {
  setCursorPosition(1, 3);
  putRow(12, std::string(80, 'x'));
  settle();
  putRow(12, std::string(9, 'x'));
  screen.sentCells = 0;
  EXPECT_FALSE(refreshRow(12));
  EXPECT_EQ(link.take(), at(12, 10) + "\x1b[K");
  EXPECT_EQ(screen.sentCells, 1);
}

TEST_F(ScreenTest, BlankBeforeKeptTextIsSentAsABlank) {
  setCursorPosition(1, 3);
  std::string row(75, ' ');
  row[69] = 'x';
  row[74] = 'y';
  putRow(8, row);
  settle();
  setScreenChar(70, 8, ' ');
  EXPECT_FALSE(refreshRow(8));
  EXPECT_EQ(link.take(), at(8, 70) + " ");
}

TEST_F(ScreenTest, BudgetEndsTheBurstAtTheCellPastIt) {
  session.refreshBudget = 24;
  setCursorPosition(1, 3);
  for (int r = 3; r <= 24; ++r) putRow(r, std::string(76, 'a' + r % 26));
  EXPECT_FALSE(refreshStep());
  EXPECT_TRUE(screen.waitDrain);
  std::string first = link.take();
  // 24 cells of row 3 went out; the 25th waits for the drain.
  EXPECT_EQ(first, "\r\n\n" + MSG_COLOUR + std::string(24, 'a' + 3 % 26));
  EXPECT_EQ(screen.sentScreen[2][24], ' ');

  screen.waitDrain = false;
  EXPECT_FALSE(refreshStep());
  EXPECT_EQ(link.take(), std::string(24, 'a' + 3 % 26));

  refreshAll();
  EXPECT_EQ(std::memcmp(screen.desiredScreen, screen.sentScreen, sizeof screen.sentScreen), 0);
}

TEST_F(ScreenTest, BurstOfScatteredCellsEndsOnItsBytes) {
  // Every other row changes in one cell: each costs a positioning besides its byte,
  // so the burst ends long before 24 cells, once it has sent more than 24 + 16 bytes.
  session.refreshBudget = 24;
  setCursorPosition(1, 3);
  settle();
  for (int r = 4; r <= 24; r += 2) setScreenChar(40, r, '*');
  // From one to the next: two rows down, one column back.
  const std::string step = "\x1b[2B\b*";
  std::string expected = at(4, 40) + MSG_COLOUR + "*";
  int cells = 1;
  while (expected.size() <= 24 + 16) {
    expected += step;
    ++cells;
  }
  EXPECT_FALSE(refreshStep());
  EXPECT_TRUE(screen.waitDrain);
  EXPECT_EQ(link.take(), expected);
  EXPECT_EQ(screen.sentCells, 0);
  // The next burst begins where this one stopped, with the cell it did not send.
  screen.waitDrain = false;
  refreshStep();
  EXPECT_EQ(link.take().substr(0, step.size()), step);
  refreshAll();
  EXPECT_EQ(std::memcmp(screen.desiredScreen, screen.sentScreen, sizeof screen.sentScreen), 0);
}

TEST_F(ScreenTest, WordsAfterErasedBlanksCostTheirBytesNotAPositioning) {
  // After the erase only the words differ; the blank between two of them is sent
  // again rather than a positioning, as the terminal already shows it.
  setCursorPosition(1, 3);
  putRow(9, std::string(80, 'z'));
  settle();
  putRow(9, "ab cd");
  EXPECT_FALSE(refreshRow(9));
  EXPECT_EQ(link.take(), "\x1b[6Bab\x1b[K cd");
  // A gap wider than a positioning is still crossed by one.
  putRow(9, "ab cd         ef");
  EXPECT_FALSE(refreshRow(9));
  EXPECT_EQ(link.take(), "\x1b[9Cef");
}

TEST_F(ScreenTest, WaitingKeyStopsARowWithinTenColumns) {
  setCursorPosition(1, 3);
  putRow(20, std::string(80, 'k'));
  link.input = "x";  // a key is waiting
  EXPECT_TRUE(refreshRow(20));
  std::string out = link.take();
  EXPECT_EQ(out, "\x1b[19B" + MSG_COLOUR + std::string(10, 'k'));
}

// Only the columns sent count towards the give-way: a row whose first columns are
// already right still gets its change out while a key waits.
TEST_F(ScreenTest, WaitingKeyLetsARowPastColumnsThatAreAlreadyRight) {
  setCursorPosition(1, 3);
  putRow(20, std::string(50, 'k'));
  settle();
  putRow(20, std::string(50, 'k') + "changed");
  link.input = "x";
  EXPECT_FALSE(refreshRow(20));
  EXPECT_EQ(link.take(), at(20, 51) + "changed");
}

TEST_F(ScreenTest, KeyDuringRepaintSendsTheCursorHomeAndResumesLater) {
  setCursorPosition(5, 4);
  for (int r = 3; r <= 24; ++r) putRow(r, std::string(40, 'q'));
  settle();
  for (int r = 3; r <= 24; ++r) putRow(r, std::string(40, 'w'));
  link.input = "x";
  refreshStep();  // the cursor row, stopped after 10 columns
  EXPECT_EQ(link.take(), "\r" + std::string(10, 'w'));
  link.dropInput();
  refreshAll();
  EXPECT_EQ(std::memcmp(screen.desiredScreen, screen.sentScreen, sizeof screen.sentScreen), 0);
}

TEST_F(ScreenTest, TheCursorRowThenRowsOneAndTwoGoFirst) {
  setCursorPosition(1, 15);
  setScreenChar(1, 10, 'c');
  setScreenChar(1, 15, 'b');
  setScreenChar(1, 2, 's');
  setScreenChar(1, 1, 't');
  refreshAll();
  std::string out = link.take();
  std::size_t t = out.find('t'), s = out.find('s'), b = out.find('b'), c = out.find('c');
  EXPECT_LT(b, t);
  EXPECT_LT(t, s);
  EXPECT_LT(s, c);
}

TEST_F(ScreenTest, MarkerShowsAnUnderscoreInItsColourUntilRemoved) {
  setCursorPosition(1, 3);
  putRow(6, "hello");
  settle();
  setPositionMarker(2, 6);
  refreshAll();
  EXPECT_EQ(link.take(), "\x1b[3Bh\x1b[0;1;5m_\r\x1b[3A");
  setPositionMarker(0, 0);
  refreshAll();
  EXPECT_EQ(link.take(), at(6, 2) + MSG_COLOUR + "e\r\x1b[3A");
}

TEST_F(ScreenTest, InvalidatedScreenIsSentAgainEvenBlanks) {
  session.localEcho = false;
  setCursorPosition(1, 3);
  settle();
  invalidateScreen();
  refreshAll();
  std::string out = link.take();
  // Each row of blanks is one erase; nothing remains marked.
  std::size_t erases = 0;
  for (std::size_t p = 0; (p = out.find("\x1b[K", p)) != std::string::npos; ++p) ++erases;
  EXPECT_EQ(erases, 24u);
  EXPECT_EQ(std::memcmp(screen.desiredScreen, screen.sentScreen, sizeof screen.sentScreen), 0);
}

TEST_F(ScreenTest, TrackedCarriageReturnMovesToTheNextRow) {
  moveCursor(5, 7);
  link.take();
  putTrackedChar('\r');
  EXPECT_EQ(link.take(), MSG_COLOUR + "\r\n");
  EXPECT_EQ(screen.termCol, 1);
  EXPECT_EQ(screen.termRow, 8);
}

// The configured "0;1;4" and "0;1;5;4" mean bright blue: the caller gets SGR 34 for it,
// not 4, which today's terminals show as underline.
TEST_F(ScreenTest, ColourFollowsTheRowAndTheTimeField) {
  setCursorPosition(1, 3);
  setScreenText(2, 1, "T");
  setScreenText(47, 2, "ab");
  screen.timeFieldColour = COLOUR_TIME_WARNING;
  refreshAll();
  EXPECT_EQ(link.take(), "\x1b[C\x1b[0;1;36mT" + at(2, 47) + "\x1b[0;1;34ma\x1b[0;1;5;34mb\r\n");
}

TEST_F(ScreenTest, TextPastTheLastColumnIsDropped) {
  setScreenText(78, 5, "abcdef");
  EXPECT_EQ(screen.desiredScreen[4][77], 'a');
  EXPECT_EQ(screen.desiredScreen[4][79], 'c');
  setScreenText(-1, 6, "xyz");
  EXPECT_EQ(screen.desiredScreen[5][0], 'z');
}

TEST_F(ScreenTest, NumbersAndClearScreen) {
  sendNumber(-32768);
  sendNumber(0);
  EXPECT_EQ(link.take(), "-327680");
  setScreenChar(3, 3, 'z');
  screen.localStatusDrawn = true;
  clearScreen();
  EXPECT_EQ(link.take(), "\x1b[2J\x1b[H");
  EXPECT_EQ(screen.desiredScreen[2][2], ' ');
  EXPECT_FALSE(screen.localStatusDrawn);
}

TEST_F(ScreenTest, WriteAtDrawsAtOnceAndTheRefreshPutsTheCellsBack) {
  setCursorPosition(1, 3);
  settle();
  writeAt(4, 10, "Wait");
  EXPECT_EQ(link.take(), at(10, 4) + MSG_COLOUR + "Wait");
  refreshAll();
  EXPECT_EQ(link.take(), "\b\b\b\b\x1b[K\r\x1b[7A");
}

class TextAreaTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    heapInit(1 << 20);
    initLineStores();
    quote = QuoteState();
  }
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
  setScreenText(1, 20, "old");
  drawTextArea();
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

#include "editor/terminal/screen.h"

#include <cstring>
#include <string>

#include "editor/terminal/terminal_test_support.h"

namespace {

const std::string MSG_COLOUR = "\x1b[0m";  // colorMessage of the defaults

std::string at(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

class ScreenTest : public TerminalTest {
 protected:
  // What the key wait passes when no key or macro waits: the session's burst.
  static RefreshInputs inputs() {
    RefreshInputs in;
    in.budget = session.refreshBudget;
    return in;
  }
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
  EXPECT_TRUE(refreshStep(inputs()));
  EXPECT_EQ(link.take(), at(5, 10));
  EXPECT_TRUE(refreshStep(inputs()));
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
  EXPECT_FALSE(refreshRow(12, inputs()));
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
  EXPECT_FALSE(refreshRow(8, inputs()));
  EXPECT_EQ(link.take(), at(8, 70) + " ");
}

TEST_F(ScreenTest, BudgetEndsTheBurstAtTheCellPastIt) {
  session.refreshBudget = 24;
  setCursorPosition(1, 3);
  for (int r = 3; r <= 24; ++r) putRow(r, std::string(76, static_cast<char>('a' + r % 26)));
  EXPECT_FALSE(refreshStep(inputs()));
  EXPECT_TRUE(screen.waitDrain);
  std::string first = link.take();
  // 24 cells of row 3 went out; the 25th waits for the drain.
  EXPECT_EQ(first, "\r\n\n" + MSG_COLOUR + std::string(24, 'a' + 3 % 26));
  EXPECT_EQ(screen.sentScreen[2][24], ' ');

  screen.waitDrain = false;
  EXPECT_FALSE(refreshStep(inputs()));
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
  EXPECT_FALSE(refreshStep(inputs()));
  EXPECT_TRUE(screen.waitDrain);
  EXPECT_EQ(link.take(), expected);
  EXPECT_EQ(screen.sentCells, 0);
  // The next burst begins where this one stopped, with the cell it did not send.
  screen.waitDrain = false;
  refreshStep(inputs());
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
  EXPECT_FALSE(refreshRow(9, inputs()));
  EXPECT_EQ(link.take(), "\x1b[6Bab\x1b[K cd");
  // A gap wider than a positioning is still crossed by one.
  putRow(9, "ab cd         ef");
  EXPECT_FALSE(refreshRow(9, inputs()));
  EXPECT_EQ(link.take(), "\x1b[9Cef");
}

TEST_F(ScreenTest, WaitingKeyStopsARowWithinTenColumns) {
  setCursorPosition(1, 3);
  putRow(20, std::string(80, 'k'));
  link.input = "x";  // a key is waiting
  EXPECT_TRUE(refreshRow(20, inputs()));
  std::string out = link.take();
  EXPECT_EQ(out, "\x1b[19B" + MSG_COLOUR + std::string(10, 'k'));
}

// A playing macro's keys wait as a caller's do; a step told to run to its end gives way
// to neither.
TEST_F(ScreenTest, WhatTheKeyWaitSaysDecidesWhetherARowGivesWay) {
  setCursorPosition(1, 3);
  putRow(20, std::string(80, 'k'));
  RefreshInputs in = inputs();
  in.macroPlaying = true;
  EXPECT_TRUE(refreshRow(20, in));
  EXPECT_EQ(link.take(), "\x1b[19B" + MSG_COLOUR + std::string(10, 'k'));
  in.runToEnd = true;
  link.input = "x";
  EXPECT_FALSE(refreshRow(20, in));
  EXPECT_EQ(link.take(), std::string(70, 'k'));
}

// Only the columns sent count towards the give-way: a row whose first columns are
// already right still gets its change out while a key waits.
TEST_F(ScreenTest, WaitingKeyLetsARowPastColumnsThatAreAlreadyRight) {
  setCursorPosition(1, 3);
  putRow(20, std::string(50, 'k'));
  settle();
  putRow(20, std::string(50, 'k') + "changed");
  link.input = "x";
  EXPECT_FALSE(refreshRow(20, inputs()));
  EXPECT_EQ(link.take(), at(20, 51) + "changed");
}

TEST_F(ScreenTest, KeyDuringRepaintSendsTheCursorHomeAndResumesLater) {
  setCursorPosition(5, 4);
  for (int r = 3; r <= 24; ++r) putRow(r, std::string(40, 'q'));
  settle();
  for (int r = 3; r <= 24; ++r) putRow(r, std::string(40, 'w'));
  link.input = "x";
  refreshStep(inputs());  // the cursor row, stopped after 10 columns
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

TEST_F(ScreenTest, HighlightShowsTheTextInTheMarkersColourUntilRemoved) {
  setCursorPosition(1, 3);
  putRow(6, "hello world");
  settle();
  setHighlight(6, 7, 11);
  refreshAll();
  EXPECT_EQ(link.take(), at(6, 7) + "\x1b[0;1;5mworld\r\x1b[3A");
  setHighlight(0, 0, 0);
  refreshAll();
  EXPECT_EQ(link.take(), at(6, 7) + MSG_COLOUR + "world\r\x1b[3A");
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

// The colours are parsed once, where the configuration is taken: another one brings
// its own colours.
TEST_F(ScreenTest, ColoursFollowTheConfigurationTaken) {
  ConfigRecord record = makeDefaultConfig();
  record.colorTitle = "0;4;41";
  useConfig(record);
  setCursorPosition(1, 3);
  setScreenText(2, 1, "T");
  refreshAll();
  EXPECT_NE(link.take().find("\x1b[0;34;41mT"), std::string::npos);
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

}  // namespace

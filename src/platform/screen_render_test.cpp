/*
 * Checks the renderer by feeding its bytes to a small simulated terminal and comparing the
 * resulting picture and cursor with the wanted screen. Rendered ties the three together and keeps
 * them between renders, so later renders are tested as changes on top of earlier ones. Several
 * tests also limit the number of bytes or look for a certain sequence. The monochrome and
 * hidden-cursor tests read the bytes alone, as the simulated terminal knows neither kind of
 * sequence.
 */
#include "platform/screen_render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"

namespace {

// A small terminal that understands what the renderer may send, to check that what
// arrives is the picture wanted.
struct FakeTerminal {
  // The defaults are a blank in attribute 0x07, the state the renderer's opening clear also gives.
  struct Cell {
    char32_t ch = ' ';
    int fg = 37, bg = 40;
    bool blink = false;
  };
  Cell cells[CONSOLE_ROWS][CONSOLE_COLS];
  int col = 1, row = 1;
  bool pendingWrap = false;
  int fg = 37, bg = 40;
  bool blink = false;

  // Takes the codes of a colour render; the monochrome codes 1, 4 and 7 fail the test.
  void sgr(int p) {
    if (p == 0) { fg = 37; bg = 40; blink = false; }
    else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg = p;
    else if (p >= 40 && p <= 47) bg = p;
    else if (p == 5) blink = true;
    else if (p == 25) blink = false;
    else ADD_FAILURE() << "unexpected SGR " << p;
  }
  void feed(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == 0x1b) {
        ASSERT_EQ(s[i + 1], '[');
        std::size_t j = i + 2;
        // Four are enough for the longest list in colour, such as 0;93;44;5.
        int params[4] = {0, 0, 0, 0}, n = 0;
        bool any = false;
        // A '?' is no digit and ends this loop at once, so a private sequence like ESC[?25l is
        // reported as an unexpected final.
        while (s[j] == ';' || (s[j] >= '0' && s[j] <= '9')) {
          if (s[j] == ';') ++n; else { params[n] = params[n] * 10 + (s[j] - '0'); any = true; }
          ++j;
        }
        // ESC[m counts 0 and is taken as a reset below; ESC[97;41m has one separator and counts 2.
        int count = n + (any || n ? 1 : 0);
        char f = s[j];
        // A missing count means 1, as the renderer leaves it out for single steps.
        int p1 = params[0] ? params[0] : 1;
        if (f == 'H') { row = p1; col = params[1] ? params[1] : 1; }
        else if (f == 'G') col = p1;
        else if (f == 'A') row -= p1;
        else if (f == 'B') row += p1;
        else if (f == 'C') col += p1;
        else if (f == 'D') col -= p1;
        else if (f == 'K') for (int k = col; k <= CONSOLE_COLS; ++k) cells[row - 1][k - 1] = Cell{' ', 37, bg, false};
        else if (f == 'X') for (int k = col; k < col + p1 && k <= CONSOLE_COLS; ++k) cells[row - 1][k - 1] = Cell{' ', 37, bg, false};
        else if (f == 'J') for (auto& r : cells) for (auto& x : r) x = Cell{' ', 37, bg, false};
        else if (f == 'm') { if (count == 0) sgr(0); for (int k = 0; k < count; ++k) sgr(params[k]); }
        else ADD_FAILURE() << "unexpected final " << f;
        // Colours and erases leave a pending wrap standing. A renderer that sent only those after
        // column 80 would see its next glyph land on the row below, and the comparison would fail.
        if (f != 'm' && f != 'K' && f != 'J' && f != 'X') pendingWrap = false;
        i = j + 1;
        continue;
      }
      if (c == '\r') { col = 1; pendingWrap = false; ++i; continue; }
      if (c == '\n') { ++row; pendingWrap = false; ++i; continue; }
      if (c == '\b') { --col; pendingWrap = false; ++i; continue; }
      char32_t cp = c;
      int len = 1;
      if (c >= 0xE0) { cp = c & 0x0F; len = 3; } else if (c >= 0xC0) { cp = c & 0x1F; len = 2; }
      // Each following UTF-8 byte adds six bits: E2 98 BA becomes 2, then 0x98, then 0x263A.
      for (int k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
      i += len;
      // The wrap comes only with the next glyph, so filling column 80 of row 25 does not leave the
      // screen.
      if (pendingWrap) { col = 1; ++row; pendingWrap = false; }
      ASSERT_TRUE(row >= 1 && row <= CONSOLE_ROWS && col >= 1 && col <= CONSOLE_COLS);
      cells[row - 1][col - 1] = Cell{cp, fg, bg, blink};
      if (col == CONSOLE_COLS) pendingWrap = true; else ++col;
    }
  }
};

// A separate copy, because the renderer's table is local to its source file.
constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Stops at the first wrong cell and returns only from here; a caller that loops has to check for
// the failure itself.
void expectShows(const FakeTerminal& t, const TextScreen& s) {
  for (int r = 1; r <= CONSOLE_ROWS; ++r) {
    for (int c = 1; c <= CONSOLE_COLS; ++c) {
      const auto& cell = t.cells[r - 1][c - 1];
      std::uint8_t ch = s.charAt(c, r) ? s.charAt(c, r) : ' ';
      std::uint8_t a = s.attrAt(c, r);
      ASSERT_EQ(cell.ch, CP437_TO_UNICODE[ch]) << c << "," << r;
      ASSERT_EQ(cell.bg, 40 + ANSI[(a >> 4) & 7]) << c << "," << r;
      // A blank shows just its background, and the renderer drops its foreground and blink, so
      // these are not compared.
      if (ch != ' ') {
        ASSERT_EQ(cell.fg, ANSI[a & 7] + ((a & 8) ? 90 : 30)) << c << "," << r;
        ASSERT_EQ(cell.blink, (a & 0x80) != 0) << c << "," << r;
      }
    }
  }
  EXPECT_EQ(t.col, s.col);
  EXPECT_EQ(t.row, s.row);
}

// Each cell is two bytes, character then attribute: column 20 of row 5 is at 678 and 679.
void put(TextScreen& s, int c, int r, std::uint8_t ch, std::uint8_t attr = 0x07) {
  s.cells[((r - 1) * CONSOLE_COLS + c - 1) * 2] = ch;
  s.cells[((r - 1) * CONSOLE_COLS + c - 1) * 2 + 1] = attr;
}

struct Rendered {
  ScreenRenderer renderer;
  TextScreen screen;
  FakeTerminal terminal;
  std::string render() {
    std::string out;
    renderScreen(renderer, screen, out);
    terminal.feed(out);
    return out;
  }
};

TEST(ScreenRender, SmallChangesCostFewBytes) {
  Rendered t;
  for (int c = 1; c <= 40; ++c) put(t.screen, c, 5, 'a' + c % 26, 0x1E);
  t.render();
  EXPECT_EQ(t.render(), "") << "nothing changed, cursor at rest";

  put(t.screen, 20, 5, 'Z', 0x1E);
  std::string one = t.render();
  EXPECT_LE(one.size(), 12u) << one;  // a move, the glyph, the move back

  put(t.screen, 21, 5, 'Y', 0x4F);  // new colour: only the changed parts of it
  std::string coloured = t.render();
  // The Z left 93 on 44 and 0x4F is 97 on 41. Both parts change, and 97;41 is shorter than
  // 0;97;41.
  EXPECT_NE(coloured.find("\x1b[97;41m"), std::string::npos) << coloured;

  t.screen.col = 1;
  t.screen.row = 6;
  // Only the cursor moved, and ESC[6H alone would do it in 4 bytes.
  EXPECT_LE(t.render().size(), 8u);
  expectShows(t.terminal, t.screen);
}

TEST(ScreenRender, BlankTailIsErasedInOneSequence) {
  Rendered t;
  for (int c = 1; c <= 80; ++c) put(t.screen, c, 3, 'x', 0x17);
  t.render();
  // The x in column 9 stops the search for the tail, so it starts at column 10 and one ESC[K
  // covers 71 cells.
  for (int c = 10; c <= 80; ++c) put(t.screen, c, 3, ' ', 0x17);
  std::string out = t.render();
  EXPECT_LE(out.size(), 20u) << out;
  EXPECT_NE(out.find("\x1b[K"), std::string::npos);
  expectShows(t.terminal, t.screen);
}

TEST(ScreenRender, BlanksBeforeTextAreErasedNotSent) {
  Rendered t;
  t.render();
  for (int c = 1; c <= 80; ++c) put(t.screen, c, 25, ' ', 0x70);
  // A glyph in column 80 means the row has no blank tail, so the 79 blanks before it have to go as
  // one ESC[79X.
  put(t.screen, 80, 25, 'Z', 0x70);
  std::string out = t.render();
  EXPECT_LE(out.size(), 30u) << out;  // not 79 blanks
  expectShows(t.terminal, t.screen);
}

TEST(ScreenRender, GlyphsOfControlBytesAndUpperHalf) {
  Rendered t;
  put(t.screen, 1, 1, 0x01);
  put(t.screen, 2, 1, 0xC4);
  // Looks like the cleared cell already there, so it sends no bytes.
  put(t.screen, 3, 1, 0x00);
  std::string out = t.render();
  // U+263A and U+2500 directly after each other: neighbouring cells in one attribute need no move
  // or colour between them.
  EXPECT_NE(out.find("\xe2\x98\xba\xe2\x94\x80"), std::string::npos);
  expectShows(t.terminal, t.screen);
}

TEST(ScreenRender, RandomChangesArriveExactly) {
  Rendered t;
  // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    // Every fifth round makes as many changes as there are cells; the others make 0 to 39, and
    // with 0 the cursor alone may move.
    int changes = round % 5 == 0 ? 2000 : static_cast<int>(rng() % 40);
    for (int k = 0; k < changes; ++k) {
      int c = static_cast<int>(1 + rng() % 80), r = static_cast<int>(1 + rng() % 25);
      // Three of the seven look blank, which gives the erase paths work.
      static const std::uint8_t chars[] = {' ', ' ', 'a', 'Q', 0xB3, 0x00, 0x02};
      static const std::uint8_t attrs[] = {0x07, 0x1F, 0x70, 0x8E, 0x17};
      put(t.screen, c, r, chars[rng() % 7], attrs[rng() % 5]);
    }
    if (round % 7 == 3) {  // a row ending in blanks
      int r = static_cast<int>(1 + rng() % 25);
      for (int c = static_cast<int>(1 + rng() % 80); c <= 80; ++c) put(t.screen, c, r, ' ', 0x17);
    }
    t.screen.col = static_cast<int>(1 + rng() % 80);
    t.screen.row = static_cast<int>(1 + rng() % 25);
    t.render();
    expectShows(t.terminal, t.screen);
    // A failed ASSERT in feed or expectShows leaves only that function, so the loop has to be
    // ended here.
    if (HasFatalFailure()) return;
  }
}

TEST(ScreenRender, ForgetRepaintsEverything) {
  Rendered t;
  put(t.screen, 5, 5, 'k');
  t.render();
  rendererForget(t.renderer);
  // The new terminal has no 'k'. A render that still relied on the old keys would not send it
  // again.
  t.terminal = FakeTerminal{};
  std::string out = t.render();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  expectShows(t.terminal, t.screen);
}

TEST(ScreenRender, MonochromeUsesRenditionsNotColours) {
  ScreenRenderer r;
  r.colour = false;
  TextScreen s;
  put(s, 1, 1, 'a', 0x70);
  put(s, 2, 1, 'b', 0x0F);
  std::string out;
  renderScreen(r, s, out);
  // Colour codes 30 to 37 would follow the bracket directly if they came first.
  EXPECT_EQ(out.find("\x1b[3"), std::string::npos) << out;
  // The 'a' turns reverse on with ESC[7m. For the 'b' the reset 0;1 is shorter than 1;27.
  EXPECT_NE(out.find("7m"), std::string::npos) << out;
}

TEST(ScreenRender, HiddenCursorIsToldOnceAndShownAgain) {
  ScreenRenderer r;
  TextScreen s;
  std::string out;
  renderScreen(r, s, out);
  EXPECT_EQ(out.find("\x1b[?25"), std::string::npos) << "a shown cursor is the terminal's own state";
  s.cursorHidden = true;
  out.clear();
  renderScreen(r, s, out);
  // Cells and cursor position are unchanged, so the hiding sequence is the entire output.
  EXPECT_EQ("\x1b[?25l", out);
  out.clear();
  renderScreen(r, s, out);
  EXPECT_EQ("", out);
  s.cursorHidden = false;
  out.clear();
  renderScreen(r, s, out);
  EXPECT_EQ("\x1b[?25h", out);
}

}  // namespace

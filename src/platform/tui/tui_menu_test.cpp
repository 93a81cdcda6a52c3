/*
 * Drives the pull-down menus through menuRun against a cell buffer in memory, with keys taken from
 * a queue instead of a keyboard. The fixture points the global screen at its buffer, builds a bar
 * with two nested pull-downs and installs the scripted reader. Tests then check the item and key
 * returned, the levels left open, or the characters and attributes in the cells. Screen state and
 * key queue are globals, so SetUp resets both, and TearDown drops the pointer to the buffer before
 * the fixture goes away.
 */
#include "platform/tui/tui_menu.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/tui/tui_screen.h"

namespace {

// The six drawn roles have different values, so an attribute read back from a cell tells which
// role painted it.
constexpr MenuColours COLOURS{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};

// A bar with File (a pull-down with Open, Recent (a pull-down), Dup) and Quit.
void buildSample(Menu& m) {
  menuCreate(m, {KEY_F10}, nullptr);
  menuSubMenu(m, 10, 2, 25, MenuOrientation::horizontal, FRAME_SINGLE, COLOURS, " Bar ");
  menuAddItem(m, " File ", 2, 2, 0, "file help");
  menuSubMenu(m, 11, 4, 25, MenuOrientation::vertical, FRAME_SINGLE, COLOURS, "");
  menuAddItem(m, "Open", 1, 1, 1, "open help");
  menuAddItem(m, "Recent", 2, 1, 2, "recent help");
  // Has to come straight after Recent, since a sub-menu attaches to the item added last; ending it
  // lets Dup one go into File's level again.
  menuSubMenu(m, 20, 6, 25, MenuOrientation::vertical, FRAME_SINGLE, COLOURS, "");
  menuAddItem(m, "First", 1, 1, 3, "first help");
  menuAddItem(m, "Second", 2, 1, 4, "second help");
  menuEndSubMenu(m);
  menuAddItem(m, "Dup one", 3, 1, 5, "dup help");  // D
  menuAddItem(m, "Also Dup", 4, 6, 6, "also help");  // D as well: the first one wins
  menuEndSubMenu(m);
  // The label brings its own blank, so the hot letter Q is at position 2; with the bar at column
  // 10, position 12 puts the label at column 22.
  menuAddItem(m, " Quit ", 12, 2, 9, "quit help");
  menuEndSubMenu(m);
  menuPrepare(m);
}

std::deque<std::uint16_t> script;
std::uint16_t scripted() {
  // menuRun loops until a key makes it return, so an exhausted script answers Esc, which closes
  // level after level and ends the run instead of hanging the test.
  if (script.empty()) return KEY_ESC;
  std::uint16_t k = script.front();
  script.pop_front();
  return k;
}

class MenuTest : public ::testing::Test {
 protected:
  std::uint8_t cells[TUI_COLS * TUI_ROWS * 2] = {};
  Menu m;
  void SetUp() override {
    // The default state is off the console, so hiding the cursor or drawing touches nothing but
    // this state and the buffer.
    tuiScreen = TuiScreenState{};
    tuiScreen.cells = cells;
    buildSample(m);
    m.readKey = scripted;
    script.clear();
  }
  void TearDown() override { tuiScreen = TuiScreenState{}; }
  MenuResult run(std::initializer_list<std::uint16_t> keys) {
    script.assign(keys);
    return menuRun(m);
  }
  // Column c lands at index c - 1, so substr(11, 6) reads columns 12 to 17.
  std::string row(int r) {
    std::string s;
    for (int c = 1; c <= TUI_COLS; ++c) s.push_back(static_cast<char>(tuiCharAt(c, r)));
    return s;
  }
};

struct KeyCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  int number;
  std::uint16_t key;
  std::size_t openAfter;  // levels open when the menu returns
};

TEST_F(MenuTest, KeysChooseItems) {
  // In the second case the first Down opens File on Open, the next two move to Recent and Dup one,
  // and Enter returns 5. Cases that end at the bar with File highlighted return 0, File's own
  // number.
  const KeyCase cases[] = {
      {"enter opens, enter chooses", {KEY_ENTER, KEY_ENTER}, 1, KEY_ENTER, 2},
      {"down from the bar opens", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, 5, KEY_ENTER, 2},
      {"up wraps to the last", {KEY_ENTER, KEY_UP, KEY_ENTER}, 6, KEY_ENTER, 2},
      {"hot letters to any depth", {'f', 'R', 's'}, 4, KEY_ENTER, 3},
      {"a shared hot letter takes the first", {'F', 'd'}, 5, KEY_ENTER, 2},
      {"hot letter on the bar", {'q'}, 9, KEY_ENTER, 1},
      {"right moves along the bar", {KEY_RIGHT, KEY_ENTER}, 9, KEY_ENTER, 1},
      {"esc at the bar returns its item", {KEY_ESC}, 0, KEY_ESC, 1},
      {"esc closes one level at a time", {'F', 'R', KEY_ESC, KEY_ESC, KEY_ESC}, 0, KEY_ESC, 1},
      {"F10 from the deepest level", {'F', 'R', KEY_DOWN, KEY_F10}, 4, KEY_F10, 3},
      {"F10 at the bar", {KEY_RIGHT, KEY_F10}, 9, KEY_F10, 1},
      {"right beside a pull-down goes to the next bar item", {'F', KEY_RIGHT, KEY_ENTER}, 9, KEY_ENTER, 1},
      {"unknown keys do nothing", {'z', KEY_INS, 'F', 'x', KEY_HOME, KEY_ENTER}, 1, KEY_ENTER, 2},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Open levels and highlights outlive a run, so each case builds the menu again.
    buildSample(m);
    m.readKey = scripted;
    script.assign(c.keys.begin(), c.keys.end());
    MenuResult r = menuRun(m);
    EXPECT_EQ(c.number, r.number);
    EXPECT_EQ(c.key, r.key);
    EXPECT_EQ(c.openAfter, m.open.size());
    EXPECT_TRUE(script.empty()) << "keys left over";
    // Must happen before the next rebuild, while the menu still holds the cells its boxes cover.
    menuErase(m);
  }
}

TEST_F(MenuTest, StateIsKeptBetweenRuns) {
  MenuResult r = run({'F', 'R', KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(4, r.number);
  // The same sub-menus are open and the same item is highlighted: Enter gives it again.
  r = run({KEY_ENTER});
  EXPECT_EQ(4, r.number);
  // Esc closes Recent's box, Down moves from Recent to Dup one, and Enter returns 5.
  r = run({KEY_ESC, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(5, r.number);
}

TEST_F(MenuTest, DrawsOverThePictureAndPutsItBack) {
  for (int r = 1; r <= TUI_ROWS; ++r) tuiWriteAt(1, r, std::string(80, '.'), 0x07);
  run({'F', 'R', KEY_ENTER});
  EXPECT_EQ(" File ", row(3).substr(11, 6)) << "a bar item starts at the bar's left column + its position";
  EXPECT_EQ(" Open", row(5).substr(11, 5)) << "a sub-menu item: a blank and the label, one column in";
  EXPECT_EQ(" First", row(7).substr(20, 6));
  EXPECT_EQ(0x40, tuiAttrAt(21, 7)) << "the highlighted item";
  EXPECT_EQ(0x50, tuiAttrAt(22, 8)) << "the hot letter of an item not highlighted";
  EXPECT_EQ("first help", row(25).substr(0, 10));
  EXPECT_EQ(0x60, tuiAttrAt(1, 25));
  menuErase(m);
  // Row 25 is left out: the help line is written there without saving what it covers, so erasing
  // does not bring the dots back.
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(std::string(80, '.'), row(r)) << r;
  EXPECT_EQ(3u, m.open.size()) << "erasing keeps what is open";
  menuRedraw(m);
  EXPECT_EQ(" First", row(7).substr(20, 6));
}

TEST_F(MenuTest, ASubMenuStaysOverItsParentAfterARun) {
  // Recent's box (columns 20 to 29, rows 6 to 9) lies over File's items on rows 6 to 8.
  run({'F', 'R', KEY_ENTER});
  // Index 19 is column 20, the box's left edge; Second has 6 letters, plus 2 for padding and 2 for
  // the frame, which makes 10 columns.
  const std::string box[] = {row(6).substr(19, 10), row(7).substr(19, 10), row(8).substr(19, 10)};
  ASSERT_EQ('\xDA', box[0][0]);
  ASSERT_EQ(" First  \xB3", box[1].substr(1));
  // Only characters are compared, so the highlight moved by Down does not matter; what counts is
  // that File's items never end up over the box.
  for (auto keys : {std::initializer_list<std::uint16_t>{KEY_ENTER}, {KEY_DOWN, KEY_ENTER}, {KEY_F10}}) {
    run(keys);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(box[i], row(6 + i).substr(19, 10)) << "row " << 6 + i;
  }
}

TEST_F(MenuTest, ItemTextFunctionShowsValues) {
  // The text arrives already padded to 10 columns; keeping the first 5 and adding =on gives 8,
  // which the drawing pads to 10 again.
  m.itemText = [](const std::string& text, int number) { return number == 1 ? text.substr(0, 5) + "=on" : text; };
  run({'F', KEY_F10});
  EXPECT_EQ(" Open=on", row(5).substr(11, 8));
  MenuLevel& file = m.levels[1];
  EXPECT_EQ(10, menuInnerWidth(file)) << "the longest label + 2";
  EXPECT_EQ("  \xB3", row(5).substr(19, 3)) << "padded to the inner width, then the frame";
}

}  // namespace

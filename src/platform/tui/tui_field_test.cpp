/*
 * Tests field editing in two layers: key lists go straight into fieldKey, and then tuiEditField
 * runs on a screen that is a plain array, with keys from a script. The screen tests share the
 * global tuiScreen, so each sets it up anew and resets it at the end, when the local cells it
 * points to are about to go away.
 */
#include "platform/tui/tui_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tui/tui_screen.h"

namespace {

struct FieldCase {
  const char* name;
  const char* start;
  std::size_t maxLen;
  std::vector<std::uint16_t> keys;  // the last one ends the edit
  const char* text;
  FieldStep step;
};

TEST(FieldEdit, Keys) {
  // Two traces: "OLD" starts with the cursor at 3, Left makes it 2 and X goes in there, giving
  // "OLXD". In "one two three" two word moves go from 13 to 8 to 4, where 0x14 removes "two " with
  // its blank.
  const FieldCase cases[] = {
      {"a first character replaces the text", "OLD.EXE", 32, {'n', 'e', 'w', KEY_ENTER}, "new", FieldStep::accepted},
      {"a movement first keeps it", "OLD", 32, {KEY_LEFT, 'X', KEY_ENTER}, "OLXD", FieldStep::accepted},
      {"backspace first edits", "OLD", 32, {KEY_BACKSPACE, KEY_ENTER}, "OL", FieldStep::accepted},
      {"esc restores", "OLD", 32, {'x', 'y', KEY_ESC}, "OLD", FieldStep::cancelled},
      {"never past the maximum", "", 3, {'a', 'b', 'c', 'd', KEY_HOME, 'e', KEY_ENTER}, "abc", FieldStep::accepted},
      {"insert off overwrites", "abc", 9, {KEY_HOME, KEY_INS, 'X', 'Y', KEY_ENTER}, "XYc", FieldStep::accepted},
      {"overwrite at the end appends within the maximum", "ab", 3, {KEY_INS, KEY_END, 'c', 'd', KEY_ENTER}, "abc",
       FieldStep::accepted},
      {"del and home", "abc", 9, {KEY_HOME, KEY_DEL, KEY_ENTER}, "bc", FieldStep::accepted},
      {"word left and delete word", "one two three", 32, {KEY_CTRL_LEFT, KEY_CTRL_LEFT, 0x14, KEY_ENTER},
       "one three", FieldStep::accepted},
      {"delete to the end", "one two", 32, {KEY_HOME, KEY_CTRL_RIGHT, 0x19, KEY_ENTER}, "one ", FieldStep::accepted},
      {"control characters are not typed", "ab", 9, {KEY_END, 0x01, 0x07, KEY_ENTER}, "ab", FieldStep::accepted},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldEdit f;
    fieldStart(f, c.start, c.maxLen, 10);
    FieldStep step = FieldStep::editing;
    for (std::uint16_t k : c.keys) step = fieldKey(f, k);
    EXPECT_EQ(c.step, step);
    EXPECT_EQ(c.text, f.text);
    EXPECT_LE(f.text.size(), c.maxLen);
  }
}

TEST(FieldEdit, ScrollsToKeepTheCursorInTheVisibleWidth) {
  FieldEdit f;
  fieldStart(f, "abcdefghijkl", 32, 5);
  EXPECT_EQ(12u, f.cursor);
  // The cursor stands after the twelfth letter, so five columns show positions 8 to 12: four
  // letters and the free place.
  EXPECT_EQ(8u, f.scroll);
  fieldKey(f, KEY_HOME);
  EXPECT_EQ(0u, f.scroll);
}

std::vector<std::uint16_t> keys;
std::size_t next = 0;
// A script that runs out yields Esc, so an edit that fails to end on its Enter is cancelled and
// fails its check instead of reading keys for ever.
std::uint16_t scripted() { return next < keys.size() ? keys[next++] : KEY_ESC; }

TEST(FieldEdit, OnTheScreenTrimmedOnEnterOldOnEsc) {
  std::uint8_t cells[TUI_COLS * TUI_ROWS * 2] = {};
  tuiScreen = TuiScreenState{};
  tuiScreen.cells = cells;
  tuiScreen.keySource = scripted;
  // The first blank replaces "old"; the field then holds " a b  ", which Enter trims to "a b".
  keys = {' ', 'a', ' ', 'b', ' ', ' ', KEY_ENTER};
  next = 0;
  std::string text = "old";
  EXPECT_TRUE(tuiEditField(5, 3, text, 32, 8, 0x75));
  EXPECT_EQ("a b", text);
  // The screen still shows the untrimmed text of the last drawing, so column 5 is blank and the a
  // is at 6.
  EXPECT_EQ(' ', tuiCharAt(5, 3));
  EXPECT_EQ('a', tuiCharAt(6, 3));
  // Eight columns from 5 end at 12.
  EXPECT_EQ(0x75, tuiAttrAt(12, 3)) << "the whole visible width";
  keys = {'x', KEY_ESC};
  next = 0;
  EXPECT_FALSE(tuiEditField(5, 3, text, 32, 8, 0x75));
  EXPECT_EQ("a b", text);
  tuiScreen = TuiScreenState{};
}

int limitRow = 0;
std::size_t limitLen = 0;
void atLimit(int row, std::size_t maxLen) { limitRow = row, limitLen = maxLen; }
std::string refuseShort(std::string_view text) { return text.size() < 2 ? "too short" : ""; }

TEST(FieldEdit, AFullFieldAndARefusedTextAreTold) {
  std::uint8_t cells[TUI_COLS * TUI_ROWS * 2] = {};
  tuiScreen = TuiScreenState{};
  tuiScreen.cells = cells;
  tuiScreen.keySource = scripted;
  FieldRules rules;
  rules.atLimit = atLimit;
  rules.refusal = refuseShort;
  rules.messageAttr = 0x0E;
  // Enter refuses "a" as too short, b and c fill the field to its three characters, d does not fit
  // and calls atLimit, and the last Enter accepts.
  keys = {'a', KEY_ENTER, 'b', 'c', 'd', KEY_ENTER};
  next = 0;
  std::string text;
  EXPECT_TRUE(tuiEditField(5, 3, text, 3, 8, 0x75, rules));
  EXPECT_EQ("abc", text) << "stops at its limit";
  EXPECT_EQ(3, limitRow);
  EXPECT_EQ(3u, limitLen) << "and says so";
  // messageRow was left at its default, TUI_ROWS.
  EXPECT_EQ('t', tuiCharAt(1, TUI_ROWS)) << "the refusal of \"a\" on the bottom row";
  EXPECT_EQ(0x0E, tuiAttrAt(1, TUI_ROWS));
  // Cleared so that the 3 from the first edit cannot pass for a new call. Here x replaces "abc"
  // and y makes two characters, one below the limit.
  limitLen = 0;
  keys = {'x', 'y', KEY_ENTER};
  next = 0;
  EXPECT_TRUE(tuiEditField(5, 3, text, 3, 8, 0x75, rules));
  EXPECT_EQ(0u, limitLen) << "nothing to tell below the limit";
  tuiScreen = TuiScreenState{};
}

}  // namespace

// The installer's menu loop driven by scripted keys on a screen of its own: what the
// sysop presses, what the record holds and what the items show afterwards.
#include "installer/menu_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "installer/config_load.h"
#include "installer/menu_tree.h"
#include "installer/option_editors.h"
#include "installer/preview.h"
#include "platform/file_size_limit.h"
#include "platform/temp_dir.h"
#include "platform/tui/tui_screen.h"
#include "platform/tui/tui_window.h"

namespace {

// Only blanks at the end go; the leading blank of the item texts stays and is compared.
std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Namespace state, because the key source is the free function scripted and not a fixture method.
// The picker tests fill it themselves; the others go through run.
std::vector<std::uint16_t> script;
// Goes on counting past the end of the script, so its value after a run tells exactly how many
// keys were read.
std::size_t scriptAt = 0;
std::vector<std::string> bottomRowAtKey;  // the help row as each key was read
// Past the script the sysop backs out, quits and answers No, so a test that goes wrong
// ends instead of waiting.
std::uint16_t scripted() {
  // Column 1 is left out: it holds the help mark, so the recorded text starts with the help words
  // themselves.
  std::string bottom;
  for (int c = 2; c <= TUI_COLS; ++c) bottom.push_back(static_cast<char>(tuiCharAt(c, TUI_ROWS)));
  // Stored before the key is handed over, so entry n shows the screen as keys 0 to n - 1 left it.
  bottomRowAtKey.push_back(bottom);
  if (scriptAt < script.size()) return script[scriptAt++];
  static const std::uint16_t leave[] = {KEY_ESC, KEY_ESC, KEY_ESC, KEY_ESC, 'Q', 'N'};
  // The index carries on from the script's length, so the way out may be entered in the middle:
  // after a script of 4 keys the first one is leave[4], 'Q'. The six keys then repeat.
  return leave[scriptAt++ % 6];
}

// The screen, windows, menu and settings are globals that outlive a test, so SetUp puts them back
// for each one; otherwise a test would start from what the last one chose.
class MenuLoop : public ::testing::Test {
 protected:
  TempDir dir;
  // Two bytes a cell, the character and its attribute.
  std::uint8_t cells[TUI_COLS * TUI_ROWS * 2] = {};
  // The length is given because the record contains zero bytes, such as highChars at its default,
  // where a C string would end.
  const std::string factory{reinterpret_cast<const char*>(recordBytes(defaultConfig)), CONFIG_SIZE};
  void SetUp() override {
    // The blank state comes first: assigned later, it would drop the cell buffer and the key
    // source again.
    tuiScreen = TuiScreenState{};
    tuiScreen.cells = cells;
    tuiScreen.keySource = scripted;
    tuiWindows = TuiWindowState{};
    otherChoices = OtherChoices{};
    menuTree = MenuTreeState{};
    TempDir::write("PENLARK.CFG", factory);  // nothing written at start-up
    // -1 means go on. The load has to come before buildMenu and paintPreview, which work from the
    // loaded settings.
    ASSERT_EQ(-1, loadConfigFiles(nullptr).exitCode);
    buildMenu();
    paintPreview();
  }
  // The global screen points into this fixture's cells, which are about to go.
  void TearDown() override { tuiScreen = TuiScreenState{}; }
  // Rewinds the keys but not the settings or the menu, so a second run in a test carries on from
  // the choices of the first. The result is menuLoop's: true when the configuration was saved.
  bool run(std::vector<std::uint16_t> keys) {
    script = std::move(keys);
    scriptAt = 0;
    bottomRowAtKey.clear();
    return menuLoop();
  }
  std::string row(int r) {
    std::string s;
    for (int c = 1; c <= TUI_COLS; ++c) s.push_back(static_cast<char>(tuiCharAt(c, r)));
    return s;
  }
  std::string onDisk() { return TempDir::read("PENLARK.CFG"); }
  // What an item shows now.
  static std::string shown(int number) {
    // Goes the way the menu does, base text first and then the value laid over it, so the tests
    // check the positions in itemValueText too. A number that no item has gives an empty string.
    for (const MenuLevel& l : menuTree.menu.levels) {
      for (const MenuItem& it : l.items) {
        if (it.number == number) return itemValueText(menuItemBaseText(l, it), number);
      }
    }
    return "";
  }
};

// H is the first press and the four Enters after it are the rest: 0, 1, 0, 1, 0, 1.
TEST_F(MenuLoop, HighCharactersFivePressesIsYesAndSavedOnYes) {
  EXPECT_TRUE(run({'S', 'E', 'H', KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_F10, KEY_ENTER, KEY_ESC,
                   KEY_ESC, 'Q', 'y'}));
  EXPECT_EQ(1, settings.liveConfig.highChars);
  EXPECT_EQ(" High characters     : Yes ", shown(ITEM_HIGH_CHARS));
  std::string disk = onDisk();
  ASSERT_EQ(CONFIG_SIZE, disk.size());
  EXPECT_EQ(1, disk[offsetof(ConfigRecord, highChars)]);
  EXPECT_EQ("Saving Changes....", row(25).substr(0, 18));
}

// D and Enter toggle Local Display there and back, so the live record equals the saved one again.
TEST_F(MenuLoop, ToggledTwiceQuitsWithoutTheQuestion) {
  // After Quit with no change the loop ends at once: the keys after it are never read.
  EXPECT_FALSE(run({'S', 'E', 'D', KEY_ENTER, KEY_ESC, KEY_ESC, 'Q', 'y'}));
  // Seven of the eight keys: the 'y' would only be read by a save question.
  EXPECT_EQ(7u, scriptAt);
  EXPECT_EQ(factory, onDisk());
}

TEST_F(MenuLoop, EscInTheSaveQuestionStaysAndTheNextQuitAsksAgain) {
  EXPECT_FALSE(run({'S', 'E', 'M', KEY_ESC, KEY_ESC, 'Q', KEY_ESC, 'Q', 'n'}));
  // All nine keys: Esc answers the first question, and the second Q has to ask again for the 'n'
  // to be read.
  EXPECT_EQ(9u, scriptAt);
  EXPECT_EQ(factory, onDisk()) << "No: nothing written";
}

// A and three Enters are four steps in a cycle of three values, so they end where the single step
// of Z does. S and Enter take the swap drive from none over C to D.
TEST_F(MenuLoop, CyclesShowTheirValues) {
  run({'S', 'U', 'A', KEY_ENTER, KEY_ENTER, KEY_ENTER, 'Z', KEY_ESC, 'E', 'S', KEY_ENTER, KEY_F10});
  EXPECT_EQ(UPLOAD_PRIVILEGED_ONLY, settings.liveConfig.uploadAllowed);
  EXPECT_EQ(UPLOAD_PRIVILEGED_ONLY, settings.liveConfig.zmodemAutoUpload);
  EXPECT_EQ('D', settings.liveConfig.swapDrive);
  EXPECT_EQ(" Swap drive to shell : D   ", shown(ITEM_SWAP_DRIVE));
  EXPECT_EQ(" Allow Zmodem autoupload : Privileged users only", trimRight(shown(ITEM_ZMODEM_AUTO)));
}

TEST_F(MenuLoop, QuotePrefixAndTaglinesAreSetUnderEditorOptions) {
  // The added blank only evens out the lengths: the item is 27 wide, and the expected text has one
  // blank more.
  EXPECT_EQ(" Quote prefix        :Auto  ", shown(ITEM_QUOTE_PREFIX) + " ");
  EXPECT_EQ(" Taglines at save    : No  ", shown(ITEM_TAGLINES));
  // Q and Enter are two steps, Auto to initials to the string; T is a single toggle.
  EXPECT_TRUE(run({'S', 'E', 'Q', KEY_ENTER, 'T', KEY_ESC, KEY_ESC, 'Q', 'y'}));
  EXPECT_EQ(QUOTE_PREFIX_STRING, settings.liveConfig.quotePrefix);
  EXPECT_EQ(TAGLINES_ON, settings.liveConfig.taglinesAtSave);
  EXPECT_EQ(" Quote prefix        : >    ", shown(ITEM_QUOTE_PREFIX) + " ");
  EXPECT_EQ(" Taglines at save    : Yes  ", shown(ITEM_TAGLINES) + " ");
  std::string disk = onDisk();
  // Plain offsets instead of offsetof pin the place in the file: a field that moved in the record
  // would take offsetof along and go unnoticed.
  EXPECT_EQ(QUOTE_PREFIX_STRING, disk[432]);
  EXPECT_EQ(TAGLINES_ON, disk[433]);
  run({'S', 'E', 'Q', KEY_F10});
  EXPECT_EQ(QUOTE_PREFIX_NONE, settings.liveConfig.quotePrefix);
  EXPECT_EQ(" Quote prefix        :None  ", shown(ITEM_QUOTE_PREFIX) + " ");
  run({'S', 'E', 'Q', 'Q', KEY_F10});
  EXPECT_EQ(QUOTE_PREFIX_INITIALS, settings.liveConfig.quotePrefix) << "auto, then initials";
  EXPECT_EQ(" Quote prefix        :JD>   ", shown(ITEM_QUOTE_PREFIX) + " ");
}

TEST_F(MenuLoop, TheBottomRowExplainsTheQuotePrefix) {
  run({'S', 'E', KEY_END, KEY_UP, KEY_F10});
  ASSERT_GE(bottomRowAtKey.size(), 5u);

  // Entry 3 was taken as KEY_UP was read, so it shows what KEY_END did: the last item, Taglines.
  // Entry 4 shows the item above it.
  EXPECT_EQ("Add a tagline of PENLARK.TAG to the BBS's tagline file at save.", trimRight(bottomRowAtKey[3]));
  EXPECT_EQ("Before quoted lines: Auto (JD> if the author is named), JD>, \" > \" or None.",
            trimRight(bottomRowAtKey[4]));
}

TEST_F(MenuLoop, QuoteAndFrameChoicesRepaintThePreview) {
  run({'S', 'Q', 'D', KEY_ESC, 'F', 'A', KEY_F10});
  EXPECT_EQ(0xCD, settings.liveConfig.quoteLineChar) << "D chooses Double Line, the first with that letter";
  EXPECT_EQ(0, std::memcmp(settings.liveConfig.frameChars, FRAME_ASCII.c, 6));
  // The open menus cover part of the preview, so they are taken off before the cells are read.
  menuErase(menuTree.menu);
  EXPECT_EQ(std::string(23, '\xCD') + " Quote window \xCD", row(19).substr(0, 38));
  EXPECT_EQ('+', tuiCharAt(39, 5)) << "the help-window sample in the new frame";
  EXPECT_EQ('|', tuiCharAt(80, 12));
}

TEST_F(MenuLoop, VerticalDoubleFrameEndsInItsOwnCorner) {
  // Differs from the frame the menu offers only in the fourth byte, the lower-right corner.
  const std::uint8_t stored[6] = {0xD6, 0xD3, 0xB7, 0xD0, 0xC4, 0xBA};  // as an earlier plkinst wrote it
  std::memcpy(settings.liveConfig.frameChars, stored, 6);
  // Both records must agree, or Quit would find a change and ask.
  settings.savedConfig = settings.liveConfig;
  EXPECT_FALSE(run({'S', 'Q', KEY_ESC, KEY_ESC, 'Q'})) << "kept as it is: nothing to save";
  EXPECT_EQ(0, std::memcmp(settings.liveConfig.frameChars, stored, 6));
  // Choosing the item replaces all six bytes, so the old corner goes only when the sysop picks the
  // frame again.
  run({'S', 'F', 'V', KEY_F10});
  const std::uint8_t chosen[6] = {0xD6, 0xD3, 0xB7, 0xBD, 0xC4, 0xBA};  // the lower-right corner as the rest
  EXPECT_EQ(0, std::memcmp(settings.liveConfig.frameChars, chosen, 6));
  EXPECT_EQ(" Vetical double : \xD6\xD3\xB7\xBD\xC4\xBA", trimRight(shown(ITEM_FRAME_VERT_DOUBLE)));
}

TEST_F(MenuLoop, RestoreDefaultsKeepsTheBoardsIdentity) {
  // Set behind the menu's back, with two values that must survive the restore and three that must
  // not.
  settings.liveConfig.bbsName = "Night Owl";
  settings.liveConfig.netAddress = "2:250/1";
  settings.liveConfig.highChars = 1;
  settings.liveConfig.quotePrefix = QUOTE_PREFIX_STRING;
  settings.colorAttr[COLOUR_MESSAGE] = 0x1E;
  run({'S', 'R', 'y', KEY_F10});
  EXPECT_EQ("Night Owl", settings.liveConfig.bbsName.str());
  EXPECT_EQ("2:250/1", settings.liveConfig.netAddress.str());
  EXPECT_EQ(0, settings.liveConfig.highChars);
  EXPECT_EQ(QUOTE_PREFIX_AUTO, settings.liveConfig.quotePrefix);
  EXPECT_EQ(0x07, settings.colorAttr[COLOUR_MESSAGE]);
  EXPECT_EQ(0x07, tuiAttrAt(1, 3)) << "the preview in the default colours";
  EXPECT_EQ(" Penlark 1.20 - Night Owl 2:250/1", row(1).substr(0, 33));
}

TEST_F(MenuLoop, IdentityAndPathsAreEditedInPlace) {
  // The letter of an item opens its field at once. The log file starts as SYSTEM.LOG, so ending
  // with exactly BBS.LOG shows that typing replaces the old text.
  run({'S', 'B', 'M', 'y', ' ', 'B', 'B', 'S', KEY_ENTER, 'N', '1', ':', '2', '/', '3', KEY_ENTER, 'L', 'B', 'B',
       'S', '.', 'L', 'O', 'G', KEY_ENTER, KEY_F10});
  EXPECT_EQ("My BBS", settings.liveConfig.bbsName.str());
  EXPECT_EQ("1:2/3", settings.liveConfig.netAddress.str());
  EXPECT_EQ("BBS.LOG", settings.liveConfig.logFilePath.str());
  EXPECT_EQ(" Penlark 1.20 - My BBS 1:2/3", row(1).substr(0, 28));
  EXPECT_EQ(" BBS name        : My BBS", trimRight(shown(ITEM_BBS_NAME)));
}

TEST_F(MenuLoop, AFailedSaveIsToldAndTheMenuComesBack) {
  {
    // The record is longer than 100 bytes, so writing it fails. The limit ends with this block,
    // which lets the second save through.
    FileSizeLimit limit(100);
    // Yes to the save, which fails: the box, Esc; the menu is back, everything kept.
    EXPECT_FALSE(run({'S', 'E', 'H', KEY_ESC, KEY_ESC, 'Q', 'y', KEY_ESC, KEY_F10}));
    EXPECT_EQ(1, settings.liveConfig.highChars);
    EXPECT_EQ(factory, onDisk());
  }
  // The failed save must not count as saved: Quit still finds the change and asks.
  EXPECT_TRUE(run({'Q', 'y'}));
  EXPECT_EQ(1, onDisk()[offsetof(ConfigRecord, highChars)]);
}

TEST_F(MenuLoop, TheColourPickerChangesTheMessageColour) {
  // From light grey on black (f 7, b 0) to f 9, b 1: bright blue on blue.
  run({'S', 'C', 'M', KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_ENTER, KEY_F10});
  // Background in the high four bits, foreground in the low four: 1 * 16 + 9.
  EXPECT_EQ(0x19, settings.colorAttr[COLOUR_MESSAGE]);
  EXPECT_EQ(0x19, tuiAttrAt(1, 5)) << "the message text repainted";
  // The picker changes the attribute only; the colour string in the record follows with this call.
  // Foreground 9 is bright blue, hence 1;34, and background 1 gives 44.
  attrsToColors();
  EXPECT_EQ("0;1;34;44", colors(settings.liveConfig, COLOUR_MESSAGE).str());
}

TEST_F(MenuLoop, ItemsShowTheirValuesAtTheirPositions) {
  EXPECT_EQ(" Frame           : \xDA\xC0\xBF\xD9\xC4\xB3", shown(ITEM_FRAME).substr(0, 25));
  // Padded to the full 29, so a shorter value leaves nothing of an older one on the screen.
  EXPECT_EQ(29u, shown(ITEM_FRAME).size());
  EXPECT_EQ(" Swap drive to shell :None  ", shown(ITEM_SWAP_DRIVE) + " ");
  EXPECT_EQ(" Quote char      : \"\xC4\xC4\xC4\"", shown(ITEM_QUOTE).substr(0, 24));
  EXPECT_EQ(" Other       : \"   \" ", shown(ITEM_QUOTE_OTHER));
  EXPECT_EQ(" Log file : SYSTEM.LOG", shown(ITEM_LOG_FILE).substr(0, 22));
}

TEST_F(MenuLoop, MonochromeScreensUseTheMonochromeColourSet) {
  menuTree = MenuTreeState{};
  // Set before buildMenu, which picks the colour set as it opens each level; set afterwards it
  // would not reach them.
  menuTree.mono = true;
  buildMenu();
  for (const MenuLevel& l : menuTree.menu.levels) EXPECT_EQ(MONO_MENU_COLOURS, l.colours);
  menuTree = MenuTreeState{};
  buildMenu();
  EXPECT_EQ(MAIN_MENU_COLOURS, menuTree.menu.levels[0].colours);
  EXPECT_EQ(SUBMENU_COLOURS, menuTree.menu.levels.back().colours);
}

TEST(ColourGrid, Moves) {
  // f runs from 0 to 15 and b from 0 to 7. Each axis stops at its own edge, so a diagonal key at
  // the left edge still moves up: {0, 3} goes to {0, 2}.
  struct Case {
    const char* name;
    ColourCell from;
    std::uint16_t key;
    ColourCell to;
  } cases[] = {
      {"left at the edge", {0, 3}, KEY_LEFT, {0, 3}},
      {"home at the left edge still goes up", {0, 3}, KEY_HOME, {0, 2}},
      {"pgdn in the corner", {15, 7}, KEY_PGDN, {15, 7}},
      {"pgup", {4, 4}, KEY_PGUP, {5, 3}},
      {"end", {4, 4}, KEY_END, {3, 5}},
      {"down at the bottom keeps the column", {2, 7}, KEY_DOWN, {2, 7}},
      {"right", {14, 0}, KEY_RIGHT, {15, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColourCell got = colourGridMove(c.from, c.key);
    EXPECT_EQ(c.to.f, got.f);
    EXPECT_EQ(c.to.b, got.b);
  }
}

// The same fixture under a suite name of its own; these tests call colorEditor directly, without
// the menu.
class Picker : public MenuLoop {};

TEST_F(Picker, EqualNumbersCannotBeChosenAndEscRestores) {
  std::uint8_t attr = 0x07;
  script = {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_DOWN, KEY_ENTER,  // f 1, b 1: refused
            KEY_RIGHT, ' '};                                                                    // f 2 on b 1
  scriptAt = 0;
  EXPECT_TRUE(colorEditor(attr));
  // The refused Enter left the picker open, so the blank could choose f 2 on b 1.
  EXPECT_EQ(0x12, attr);
  // Esc after two moves: the result is false and attr keeps the colour it came in with.
  script = {KEY_DOWN, KEY_DOWN, KEY_ESC};
  scriptAt = 0;
  EXPECT_FALSE(colorEditor(attr));
  EXPECT_EQ(0x12, attr);
}

}  // namespace

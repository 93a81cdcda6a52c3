// Pull-down menus of the toolkit: a top bar and sub-menus to any depth, each with its
// place, orientation, frame, colour set and header; items with display positions, hot
// letters, item numbers and help lines. The menu keeps which sub-menus are open and
// which item is highlighted between runs. menuHandleKey is the model (keys in, state
// and results out, no drawing); menuRun draws it and reads keys through a replaceable
// reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tui/tui_screen.h"
#include "platform/tui/tui_window.h"

enum class MenuOrientation : std::uint8_t { vertical, horizontal };

// Eight attributes: frame, header, body, selected item, hot letter, help line, and two
// that are kept as given.
using MenuColours = std::array<std::uint8_t, 8>;
enum MenuColourIndex { MENU_FRAME = 0, MENU_HEADER, MENU_BODY, MENU_SELECTED, MENU_HOT, MENU_HELP };

struct MenuItem {
  std::string label;
  int pos = 1;     // column of a top-bar item (from the bar's left column), row of a sub-menu item
  int hotPos = 0;  // 1-based position of the hot letter in the label; 0 for none
  int number = 0;  // what the menu returns when the item is chosen
  std::string help;
  int sub = -1;  // the level this item opens, -1 for none
};

struct MenuLevel {
  int left = 1, top = 1, helpRow = TUI_ROWS;
  MenuOrientation orientation = MenuOrientation::vertical;
  TuiFrame frame = FRAME_SINGLE;
  MenuColours colours{};
  std::string header;
  int width = 0;  // 0: from the longest label
  std::vector<MenuItem> items;
  int selected = 0;  // index into items
};

// The text an item shows, given its text as the menu would draw it and its number.
using MenuItemText = std::string (*)(const std::string& text, int number);
using MenuKeyReader = std::uint16_t (*)();

struct Menu {
  std::vector<MenuLevel> levels;  // levels[0] is the top
  std::vector<std::uint16_t> exitKeys;
  MenuItemText itemText = nullptr;
  MenuKeyReader readKey = nullptr;  // tuiReadKeyWord when null
  std::vector<int> building;  // levels being filled, innermost last
  std::vector<int> open;      // open levels, from the top down
  std::vector<TuiSavedRect> below;  // what each drawn open level covers
};

struct MenuResult {
  int number = 0;
  std::uint16_t key = 0;
};

void menuCreate(Menu& m, std::vector<std::uint16_t> exitKeys, MenuItemText itemText);
// The first call makes the top level; each later one a sub-menu of the item added last.
void menuSubMenu(Menu& m, int left, int top, int helpRow, MenuOrientation orientation, const TuiFrame& frame,
                 const MenuColours& colours, std::string header);
void menuSetWidth(Menu& m, int width);
void menuAddItem(Menu& m, std::string label, int pos, int hotPos, int number, std::string help);
void menuEndSubMenu(Menu& m);
void menuPrepare(Menu& m);

// Model: applies one key. True when the menu returns, with the item and the key.
bool menuHandleKey(Menu& m, std::uint16_t key, MenuResult& result);

// Shows the open menus and runs until an item is chosen; they stay on the screen.
MenuResult menuRun(Menu& m);
// Takes the open menus off the screen, keeping what is open, and puts them back.
void menuErase(Menu& m);
void menuRedraw(Menu& m);

// Geometry of a level: the box with its frame, and its inner width.
TuiRect menuLevelRect(const MenuLevel& level);
int menuInnerWidth(const MenuLevel& level);
// The text an item shows before the item-text function: a blank and the label padded
// to the inner width for a sub-menu item, the label itself on a top bar.
std::string menuItemBaseText(const MenuLevel& level, const MenuItem& item);

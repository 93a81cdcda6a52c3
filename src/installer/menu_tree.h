// plkinst's pull-down menu: the top bar, the Setup sub-menu and everything under it,
// with the item numbers the menu loop dispatches on and the values shown in the items.
#pragma once

#include <string>

#include "platform/tui/tui_menu.h"

enum ItemNumber : int {
  ITEM_SETUP = 0,
  ITEM_COLOURS = 1,
  ITEM_COLOUR_TITLE = 2,  // items 2 to 7 are colours 1 to 6
  ITEM_COLOUR_STATUS = 3,
  ITEM_COLOUR_TIME_WARNING = 4,
  ITEM_COLOUR_MARKER = 5,
  ITEM_COLOUR_MESSAGE = 6,
  ITEM_COLOUR_LOCAL_STATUS = 7,
  ITEM_FRAME = 8,
  ITEM_FRAME_SINGLE = 9,
  ITEM_FRAME_DOUBLE = 10,
  ITEM_FRAME_HORIZ_DOUBLE = 11,
  ITEM_FRAME_VERT_DOUBLE = 12,
  ITEM_FRAME_ASCII = 13,
  ITEM_FRAME_OTHER = 14,
  ITEM_QUOTE = 15,
  ITEM_QUOTE_SOLID = 16,
  ITEM_QUOTE_DOUBLE = 17,
  ITEM_QUOTE_DASHED = 18,
  ITEM_QUOTE_OTHER = 19,
  ITEM_UPLOAD = 20,
  ITEM_UPLOAD_ALLOWED = 21,
  ITEM_ZMODEM_AUTO = 22,
  ITEM_ZMODEM_PATH = 23,
  ITEM_ZMODEM_CMD = 24,
  ITEM_YMODEM_PATH = 25,
  ITEM_YMODEM_CMD = 26,
  ITEM_XMODEM_PATH = 27,
  ITEM_XMODEM_CMD = 28,
  ITEM_CLOSE_FOSSIL = 29,
  ITEM_EDITOR_OPTIONS = 30,
  ITEM_HIGH_CHARS = 31,
  ITEM_LOCAL_DISPLAY = 32,
  ITEM_QUIET_MODE = 33,
  ITEM_LOCAL_IDLE = 34,
  ITEM_SWAP_DRIVE = 35,
  ITEM_LOCAL_EDITOR = 36,
  ITEM_EDITOR_PATH = 37,
  ITEM_EDITOR_CMD = 38,
  ITEM_AUTO_LOAD = 39,
  ITEM_LOG_FILE = 40,
  ITEM_RESTORE = 41,
  ITEM_BBS_NAME = 43,
  ITEM_NET_ADDRESS = 45,
  ITEM_QUIT = 54,
  ITEM_QUOTE_PREFIX = 55,
  ITEM_TAGLINES = 56,
};

constexpr MenuColours MAIN_MENU_COLOURS{0x2E, 0x4E, 0x2E, 0x1E, 0x2B, 0x0E, 0x00, 0x00};
constexpr MenuColours SETUP_MENU_COLOURS{0x5F, 0x2E, 0x5E, 0x1E, 0x5F, 0x0E, 0x00, 0x00};
constexpr MenuColours SUBMENU_COLOURS{0x75, 0x2E, 0x79, 0x0B, 0x75, 0x0E, 0x00, 0x00};
constexpr MenuColours MONO_MENU_COLOURS{0x0F, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x00, 0x00};

// The Setup sub-menu: where the in-place editors of its items stand.
constexpr int SETUP_LEFT = 11;
constexpr int SETUP_TOP = 9;
constexpr int SETUP_WIDTH = 51;  // wide enough for the BBS name's 30 visible characters
constexpr int IDENTITY_VALUE_POS = 20;
constexpr int BBS_NAME_ROW = 8;
constexpr int NET_ADDRESS_ROW = 9;

struct MenuTreeState {
  Menu menu;
  bool mono = false;  // every menu in MONO_MENU_COLOURS
};
extern MenuTreeState menuTree;

void buildMenu();
std::string itemValueText(const std::string& text, int number);
// The key reader of the menu: the help line's first cell blinks while it waits.
std::uint16_t readMenuKey();
const MenuColours& mainMenuColours();

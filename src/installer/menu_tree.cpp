/*
 * Builds the installer's pull-down menus and lays the current settings over the item texts.
 * buildMenu opens the levels and adds the items from the top down, and hands the menu two
 * callbacks: itemValueText for the texts and readMenuKey for the keys. The labels are therefore
 * fixed, while the values are looked up in settings.liveConfig and otherChoices when a text is
 * asked for. The configuration must be loaded before texts are shown, and menuTree.mono settled
 * before buildMenu, since the colours are picked as the levels are opened.
 */
#include "installer/menu_tree.h"

#include "installer/config_load.h"
#include "installer/option_editors.h"
#include "platform/tui/tui_screen.h"

// One tree for the whole program: the menu loop runs it, and mainMenuColours reads its mono flag
// at every call.
MenuTreeState menuTree;

namespace {

// Stands in column 1 of the help line, the cell that readMenuKey makes blink.
const char HELP_MARK = static_cast<char>(0xFE);
const std::string BAR = "\xB3";  // the vertical line of the command-line help

std::string help(const char* text) { return std::string(1, HELP_MARK) + text; }

// The six frame bytes have no closing zero, so the length is given.
std::string frameText(const std::uint8_t* c) { return std::string(reinterpret_cast<const char*>(c), 6); }

std::string quoted(const std::string& sample) { return "\"" + sample + "\""; }

// Hands back a reference, so the argument must be one of the lasting colour sets, not a temporary.
const MenuColours& coloursFor(const MenuColours& c) { return menuTree.mono ? MONO_MENU_COLOURS : c; }

// The level hangs under the item added just before it and takes the items that follow, until its
// menuEndSubMenu.
void subMenu(int left, int top, const TuiFrame& frame, const MenuColours& colours, std::string header = "") {
  menuSubMenu(menuTree.menu, left, top, TUI_ROWS, MenuOrientation::vertical, frame, coloursFor(colours),
              std::move(header));
}

// hot is the place of the hot letter in the label, counted from 1: 7 in "Local Display" is the D.
// The protocol command lines pass 0, which is no place in the label. pos is a row in the vertical
// menus and a column in the top bar.
void item(std::string label, int pos, int hot, int number, std::string helpText) {
  menuAddItem(menuTree.menu, std::move(label), pos, hot, number, std::move(helpText));
}

// The value from position pos on, the whole cut or padded to width w.
std::string withValue(const std::string& text, std::size_t pos, const std::string& value, std::size_t w) {
  // pos counts from 1, so pos - 1 characters of the label stay. What the label had after them is
  // dropped, even where the value is shorter.
  std::string t = text.substr(0, pos - 1);
  // A label that ends early is filled up, so the value still starts at pos.
  t.resize(pos - 1, ' ');
  t += value;
  // Cuts as well as pads: the log file starts at 13 in a width of 29, so 17 characters of it are
  // shown. The setting itself is not touched.
  t.resize(w, ' ');
  return t;
}

}  // namespace

const MenuColours& mainMenuColours() { return coloursFor(MAIN_MENU_COLOURS); }

// Order is structure here: an item that opens a menu is followed at once by its level, and the
// levels close in reverse order. A missing or extra menuEndSubMenu would move the items after it
// to another level.
void buildMenu() {
  Menu& m = menuTree.menu;
  // With itemValueText registered here, a changed setting needs no rebuilding of the labels.
  menuCreate(m, {KEY_F10}, itemValueText);
  m.readKey = readMenuKey;
  // The top bar is the one horizontal level, so it is opened directly and not through subMenu,
  // which makes vertical ones.
  menuSubMenu(m, 18, 7, TUI_ROWS, MenuOrientation::horizontal, FRAME_HORIZ_DOUBLE, coloursFor(MAIN_MENU_COLOURS),
              " Penlark  1.20 -  Installation ");
  item(" Setup ", 2, 2, ITEM_SETUP, help("Set up the Penlark colors and other options."));

  // Placed by the constants that the in-place editors use too; literal numbers here could part the
  // fields from their items.
  subMenu(SETUP_LEFT, SETUP_TOP, FRAME_HORIZ_DOUBLE, SETUP_MENU_COLOURS);
  menuSetWidth(m, SETUP_WIDTH);
  item("Colors", 1, 1, ITEM_COLOURS, help("Set the colors for Penlark screen."));
  subMenu(28, 11, FRAME_SINGLE, SUBMENU_COLOURS);
  item("Title line", 1, 1, ITEM_COLOUR_TITLE, help("Penlark 1.0 - <BBS name and address>"));
  item("Status line", 2, 1, ITEM_COLOUR_STATUS, help("Time left, Insert mode, Various messages."));
  // The hot letter is the W, as T already belongs to "Title line".
  item("Time left Warning", 3, 11, ITEM_COLOUR_TIME_WARNING, help("Time left color when less than 2 minutes remaining."));
  item("Position marker", 4, 1, ITEM_COLOUR_MARKER, help("Shows the current position of the Cursor while in Quote/Command mode."));
  item("Message color", 5, 1, ITEM_COLOUR_MESSAGE, help("Message text color."));
  item("Local status line.", 6, 1, ITEM_COLOUR_LOCAL_STATUS, help("Color of bottom line showing user name, baud rate etc."));
  menuEndSubMenu(m);

  item("Frame           :       ", 2, 1, ITEM_FRAME, help("Select frame characters for the Help window."));
  subMenu(28, 12, FRAME_SINGLE, SUBMENU_COLOURS);
  item("Single frame   : " + frameText(FRAME_SINGLE.c), 1, 1, ITEM_FRAME_SINGLE, help("IBM graphics single frame."));
  item("Double frame   : " + frameText(FRAME_DOUBLE.c), 2, 1, ITEM_FRAME_DOUBLE, help("IBM graphics double frame."));
  item("Horiz. double  : " + frameText(FRAME_HORIZ_DOUBLE.c), 3, 1, ITEM_FRAME_HORIZ_DOUBLE,
       help("IBM Graphics with double horizontal lines and single vertical"));
  item("Vetical double : " + frameText(FRAME_VERT_DOUBLE.c), 4, 1, ITEM_FRAME_VERT_DOUBLE,
       help("IBM Graphics with double vertical lines and single horizontal."));
  item("ASCII Graphics : " + frameText(FRAME_ASCII.c), 5, 1, ITEM_FRAME_ASCII, help("ASCII Graphics frame characters."));
  // The seven blanks make the label 23 long, the same as "Single frame   : " with its six
  // characters; itemValueText writes the sysop's own frame there.
  item("Other          :       ", 6, 1, ITEM_FRAME_OTHER, help("Build your own window frame, must be 6 characters long."));
  menuEndSubMenu(m);

  item("Quote char      : " + quoted("   "), 3, 1, ITEM_QUOTE, help("Select Quote window seperation line character."));
  subMenu(28, 13, FRAME_SINGLE, SUBMENU_COLOURS);
  item("Solid line  : " + quoted("\xC4\xC4\xC4"), 1, 1, ITEM_QUOTE_SOLID, help("IBM Graphics solid horizontal line."));
  // Shares its hot letter with "Dashed line". D takes the first of them, so swapping the two would
  // change what the key does.
  item("Double Line : " + quoted("\xCD\xCD\xCD"), 2, 1, ITEM_QUOTE_DOUBLE, help("IBM Graphics solid double line."));
  item("Dashed line : " + quoted("---"), 3, 1, ITEM_QUOTE_DASHED, help("ASCII minus characters."));
  item("Other       : " + quoted("   "), 4, 1, ITEM_QUOTE_OTHER, help("User-selected character."));
  menuEndSubMenu(m);

  item("Message Upload options", 4, 9, ITEM_UPLOAD, help("Penlark external message-upload options."));
  subMenu(1, 12, FRAME_SINGLE, SUBMENU_COLOURS, "Message Upload options");
  // The frame takes two of the 62 columns; the other 60 are the width itemValueText gives these
  // items.
  menuSetWidth(m, 62);
  // Shared by the three protocol command lines. The "must be" for *F is enforced by
  // editCommandLine.
  const std::string protocolHelp =
      help(("Use: *S speed  " + BAR + "  *P port  " + BAR + "  *T time left  " + BAR + " *F filename (must be)").c_str());
  item("Allow upload options    :", 1, 1, ITEM_UPLOAD_ALLOWED,
       help("Allow upload message (^K X/Y/Z) to all users, privileged or none."));
  item("Allow Zmodem autoupload :", 2, 7, ITEM_ZMODEM_AUTO,
       help("Allow Zmodem auto upload to all users, privileged only or none."));
  // Z also stands for the autoupload item above, which comes first and gets the key; this one is
  // reached by moving to it.
  item("Zmodem pathname         :", 3, 1, ITEM_ZMODEM_PATH, help("Full pathname of external Zmodem program"));
  item("Zmodem command line     :", 4, 0, ITEM_ZMODEM_CMD, protocolHelp);
  item("Ymodem pathname         :", 5, 1, ITEM_YMODEM_PATH, help("Full pathname of external Ymodem program"));
  item("Ymodem command line     :", 6, 0, ITEM_YMODEM_CMD, protocolHelp);
  item("Xmodem pathname         :", 7, 1, ITEM_XMODEM_PATH, help("Full pathname of external Xmodem program"));
  item("Xmodem command line     :", 8, 0, ITEM_XMODEM_CMD, protocolHelp);
  item("Close Fossil before exit", 9, 1, ITEM_CLOSE_FOSSIL, help("Clsoe Fossil before running external protocol?"));
  menuEndSubMenu(m);

  item("Editor options", 5, 1, ITEM_EDITOR_OPTIONS, help("Miscelanious editor options."));
  subMenu(21, 15, FRAME_SINGLE, SUBMENU_COLOURS);
  item("Local Editor", 1, 1, ITEM_LOCAL_EDITOR, help("Set local external editor options."));
  // A third level inside Editor options, opened before the rest of that menu's items are added.
  subMenu(26, 17, FRAME_SINGLE, SUBMENU_COLOURS);
  menuSetWidth(m, 51);
  item("Editor Name  : ", 1, 1, ITEM_EDITOR_PATH, help("Full path & name of your favorite text editor."));
  item("Command line : ", 2, 1, ITEM_EDITOR_CMD, help("Command line for the Editor. (default MSGTMP.)"));
  item("Auto-Load    :    ", 3, 1, ITEM_AUTO_LOAD, help("Load local editor for all local message editing."));
  // Closes the local editor's level only; the items from here on belong to Editor options again.
  menuEndSubMenu(m);
  item("High characters     :    ", 2, 1, ITEM_HIGH_CHARS, help("Allow characters above chr(128) in message editing."));
  // L is taken by "Local Editor", so this item and the idle check use the first letter of their
  // second word. "Quite Mode" does likewise and leaves Q to the quote prefix.
  item("Local Display       :    ", 3, 7, ITEM_LOCAL_DISPLAY, help("Enable local display while a user is on-line."));
  item("Quite Mode          :    ", 4, 7, ITEM_QUIET_MODE, help("Enable/eisable local bell ring (on idle time etc.)"));
  item("Local Idle check    :    ", 5, 7, ITEM_LOCAL_IDLE, help("Enable/eisable local idle time checking."));
  // "None" starts right after the colon, because four characters have to fit where the yes/no
  // items have a blank and three.
  item("Swap drive to shell :None", 6, 1, ITEM_SWAP_DRIVE,
       help("Penlark Swap drive (for shell and externals), or no swap at all."));
  item("Quote prefix        :    ", 7, 1, ITEM_QUOTE_PREFIX,
       help("Before quoted lines: Auto (JD> if the author is named), JD>, \" > \" or None."));
  item("Taglines at save    :    ", 8, 1, ITEM_TAGLINES,
       help("Add a tagline of PENLARK.TAG to the BBS's tagline file at save."));
  menuEndSubMenu(m);

  item("Log file :", 6, 1, ITEM_LOG_FILE, help("The BBS system log, in which Penlark looks up the caller's name."));
  item("Restore defaults", 7, 1, ITEM_RESTORE,
       help("Bring back the factory settings; the BBS name and network address stay."));
  // The row is a shared constant, since the field for typing is laid over this very line.
  item("BBS name        :", BBS_NAME_ROW, 1, ITEM_BBS_NAME, help("Full BBS name will appear on the title line."));
  item("Network address :", NET_ADDRESS_ROW, 1, ITEM_NET_ADDRESS, help("BBS Network address (Zone:Net/Node)."));
  menuEndSubMenu(m);

  // Setup is closed by now, so this item goes on the top bar, at column 37.
  item(" Quit ", 37, 2, ITEM_QUIT, help("Quit the program, with or without saving the changes."));
  menuEndSubMenu(m);
  // Comes last, when all levels are closed and hold their items.
  menuPrepare(m);
}

// Positions count from 1 in the whole item text, which starts with a blank, so they are one higher
// than in the label. "High characters     :" is 21 long, its colon stands at 22, a blank follows
// and the value begins at 24. A new item with a value needs a case here, or its bare label is
// shown.
std::string itemValueText(const std::string& text, int number) {
  const ConfigRecord& c = settings.liveConfig;
  // The identity items fill the whole inner width: 51 less the frame's two columns is 49, and from
  // position 20 on that leaves 30 characters.
  std::size_t inner = text.size();
  switch (number) {
    case ITEM_FRAME: return withValue(text, 20, frameText(c.frameChars), 29);
    case ITEM_FRAME_OTHER: return withValue(text, 19, frameText(otherChoices.frame), 25);
    // withValue drops the rest of the label and the closing quote with it, so the value brings its
    // own.
    case ITEM_QUOTE: return withValue(text, 21, std::string(3, static_cast<char>(c.quoteLineChar)) + "\"", 29);
    case ITEM_QUOTE_OTHER:
      return withValue(text, 17, std::string(3, static_cast<char>(otherChoices.quoteChar)) + "\"", 21);
    case ITEM_UPLOAD_ALLOWED: return withValue(text, 28, uploadText(c.uploadAllowed), 60);
    case ITEM_ZMODEM_AUTO: return withValue(text, 28, uploadText(c.zmodemAutoUpload), 60);
    // A 32-character path fits: 27 columns before it and 32 of its own make 59 of the 60.
    case ITEM_ZMODEM_PATH: return withValue(text, 28, c.zmodemPath.str(), 60);
    case ITEM_ZMODEM_CMD: return withValue(text, 28, c.zmodemCmdLine.str(), 60);
    case ITEM_YMODEM_PATH: return withValue(text, 28, c.ymodemPath.str(), 60);
    case ITEM_YMODEM_CMD: return withValue(text, 28, c.ymodemCmdLine.str(), 60);
    case ITEM_XMODEM_PATH: return withValue(text, 28, c.xmodemPath.str(), 60);
    case ITEM_XMODEM_CMD: return withValue(text, 28, c.xmodemCmdLine.str(), 60);
    case ITEM_CLOSE_FOSSIL: return withValue(text, 28, yesNoText(c.closeFossil), 60);
    case ITEM_HIGH_CHARS: return withValue(text, 24, yesNoText(c.highChars), 27);
    case ITEM_LOCAL_DISPLAY: return withValue(text, 24, yesNoText(c.localDisplay), 27);
    case ITEM_QUIET_MODE: return withValue(text, 24, yesNoText(c.quietMode), 27);
    case ITEM_LOCAL_IDLE: return withValue(text, 24, yesNoText(c.localIdleCheck), 27);
    // One column before the yes/no values: swapDriveText puts a blank before a drive letter, which
    // lines it up with them.
    case ITEM_SWAP_DRIVE: return withValue(text, 23, swapDriveText(c.swapDrive), 27);
    case ITEM_QUOTE_PREFIX: return withValue(text, 23, quotePrefixText(c.quotePrefix), 27);
    // Only TAGLINES_ON shows as Yes; another stored value, even a nonzero one, shows as No.
    case ITEM_TAGLINES: return withValue(text, 24, yesNoText(c.taglinesAtSave == TAGLINES_ON), 27);
    case ITEM_EDITOR_PATH: return withValue(text, 17, c.localEditorPath.str(), 49);
    case ITEM_EDITOR_CMD: return withValue(text, 17, c.localEditorCmdLine.str(), 49);
    case ITEM_AUTO_LOAD: return withValue(text, 17, yesNoText(c.autoLoadLocalEditor), 49);
    case ITEM_LOG_FILE: return withValue(text, 13, c.logFilePath.str(), 29);
    case ITEM_BBS_NAME: return withValue(text, IDENTITY_VALUE_POS, c.bbsName.str(), inner);
    case ITEM_NET_ADDRESS: return withValue(text, IDENTITY_VALUE_POS, c.netAddress.str(), inner);
    default: return text;
  }
}

std::uint16_t readMenuKey() {
  // 0x80 is the blink bit of a text attribute. Only the attribute of the cell changes, so the help
  // mark stays, and it is set again before each key.
  tuiChangeAttr(1, TUI_ROWS, 1, mainMenuColours()[MENU_HELP] | 0x80);
  return tuiReadKeyWord();
}

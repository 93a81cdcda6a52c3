/*
 * Runs the installer's menu until the sysop quits. menuLoop passes the number of the chosen item
 * to dispatchItem, which changes settings.liveConfig in place, except that colours are edited as
 * attributes in settings.colorAttr. Nothing reaches the disk before Quit, where quitInstaller
 * turns the attributes back into the record, compares it with savedConfig and asks; menuLoop then
 * saves.
 */
#include "installer/menu_loop.h"

#include <cstring>
#include <string>

#include "installer/config_load.h"
#include "installer/dialogs.h"
#include "installer/menu_tree.h"
#include "installer/option_editors.h"
#include "installer/preview.h"
#include "platform/tui/tui_screen.h"

namespace {

// Where the in-place editors of the Setup sub-menu's items stand.
constexpr int UPLOAD_COL = 29;  // the upload sub-menu's left column + value position 28
constexpr int UPLOAD_TOP = 12;
constexpr int EDITOR_COL = 43;  // the Local Editor sub-menu's left column + 17
constexpr int EDITOR_TOP = 17;
constexpr int IDENTITY_COL = SETUP_LEFT + IDENTITY_VALUE_POS;

}  // namespace

QuitAnswer quitInstaller() {
  tuiSetWindow(1, 1, TUI_COLS, TUI_ROWS);
  tuiGotoAbs(1, TUI_ROWS);
  // The colour editor works on colorAttr, so this must come before the comparison: otherwise a
  // changed colour would go unnoticed and be missing from the saved file.
  attrsToColors();
  bool changed = std::memcmp(recordBytes(settings.liveConfig), recordBytes(settings.savedConfig), CONFIG_SIZE) != 0;
  if (!changed && !settings.fileBehind) return QuitAnswer::discard;
  YesNoAnswer a = askYesNo(45, 10, "Do you want to save the changes", 0x45, 0x4E);
  // Escape also leaves a.yes false, so it has to be tested first or it would throw the changes
  // away.
  if (a.escape) return QuitAnswer::stay;
  if (!a.yes) return QuitAnswer::discard;
  tuiScreen.textAttr = 0x07;
  tuiGotoAbs(1, TUI_ROWS);
  tuiWriteText("Saving Changes....");
  tuiClearEol();
  return QuitAnswer::save;
}

// Returns true when the defaults were taken, which makes menuLoop repaint the preview; N and
// Escape both change nothing. The file stays as it is until Quit.
bool restoreDefaults() {
  YesNoAnswer a = askYesNo(31, 18, "Restore factory defaults", 0x7E, 0x75);
  if (!a.yes) return false;
  ConfigRecord& live = settings.liveConfig;
  ConfigRecord restored = defaultConfig;
  // Whole fields, capacity bytes too: the board's identity stays exactly as it was.
  std::memcpy(&restored.bbsName, &live.bbsName, sizeof live.bbsName);
  std::memcpy(&restored.netAddress, &live.netAddress, sizeof live.netAddress);
  std::memcpy(restored.reserved1, live.reserved1, sizeof live.reserved1);
  live = restored;
  // Without this the attributes would keep the old colours, and attrsToColors at Quit would write
  // them back over the defaults.
  colorsToAttrs();
  return true;
}

// Returns true when the whole preview has to be painted again. Numbers without a case, Quit among
// them, do nothing here.
bool dispatchItem(int number) {
  ConfigRecord& c = settings.liveConfig;
  switch (number) {
    case ITEM_COLOUR_TITLE:
    case ITEM_COLOUR_STATUS:
    case ITEM_COLOUR_TIME_WARNING:
    case ITEM_COLOUR_MARKER:
    case ITEM_COLOUR_MESSAGE:
    case ITEM_COLOUR_LOCAL_STATUS: {
      // The colour items must stay numbered in the order of the colours and one above them:
      // colorAttr uses 1 to 6, so the items are 2 to 7.
      int k = number - 1;
      if (k == COLOUR_TIME_WARNING) showTimeWarningSample();
      bool changed = colorEditor(settings.colorAttr[k]);
      return changed && number == ITEM_COLOUR_MESSAGE;
    }
    case ITEM_FRAME_SINGLE: return chooseFrame(FRAME_SINGLE);
    case ITEM_FRAME_DOUBLE: return chooseFrame(FRAME_DOUBLE);
    case ITEM_FRAME_HORIZ_DOUBLE: return chooseFrame(FRAME_HORIZ_DOUBLE);
    case ITEM_FRAME_VERT_DOUBLE: return chooseFrame(FRAME_VERT_DOUBLE);
    case ITEM_FRAME_ASCII: return chooseFrame(FRAME_ASCII);
    case ITEM_FRAME_OTHER: return editOtherFrame();
    case ITEM_QUOTE_SOLID: return chooseQuoteChar(FRAME_SINGLE.c[4]);
    case ITEM_QUOTE_DOUBLE: return chooseQuoteChar(FRAME_DOUBLE.c[4]);
    case ITEM_QUOTE_DASHED: return chooseQuoteChar(FRAME_ASCII.c[4]);
    case ITEM_QUOTE_OTHER: return askQuoteChar();
    case ITEM_UPLOAD_ALLOWED: cycleSetting(c.uploadAllowed); break;
    case ITEM_ZMODEM_AUTO: cycleSetting(c.zmodemAutoUpload); break;
    // Each editor opens on its item's own row, paths and command lines taking turns: the Zmodem
    // path on 12 + 3 = 15, its command line on 16, the Ymodem pair on 17 and 18. Moving an item in
    // the menu means changing its offset here.
    case ITEM_ZMODEM_PATH: editProgramPath(UPLOAD_COL, UPLOAD_TOP + 3, c.zmodemPath, ProgramKind::transfer); break;
    case ITEM_YMODEM_PATH: editProgramPath(UPLOAD_COL, UPLOAD_TOP + 5, c.ymodemPath, ProgramKind::transfer); break;
    case ITEM_XMODEM_PATH: editProgramPath(UPLOAD_COL, UPLOAD_TOP + 7, c.xmodemPath, ProgramKind::transfer); break;
    case ITEM_ZMODEM_CMD: editCommandLine(UPLOAD_COL, UPLOAD_TOP + 4, c.zmodemCmdLine); break;
    case ITEM_YMODEM_CMD: editCommandLine(UPLOAD_COL, UPLOAD_TOP + 6, c.ymodemCmdLine); break;
    case ITEM_XMODEM_CMD: editCommandLine(UPLOAD_COL, UPLOAD_TOP + 8, c.xmodemCmdLine); break;
    case ITEM_CLOSE_FOSSIL: toggleSetting(c.closeFossil); break;
    case ITEM_HIGH_CHARS: toggleSetting(c.highChars); break;
    case ITEM_LOCAL_DISPLAY: toggleSetting(c.localDisplay); break;
    case ITEM_QUIET_MODE: toggleSetting(c.quietMode); break;
    case ITEM_LOCAL_IDLE: toggleSetting(c.localIdleCheck); break;
    case ITEM_AUTO_LOAD: toggleSetting(c.autoLoadLocalEditor); break;
    case ITEM_SWAP_DRIVE: cycleSwapDrive(c.swapDrive); break;
    case ITEM_QUOTE_PREFIX: cycleQuotePrefix(c.quotePrefix); break;
    case ITEM_TAGLINES: c.taglinesAtSave = c.taglinesAtSave == TAGLINES_ON ? TAGLINES_OFF : TAGLINES_ON; break;
    case ITEM_EDITOR_PATH: editProgramPath(EDITOR_COL, EDITOR_TOP + 1, c.localEditorPath, ProgramKind::localEditor); break;
    case ITEM_EDITOR_CMD: editField(EDITOR_COL, EDITOR_TOP + 2, c.localEditorCmdLine, 33); break;
    case ITEM_LOG_FILE: editField(SETUP_LEFT + 13, SETUP_TOP + 6, c.logFilePath, 17); break;
    case ITEM_RESTORE: return restoreDefaults();
    case ITEM_BBS_NAME: editField(IDENTITY_COL, SETUP_TOP + BBS_NAME_ROW, c.bbsName, 30); break;
    case ITEM_NET_ADDRESS: editNetAddress(IDENTITY_COL, SETUP_TOP + NET_ADDRESS_ROW, mainMenuColours()[MENU_HELP]); break;
    default: break;
  }
  return false;
}

// Returns true after a successful save and false when there was nothing to save or the changes
// were dropped. Quit is recognised by the item's number alone, so Escape or F10 on it also leads
// to quitInstaller.
bool menuLoop() {
  for (;;) {
    MenuResult r = menuRun(menuTree.menu);
    bool repaint = false;
    if (r.key == KEY_F10) {
      notHelpScreen();
    } else if (r.key != KEY_ESC) {
      repaint = dispatchItem(r.number);
    }
    repaintStatusLines();
    if (repaint) repaintPreview();
    if (r.number != ITEM_QUIT) continue;
    QuitAnswer answer = quitInstaller();
    if (answer == QuitAnswer::discard) return false;
    if (answer == QuitAnswer::stay) continue;
    DosError e = saveConfig();
    if (e == DOS_OK) return true;
    // Nothing is lost: the menu comes back, the sysop can mend the cause and quit again.
    messageBox(40, 12, cannotWriteText(e) + " Press <Esc>", onlyEscape);
  }
}

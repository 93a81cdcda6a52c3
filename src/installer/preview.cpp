/*
 * Draws a sample of the editor's screen from the current settings and lets the user pick an
 * attribute from a grid. paintPreview lays out the complete picture; repaintPreview later
 * recolours it in place and rewrites just the parts whose text or characters depend on settings.
 * Both go through repaintStatusLines and read the global settings at the time of the call. Frame
 * characters are shared screen state, so each routine that draws a frame sets them first.
 * colorEditor changes its argument but repaints nothing behind it.
 */
#include "installer/preview.h"

#include <cstring>

#include "installer/config_load.h"
#include "installer/menu_tree.h"
#include "platform/tui/tui_screen.h"
#include "platform/tui/tui_window.h"

namespace {

constexpr char HELP_HEADER[] = " <Space> to Exit, <Enter> for Next ";
constexpr TuiRect HELP_SAMPLE{39, 5, 80, 21};
constexpr int MARKER_COL = 2;
constexpr int MARKER_ROW = 10;

std::uint8_t attr(int k) { return settings.colorAttr[k]; }

std::string padded(std::string text, std::size_t width) {
  // resize also cuts, so a long board name cannot push the title past column 80.
  text.resize(width, ' ');
  return text;
}

void writeText(int row, const char* text) { tuiWriteAt(1, row, text, attr(COLOUR_MESSAGE)); }

// Must run before each drawing of the sample, because the picker and the F10 notice leave their
// own frame characters set.
void drawHelpSampleFrame() {
  TuiFrame f;
  std::memcpy(f.c, settings.liveConfig.frameChars, 6);
  tuiSetFrameChars(f);
}

}  // namespace

std::string quoteSeparatorLine() {
  char q = static_cast<char>(settings.liveConfig.quoteLineChar);
  // 23 characters, the 14 of the title and one more make 38 columns, ending just left of the help
  // sample at column 39.
  return std::string(23, q) + " Quote window " + q;
}

void paintPreview() {
  TuiWindowOptions noFrame;
  noFrame.framed = false;
  tuiOpenWindow(1, 1, 80, 24, noFrame, attr(COLOUR_MESSAGE), 0, 0, "");
  writeText(3, "^ This is the Status line, and above it- the Title line.");
  writeText(5, "This is the message text itself: bla b");
  writeText(6, "bla bla.");
  writeText(10, "  <- This is the Position marker");
  writeText(11, "It shows you the current position in");
  writeText(12, "the editor while the cursor is in the");
  writeText(13, "Quote window.");
  // Comes after the text of row 10, whose first two columns are blanks: the position marker is
  // written into column 2 and would be overwritten otherwise.
  repaintStatusLines();
  writeText(19, quoteSeparatorLine().c_str());
  writeText(20, " > This is the message you are replyin");
  writeText(21, " > to, as the caller sees it in the");
  writeText(22, " > Quote window.");
  writeText(23, "v This is the Local status line seen by the SysOp.");
  drawHelpSampleFrame();
  TuiWindowOptions sample;
  // The sample is part of the picture and is not closed here, so what it covers is not kept.
  sample.save = false;
  std::uint8_t a = attr(COLOUR_MESSAGE);
  if (!tuiOpenWindow(HELP_SAMPLE.x1, HELP_SAMPLE.y1, HELP_SAMPLE.x2, HELP_SAMPLE.y2, sample, a, a, a, HELP_HEADER))
    return;
  static const char* const lines[] = {
      "This is the Help window.",
      "",
      "Its frame is drawn with the frame",
      "characters you choose, in the message",
      "text color.",
      "",
      "^K S  Save the message",
      "^K Q  Open the Quote window",
      "^K ?  This help",
  };
  int row = 2;
  for (const char* line : lines) tuiWriteInWindow(2, row++, line, a);
}

void repaintStatusLines() {
  const ConfigRecord& c = settings.liveConfig;
  std::string title = " Penlark 1.20 - " + c.bbsName.str() + " " + c.netAddress.str();
  tuiWriteAt(1, 1, padded(title, 80), attr(COLOUR_TITLE));
  tuiWriteAt(4, 2, "Press <Ctrl><K> <?> or <F1> for Help", attr(COLOUR_STATUS));
  tuiWriteAt(48, 2, "Time left:  35", attr(COLOUR_STATUS));
  tuiWriteAt(64, 2, "Insert", attr(COLOUR_STATUS));
  // The texts above leave gaps between them; this gives the whole row the status colour.
  tuiChangeAttr(1, 2, 80, attr(COLOUR_STATUS));
  tuiWriteAt(1, 24, "User Name                          (Priv)             2400 baud   <F10> for help",
             attr(COLOUR_LOCAL_STATUS));
  // 0x80 is the blink bit, added to the configured colour.
  tuiWriteAt(MARKER_COL, MARKER_ROW, "_", attr(COLOUR_MARKER) | 0x80);
}

void repaintPreview() {
  // The menus lie over the preview. They are taken off first and drawn again last, so that
  // recolouring does not touch their cells and their saved background is the new picture.
  menuErase(menuTree.menu);
  repaintStatusLines();
  // Changes colours and leaves the characters, which also covers the text inside the help sample.
  // The marker on row 10 loses its own colour here, so the next line restores it.
  for (int row = 3; row <= 23; ++row) tuiChangeAttr(1, row, 80, attr(COLOUR_MESSAGE));
  tuiChangeAttr(MARKER_COL, MARKER_ROW, 1, attr(COLOUR_MARKER) | 0x80);
  tuiWriteAt(1, 19, quoteSeparatorLine(), attr(COLOUR_MESSAGE));
  drawHelpSampleFrame();
  std::uint8_t a = attr(COLOUR_MESSAGE);
  // Draws just the frame, since its characters may have changed; opening the window again would
  // mean writing its text again.
  tuiDrawFrame(HELP_SAMPLE.x1, HELP_SAMPLE.y1, HELP_SAMPLE.x2, HELP_SAMPLE.y2, a, a, HELP_HEADER);
  menuRedraw(menuTree.menu);
}

// Has the same position and 14-character length as the normal time text, so the one fully replaces
// the other and repaintStatusLines undoes it.
void showTimeWarningSample() { tuiWriteAt(48, 2, "Time left:   2", attr(COLOUR_TIME_WARNING) | 0x80); }

void notHelpScreen() {
  tuiSetFrameChars(FRAME_HORIZ_DOUBLE);
  // What the notice covers comes back when it closes, so the preview and the menus
  // need no repainting.
  if (!tuiOpenWindow(15, 9, 74, 18, TuiWindowOptions{}, 0x7E, 0x7E, 0x7E, " Not a help screen ")) return;
  tuiHideCursor();
  static const char* const lines[] = {
      "This is not the help screen of the PLKINST program -",
      "The screen you see behind the Penlark Installation menu",
      "is a copy of the real Penlark screen, just to help",
      "you setup its appearance (colors, frame characters etc.",
      "This <F10> key is simply the help key when Penlark is",
      "activated.",
      "",
      "Press <Enter> to return to the installation program",
  };
  int row = 1;
  for (const char* line : lines) tuiWriteInWindow(2, row++, line, 0x71);
  // Keys other than Enter and Esc are ignored, so a stray key does not close the notice.
  for (;;) {
    std::uint8_t ch = tuiReadChar();
    if (ch == KEY_ENTER || ch == KEY_ESC) break;
  }
  tuiCloseWindow();
}

// Foreground runs across and background down; the four corner keys move diagonally. From
// foreground 0, background 3, Home drops the step left but still goes up to background 2.
ColourCell colourGridMove(ColourCell at, std::uint16_t key) {
  int df = 0, db = 0;
  switch (key) {
    case KEY_LEFT: df = -1; break;
    case KEY_RIGHT: df = 1; break;
    case KEY_UP: db = -1; break;
    case KEY_DOWN: db = 1; break;
    case KEY_HOME: df = -1; db = -1; break;
    case KEY_PGUP: df = 1; db = -1; break;
    case KEY_END: df = -1; db = 1; break;
    case KEY_PGDN: df = 1; db = 1; break;
    default: return at;
  }
  // A move past an edge is dropped for that coordinate alone.
  if (at.f + df >= 0 && at.f + df <= 15) at.f += df;
  if (at.b + db >= 0 && at.b + db <= 7) at.b += db;
  return at;
}

bool colorEditor(std::uint8_t& value) {
  const std::uint8_t entry = value;
  tuiSetFrameChars(FRAME_SINGLE);
  // What the picker covers comes back when it closes.
  if (!tuiOpenWindow(37, 13, 54, 22, TuiWindowOptions{}, 0x07, 0x70, 0x70, "")) return false;
  // Every cell in its true attribute, whatever the screen.
  bool mapped = tuiScreen.mapColours;
  // Switched off after the window has opened, so the early return above has nothing to restore.
  tuiScreen.mapColours = false;
  auto drawCell = [](ColourCell c, std::uint8_t ch) {
    // Window positions start at 1 and colours at 0. Foreground 14 on background 1 gives 14 + 16 =
    // 0x1E.
    tuiWriteInWindow(c.f + 1, c.b + 1, std::string(1, static_cast<char>(ch)),
                     static_cast<std::uint8_t>(c.f + 16 * c.b));
  };
  for (int b = 0; b < 8; ++b) {
    for (int f = 0; f < 16; ++f) drawCell(ColourCell{f, b}, 0x04);
  }
  // The grid has eight backgrounds, so the top bit of the entry value is left out of the start
  // cell: 0x9E starts at foreground 14, background 1.
  ColourCell start{entry & 0x0F, (entry >> 4) & 0x07};
  ColourCell at = start;
  std::uint8_t result = entry;
  tuiShowCursor();
  for (;;) {
    result = static_cast<std::uint8_t>(16 * at.b + at.f);
    drawCell(at, 0x08);
    static const char hex[] = "0123456789ABCDEF";
    // Shows the attribute in hex, such as " 1E ", on row 13, the picker's top frame line.
    std::string code = {' ', hex[result >> 4], hex[result & 0x0F], ' '};
    tuiWriteAt(44, 13, code, 0x07);
    tuiGotoXY(at.f + 1, at.b + 1);
    std::uint16_t key = tuiReadKeyWord();
    // Takes the cursor mark off the cell before the key is handled. The start cell gets its own
    // mark, so the user can find the old colour again.
    drawCell(at, at.f == start.f && at.b == start.b ? 0xFE : 0x04);
    std::uint8_t ch = keyChar(key);
    if (ch == 0) {
      at = colourGridMove(at, key);
    } else if (ch == KEY_ESC) {
      at = start;
      // Taken from entry and not from the cell, because the cell has no top bit: 0x9E would come
      // back as 0x1E.
      result = entry;
    }
    // Esc always leaves: an entry colour with equal numbers would otherwise hold it.
    if (ch == KEY_ESC || ((ch == KEY_ENTER || ch == ' ') && at.f != at.b)) break;
  }
  tuiScreen.mapColours = mapped;
  tuiHideCursor();
  tuiCloseWindow();
  bool changed = result != entry;
  if (changed) value = result;
  return changed;
}

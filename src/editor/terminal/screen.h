// The caller's screen model and its refresh. Everything drawn goes into desiredScreen;
// only refreshStep (called from the key wait) sends the difference from sentScreen,
// in bursts of the changed cells the key wait allows, giving way when a key arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int SCREEN_ROWS = 24;
constexpr int SCREEN_COLS = 80;
constexpr int TIME_FIELD_FIRST = 48;
constexpr int TIME_FIELD_LAST = 63;

struct ScreenState {
  // [row - 1][col - 1]; a 0 in sentScreen marks a cell that must be sent again.
  std::uint8_t desiredScreen[SCREEN_ROWS][SCREEN_COLS];
  std::uint8_t sentScreen[SCREEN_ROWS][SCREEN_COLS];
  int termCol = 1, termRow = 1;      // where the caller's cursor is; termCol 0: unknown
  int cursorCol = 1, cursorRow = 1;  // where it rests when the screen is up to date
  int markerCol = 0, markerRow = 0;  // position marker; (0, 0) = none
  // Cells shown in the marker's colour with their own text (a word a tool stops at);
  // row 0 = none.
  int highlightRow = 0, highlightFirst = 0, highlightLast = 0;
  std::uint8_t currentColour = 0;    // colour index last sent; 0 = none
  std::uint8_t timeFieldColour = 2;  // COLOUR_STATUS or COLOUR_TIME_WARNING
  int scanRow = 3;
  bool restartScan = false;
  int sentCells = 0;
  std::uint32_t bytesSent = 0;   // every byte the screen writer has sent the caller (wraps)
  std::uint32_t burstStart = 0;  // bytesSent when the burst's first cell went
  bool waitDrain = false;
  long long lastWholeStep = 0;  // monotonicMillis() of the last step that ran to its end
  bool helpPromptShown = false;   // row 2 shows the help prompt
  bool localStatusDrawn = false;  // the sysop's row 25 shows the status line

  // The sysop's picture kept across a shell (CONSOLE_BYTES on the heap, or none) and
  // the directory to go back to.
  std::uint8_t* savedScreen = nullptr;
  std::string savedDirectory;

  ScreenState();
};
extern ScreenState screen;

// Output primitives (all through sendChar).
void sendString(std::string_view text);
void sendNumber(std::int32_t value);
void sendLocalNumber(std::uint32_t value);
void moveCursor(int col, int row);
void ringBell();
// The terminal's own colours back; the colour the refresh tracks stays as it was.
void sendAttributesOff();
// The sysop's row 25 is addressed with the caller's cursor saved and restored around
// it, so the refresh's idea of where the caller's cursor is stays true. Column 0 is
// the row's start; the row is written in the local status colour.
void beginLocalStatusRow(int column);
void clearLocalToLineEnd();
void endLocalStatusRow();
// A page for the sysop alone, on a local screen cleared in bold: the title, an empty
// line and the hint, attributes off after it (the sysop's shell says how to return).
void sendLocalPage(std::string_view title, std::string_view hint);
// The fault path's notice to the caller: attributes off, the screen cleared and the
// text, written past the line's queue at once. Async-signal-safe.
void sendFaultNotice(const char* text, std::size_t size);
void resetColour();
void applyCellColour(int col, int row);
void putTrackedChar(std::uint8_t ch);
void writeAt(int col, int row, std::string_view text);
// Also marks the local status line as not drawn: the clear erased row 25 as well.
void clearScreen();
void clearToLineEnd();
// Clears the screen in the message colour and paints the title and status rows
// empty in theirs; the cursor is left on row 3.
void sendFrame();

// Building the picture (no output).
void setScreenChar(int col, int row, std::uint8_t ch);
void setScreenText(int col, int row, std::string_view text);
void setCursorPosition(int col, int row);
void setPositionMarker(int col, int row);
// Shows columns first to last of row in the marker's colour; row 0 takes it away.
void setHighlight(int row, int first, int last);
void invalidateRow(int row);

// However fast keys come, the refresh runs a step to its end at least this often.
constexpr long long REFRESH_AT_LEAST_MS = 250;

// What the refresh is told by the key wait that runs it, so the screen model knows
// nothing of the editing around it.
struct RefreshInputs {
  int budget = 2000;  // changed cells in one burst: what the caller's speed allows
  // Keys come first, but not for so long that the caller's screen stands still: this
  // step runs to its end (the burst's) even while keys wait.
  bool runToEnd = false;
  bool macroPlaying = false;  // a macro's keys wait as the caller's do
  // The last row of the message text, which moves with the terminal's scroll; the
  // quote window below it stays.
  int textBottomRow = SCREEN_ROWS;
};

// The background refresh. refreshRow is true when it was interrupted (budget spent
// or a key waiting); refreshStep is true when it compared the whole screen, so there
// is nothing left to send.
bool refreshRow(int row, const RefreshInputs& inputs);
bool refreshStep(const RefreshInputs& inputs);

void setVideoEnabled(bool on);

/*
 * Shows paged help text in a framed box written into the screen image. showHelp opens the file,
 * turns its first line into the box geometry, draws the frame and hands the open reader to
 * showPages, which skips to the topic, puts down lines until the page is full or a marker comes,
 * and waits for a key. Redrawing the frame is what wipes the old page. A read error stays in the
 * reader until showHelp picks it up after the pages.
 */
#include "editor/tools/help_viewer.h"

#include <algorithm>

#include "editor/message/text_helpers.h"
#include "editor/terminal/key_input.h"
#include "platform/program_files.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/status_questions.h"
#include "platform/dos_file.h"

namespace {

constexpr char HELP_FILE[] = "PENLARK.HLP";
// drawHelpFrame centres this text with a literal 42, its length, so the two must change together.
constexpr std::string_view HELP_TITLE = " <Space> to Exit, <Enter> for Next screen ";
constexpr int HELP_READ_WIDTH = 80;

// The header values are the sysop's to choose, so every cell is checked against the
// screen: a box that does not fit is cut, never drawn past the screen's edge.
bool onScreen(int col, int row) {
  return col >= 1 && col <= SCREEN_COLS && row >= 1 && row <= SCREEN_ROWS;
}

void putCell(int col, int row, std::uint8_t ch) {
  if (onScreen(col, row)) setScreenChar(col, row, ch);
}

void putText(int col, int row, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    putCell(col + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]));
}

// Columns first..last of a row, restricted to the screen.
void fillRow(int row, int first, int last, std::uint8_t ch) {
  if (row < 1 || row > SCREEN_ROWS) return;
  for (int c = std::max(first, 1); c <= std::min(last, SCREEN_COLS); ++c) setScreenChar(c, row, ch);
}

// Reads one signed 16-bit number, which must end at a blank, a tab or the end of the line. On
// failure value is untouched, but pos may have moved.
bool readNumber(std::string_view line, std::size_t& pos, int& value) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) negative = line[pos++] == '-';
  std::size_t start = pos;
  long n = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    n = n * 10 + (line[pos++] - '0');
    // Stopping here keeps n from overflowing on a long run of digits. 32768 itself passes, since
    // -32768 is in range.
    if (n > 32768) return false;  // beyond a 16-bit number
  }
  if (pos == start) return false;
  if (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') return false;
  if (negative) n = -n;
  if (n > 32767) return false;
  value = static_cast<int>(n);
  return true;
}

bool isMarker(const String255& line) { return line.length() >= 1 && line.at(1) == '!'; }

}  // namespace

bool parseHelpHeader(std::string_view line, HelpHeader& header) {
  std::size_t pos = 0;
  HelpHeader h;
  if (!readNumber(line, pos, h.helpWidth) || !readNumber(line, pos, h.helpPageLines) ||
      !readNumber(line, pos, h.helpTopRow))
    return false;
  header = h;
  return true;
}

String255 helpTextLine(const String255& raw, int helpWidth) {
  String255 text = raw;
  text.truncate(HELP_READ_WIDTH);
  text = expandTabs(text, 8);
  text.truncate(HELP_READ_WIDTH);
  // Without the max, a negative width would become a huge unsigned length and cut nothing.
  text.truncate(static_cast<std::size_t>(std::max(helpWidth, 0)));
  for (std::size_t i = 1; i <= text.length(); ++i)
    if (text.at(i) < 0x20 || text.at(i) == 0x7F) text.at(i) = ' ';
  return text;
}

void drawHelpFrame(int helpWidth, int helpPageLines, int helpTopRow) {
  // Byte order: top left, bottom left, top right, bottom right, horizontal, vertical.
  const std::uint8_t* frame = config.frameChars;
  // Width 56 gives left = 20, so the text takes columns 22-77 with a blank on either side.
  const int left = 76 - helpWidth;
  const int top = helpTopRow;
  const int bottom = helpTopRow + helpPageLines + 1;

  fillRow(top, left + 1, 78, frame[4]);
  fillRow(bottom, left + 1, 78, frame[4]);
  for (int row = std::max(top + 1, 1); row <= std::min(bottom - 1, SCREEN_ROWS); ++row) {
    putCell(left, row, frame[5]);
    fillRow(row, left + 1, 78, ' ');
    putCell(79, row, frame[5]);
  }
  putCell(left, top, frame[0]);
  putCell(left, bottom, frame[1]);
  putCell(79, top, frame[2]);
  putCell(79, bottom, frame[3]);

  // Below width 42 the title starts left of the box: width 10 gives -16 + 66 + 1 = column 51.
  const int titleCol = (helpWidth - 42) / 2 + left + 1;
  putText(titleCol, top, HELP_TITLE);
  const int restCol = titleCol + static_cast<int>(HELP_TITLE.size()) - 1;
  setCursorPosition(std::clamp(restCol, 1, SCREEN_COLS), std::clamp(top, 1, SCREEN_ROWS));
}

namespace {

// Waits for Space, Enter or ESC at the end of a page; other keys leave the page up.
std::uint8_t waitPageKey() {
  for (;;) {
    screen.restartScan = true;  // send the page from its top
    std::uint8_t key = 0;
    readCommand(key);
    if (key == ' ' || key == 0x0D || key == 0x1B) return key;
  }
}

void showPages(DosTextReader& file, const HelpHeader& h, std::uint8_t topic) {
  String255 line;
  if (topic > ' ') {
    for (;;) {
      if (!file.readLine(line)) return;  // no such topic: the empty box stays
      if (line.length() >= 2 && line.at(1) == '!' && line.at(2) == topic) break;
    }
  }
  int r = 1;
  for (;;) {
    if (file.atEnd() || !file.readLine(line)) {
      // The end of the file counts as a full page, so a short last page still waits for a key.
      r = h.helpPageLines;
    } else if (isMarker(line)) {
      // At the top of a page a marker takes no row: r goes to 0 and back to 1. Further down it
      // fills the page, and the wait follows.
      r = r == 1 ? 0 : h.helpPageLines;
    } else if (r <= h.helpPageLines) {
      putText(78 - h.helpWidth, h.helpTopRow + r, helpTextLine(line, h.helpWidth).view());
    }
    ++r;
    if (r > h.helpPageLines) {
      std::uint8_t key = waitPageKey();
      // This also runs when the reader leaves, so the box stays behind empty.
      drawHelpFrame(h.helpWidth, h.helpPageLines, h.helpTopRow);
      r = 1;
      if (key != 0x0D || file.atEnd() || file.error() != DOS_OK) return;
    }
  }
}

}  // namespace

void showHelp(std::uint8_t topic) {
  String255 path;
  if (!findProgramFile(HELP_FILE, path)) {
    showMessageAndPass("Help file PENLARK.HLP not found");
    return;
  }
  DosTextReader file;
  DosError err = file.open(path.view());
  String255 header;
  HelpHeader h;
  // A help file that cannot be read or has no usable header shows no box at all.
  bool usable = err == DOS_OK && file.readLine(header) && parseHelpHeader(header.view(), h);
  if (usable) {
    drawHelpFrame(h.helpWidth, h.helpPageLines, h.helpTopRow);
    showPages(file, h, topic);
  }
  if (file.error() != DOS_OK) err = file.error();
  if (file.isOpen() && file.close() != DOS_OK) err = DOS_READ_FAULT;
  if (err != DOS_OK || !usable) showMessageAndPass(DISK_ERROR_TEXT);
}

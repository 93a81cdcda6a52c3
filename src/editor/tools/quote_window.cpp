#include "editor/tools/quote_window.h"

#include <algorithm>

#include "editor/editing/message_view.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/message/reply_lines.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/status_questions.h"
#include "editor/terminal/sysop_keys.h"
#include "editor/tools/help_viewer.h"
#include "platform/dos_file.h"
#include "platform/heap.h"

namespace {

// The longest paragraph of a replied message read whole; the rest of a longer one is
// not shown.
constexpr std::size_t QUOTE_PARAGRAPH_LIMIT = 65536;
constexpr char NO_MESSAGE_TEXT[] = "No message to quote.";
constexpr char NO_MEMORY_LOAD_TEXT[] = "No memory to load message for quote";
constexpr char NO_MEMORY_EDIT_TEXT[] = "No memory to edit. Please save and exit.";
constexpr char HINT_TEXT[] = "^K Q - Edit mode, <Enter> - quote a line.";
constexpr int LAST_ROW = 24;

void syncTextRows() { editor.textRows = messageRowsForQuote(); }

// The window's own scroll operation: it never closes anything.
void scrollQuote(std::int32_t line, std::int32_t& top, std::int32_t& rows) {
  keepInView(line, top, rows);
}

bool containsByte(std::string_view s, std::uint8_t b) { return s.find(static_cast<char>(b)) != std::string_view::npos; }

// The replied message comes from another caller: a control byte left in it would act
// on this caller's terminal (cursor moves, colours, key redefinition) instead of
// showing, so it is shown and quoted as a blank.
void blankControlBytes(std::string& s) {
  for (char& c : s)
    if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F) c = ' ';
}

void loadedLinesFromStart() {
  quote.quoteLineCount = lineCount(quoteStore);
  quote.quoteCurrentLine = 1;
  quote.quoteTopLine = 1;
}

void quoteOneLine() {
  if (editor.currentLine < 1) return;
  if (heapLargestFree() <= static_cast<std::size_t>(NO_MEMORY_RESERVE)) {
    showMessageAndWait(NO_MEMORY_EDIT_TEXT);
    return;
  }
  insertQuotedLine(quote.quoteCurrentLine);
  pushBackCommand(CMD_DOWN, 0x18);  // the quote cursor moves on, so Enter copies the next line
}

}  // namespace

bool loadQuote() {
  DosTextReader file;
  DosError err = file.open(QUOTE_FILE);
  if (err == DOS_FILE_NOT_FOUND) {
    showMessageAndPass(NO_MESSAGE_TEXT);
    return false;
  }
  std::int32_t stored = 0;
  bool noMemory = false;
  if (err == DOS_OK) {
    clearStore(quoteStore);  // nothing is left over from a read that failed before
    // A paragraph whose wrapped lines end in a blank and 8Dh is one line of the file,
    // of any length: it is read whole and shown as the lines it holds.
    std::string line;
    while (stored < QUOTE_MAX_LINES && !noMemory && !file.atEnd()) {
      if (!file.readLine(line, QUOTE_PARAGRAPH_LIMIT)) break;
      std::string text = expandTabsUncut(line, 8);
      if (containsByte(text, 0x01)) continue;  // a control line of the message base
      if (text.empty() && stored == 0) continue;  // leading empty lines are dropped
      blankControlBytes(text);
      for (const std::string& shown : replyLines(text, LINE_WIDTH)) {
        if (stored == QUOTE_MAX_LINES || noMemory) break;
        ++stored;
        if (!storeText(quoteStore, stored, String255(shown))) noMemory = true;
      }
    }
    if (file.error() != DOS_OK) err = file.error();
    DosError closed = file.close();
    if (err == DOS_OK) err = closed;
  }
  if (err != DOS_OK) {
    // What was read stays, and the window's numbers match it.
    loadedLinesFromStart();
    showMessageAndPass(DISK_ERROR_TEXT);
    return false;
  }
  if (noMemory) {
    clearStore(quoteStore);
    quote.quoteLoaded = false;
    loadedLinesFromStart();
    showMessageAndWait(NO_MEMORY_LOAD_TEXT);
    return false;
  }
  quote.quoteLoaded = true;
  loadedLinesFromStart();
  return true;
}

void resetQuote() {
  clearStore(quoteStore);
  quote = QuoteState();
  syncTextRows();
}

void insertQuotedLine(std::int32_t k) {
  if (!insertLine(editor.currentLine)) return;
  if (!storeLine(fetchText(quoteStore, k), editor.currentLine, hard)) return;
  if (editor.currentLine < MAX_LINES) ++editor.currentLine;
  bringIntoView(false);
}

void quoteWindow(const LeaveCommands& leave) {
  if (!quote.quoteLoaded && !loadQuote() && !session.privileged) return;
  quote.quoteLoaded = true;
  quote.quoteWindowShown = true;
  syncTextRows();
  keepInView(editor.currentLine, editor.topLine, editor.textRows);

  for (;;) {
    bringIntoView(false);
    lineNavigator(scrollQuote, drawTextArea, quote.quoteSeparatorRow + 1, 1, quote.quoteLineCount,
                  LAST_ROW - quote.quoteSeparatorRow, quote.quoteCurrentLine, quote.quoteTopLine);
    // An empty slot means a macro started: its keys go to the window like typed ones.
    if (!commandPending()) continue;
    std::uint8_t key = 0;
    EditCommand command = readCommand(key);
    switch (command) {
      case CMD_ENTER:
      case CMD_SPLIT_LINE:
        quoteOneLine();
        break;
      case CMD_QUOTE_WINDOW:
        return;  // edit mode: the window stays shown
      case CMD_UP:
        break;
      case CMD_TEXT_END:
        quote.quoteCurrentLine = std::max<std::int32_t>(quote.quoteLineCount, 1);
        quote.quoteTopLine =
            std::max<std::int32_t>(quote.quoteLineCount + quote.quoteSeparatorRow - 23, 1);
        break;
      case CMD_HOME:
        if (quote.quoteSeparatorRow - 4 > 4) quote.quoteSeparatorRow -= 4;
        syncTextRows();
        break;
      case CMD_END:
        if (quote.quoteSeparatorRow + 4 < 22) quote.quoteSeparatorRow += 4;
        syncTextRows();
        break;
      case CMD_HELP:
        showHelp('Q');
        break;
      case CMD_ABORT:
        leave.confirmAbort();
        break;
      case CMD_SAVE:
        // In local-file mode saving means the file prompt of the main loop, not MSGTMP.
        if (session.localFileMode) {
          pushBackCommand(command, key);
          return;
        }
        leave.save();
        break;
      case CMD_TOGGLE_USER_KEYBOARD:
        toggleUserKeyboard();
        break;
      case CMD_SHELL:
        leave.shell();
        break;
      case CMD_LOCAL_EDITOR:
        leave.localEditor();
        break;
      case CMD_HANGUP:
        callCutOff();
        endSession(ExitCode::limitOrSysop);  // at once: the screen stays as it is
      case CMD_SYSOP_HELP:
        showSysopHelp();
        break;
      default:
        showMessageAndPass(HINT_TEXT);
        break;
    }
  }
}

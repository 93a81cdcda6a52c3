#include "editor/tools/quote_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editing/message_view.h"
#include "editor/editing/undo_steps.h"
#include "editor/message/bbs_message.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_prefix.h"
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
#include "platform/utf8_link.h"

namespace {

// The longest paragraph of a replied message read whole; the rest of a longer one is
// not shown.
constexpr std::size_t QUOTE_PARAGRAPH_LIMIT = 65536;
constexpr char NO_MESSAGE_TEXT[] = "No message to quote.";
constexpr char NO_MEMORY_LOAD_TEXT[] = "No memory to load message for quote";
constexpr char HINT_TEXT[] = "^K Q - Edit mode, <Enter> - quote a line.";
constexpr int LAST_ROW = 24;
// The most lines a BBS's header before the replied text takes.
constexpr std::size_t REPLIED_HEADER_LINES = 2;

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

// Stores the replied message's lines as the window shows them, each with the prefix of
// the quote setting. A header line among the first ones ("John Doe wrote:") introduces
// the quote rather than being part of it: it is shown as it is, and names the author
// where the BBS named none. So with a prefix the first lines are held back until the
// header or the text is found.
class QuoteLoader {
 public:
  explicit QuoteLoader(std::uint8_t setting) : setting_(setting) {
    if (setting_ == QUOTE_PREFIX_NONE) choosePrefix();  // nothing to learn from a header
  }

  bool wantsMore() const { return stored_ < QUOTE_MAX_LINES && !noMemory_; }
  bool outOfMemory() const { return noMemory_; }

  // One line of the file, its tabs expanded.
  void take(std::string text) {
    // Control lines of the message base: FidoNet's hold 01h, WWIV's start with 04h.
    if (containsByte(text, 0x01) || (!text.empty() && text[0] == '\x04')) return;
    if (text.empty() && stored_ == 0 && held_.empty()) return;  // leading empty lines are dropped
    blankControlBytes(text);
    if (!prefixChosen_) {
      holdForAuthor(std::move(text));
      return;
    }
    store(text, prefix_);
  }

  // The end of the file: lines still held are stored.
  void finish() {
    if (!prefixChosen_) choosePrefix();
  }

 private:
  // The lines a header naming the author may be among.
  static constexpr int HEADER_SEARCH_LINES = 3;

  void holdForAuthor(std::string text) {
    if (!text.empty()) {
      std::string author = authorFromQuoteHeader(text);
      if (!author.empty()) {
        if (bbsMessage.replyAuthor.empty()) bbsMessage.replyAuthor = author;
        headerLine_ = static_cast<int>(held_.size());
      }
      ++heldText_;
    }
    held_.push_back(std::move(text));
    if (headerLine_ >= 0 || heldText_ == HEADER_SEARCH_LINES) choosePrefix();
  }

  void choosePrefix() {
    prefix_ = quotePrefixFor(setting_, bbsMessage.replyAuthor);
    prefixChosen_ = true;
    for (std::size_t i = 0; i < held_.size(); ++i) store(held_[i], static_cast<int>(i) == headerLine_ ? "" : prefix_);
    held_.clear();
  }

  void store(std::string_view text, std::string_view prefix) {
    for (const std::string& shown : quotedReplyLines(text, prefix, LINE_WIDTH)) {
      if (!wantsMore()) return;
      ++stored_;
      if (!storeText(quoteStore, stored_, String255(shown))) noMemory_ = true;
    }
  }

  std::uint8_t setting_;
  bool prefixChosen_ = false;
  std::string prefix_;
  std::vector<std::string> held_;
  int heldText_ = 0;
  int headerLine_ = -1;  // the held line that named the author
  std::int32_t stored_ = 0;
  bool noMemory_ = false;
};

void quoteOneLine() {
  if (editor.currentLine < 1) return;
  if (heapLargestFree() <= static_cast<std::size_t>(NO_MEMORY_RESERVE)) {
    showMessageAndWait(NO_MEMORY_TEXT);
    return;
  }
  insertQuotedLine(quote.quoteCurrentLine);
  endToolStep();
  pushBackCommand(CMD_DOWN, 0x18);  // the quote cursor moves on, so Enter copies the next line
}

}  // namespace

bool loadQuote() {
  const bool repliedFile = !bbsMessage.quoteFile.empty();
  DosTextReader file;
  // A WWIV-style message file is the caller's own text, never the message answered.
  DosError err = repliedFile                          ? file.open(bbsMessage.quoteFile)
                 : bbsMessage.style == BbsStyle::wwiv ? DOS_FILE_NOT_FOUND
                                                      : file.open(bbsMessage.messageFile);
  if (err == DOS_FILE_NOT_FOUND) {
    showMessageAndPass(NO_MESSAGE_TEXT);
    return false;
  }
  QuoteLoader loader(config.quotePrefix);
  if (err == DOS_OK) {
    clearStore(quoteStore);  // nothing is left over from a read that failed before
    // A paragraph whose wrapped lines end in a blank and 8Dh is one line of the file,
    // of any length: it is read whole and shown as the lines it holds.
    std::string line;
    // The replied file's first lines may be the BBS's header rather than the message:
    // they are held until that is known.
    std::vector<std::string> head;
    bool headKnown = !repliedFile;
    auto takeHead = [&] {
      RepliedHeader header = repliedHeader(head);
      if (bbsMessage.replyAuthor.empty()) bbsMessage.replyAuthor = header.author;
      for (std::size_t i = header.lines; i < head.size(); ++i) loader.take(std::move(head[i]));
      headKnown = true;
    };
    while (loader.wantsMore() && !file.atEnd()) {
      if (!file.readLine(line, QUOTE_PARAGRAPH_LIMIT)) break;
      // A BBS that keeps its messages in UTF-8 says so; inside, text is the code page.
      std::string text = expandTabsUncut(bbsMessage.utf8File ? utf8TextToCp437OrAscii(line) : line, 8);
      if (headKnown) {
        loader.take(std::move(text));
        continue;
      }
      head.push_back(std::move(text));
      if (head.size() == REPLIED_HEADER_LINES) takeHead();
    }
    if (!headKnown) takeHead();
    loader.finish();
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
  if (loader.outOfMemory()) {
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

std::string quotePrefixFor(std::uint8_t setting, std::string_view author) {
  switch (setting) {
    case QUOTE_PREFIX_INITIALS:
      return initialsPrefix(author);
    case QUOTE_PREFIX_STRING:
      return QUOTE_STRING;
    case QUOTE_PREFIX_NONE:
      return "";
    default:  // the factory setting: marked as the author's wherever one is named
      return trimmed(author).empty() ? "" : initialsPrefix(author);
  }
}

void resetQuote() {
  clearStore(quoteStore);
  quote = QuoteState();
  syncTextRows();
}

void insertQuotedLine(std::int32_t k) {
  if (!insertLine(editor.currentLine)) return;
  if (!storeQuotedLine(fetchText(quoteStore, k), editor.currentLine, hard)) return;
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
      case CMD_UNDO:
      case CMD_REDO:
        // What was quoted goes and comes back in the message rows above the window.
        if (undoCommand(command)) {
          bringIntoView(false);
          drawTextArea();
        }
        break;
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

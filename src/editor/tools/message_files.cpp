#include "editor/tools/message_files.h"

#include <algorithm>

#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/text_helpers.h"
#include "editor/message/word_wrap.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_questions.h"
#include "editor/tools/prompt_input.h"
#include "editor/tools/search_replace.h"
#include "platform/heap.h"

FileState fileState;

namespace {

constexpr std::uint8_t TAB = 0x09;

bool endsWrapped(std::int32_t n) {
  String255 text;
  LineEnd kind = hard;
  fetchLine(n, text, kind);
  return wrapped(kind);
}

// The longest file line taken in: more than the whole message could hold.
constexpr std::size_t IMPORT_LINE_LIMIT = static_cast<std::size_t>(MAX_LINES) * (LINE_WIDTH + 1);

std::int32_t lastOfParagraph(std::int32_t n, std::int32_t maxLines) {
  while (n < maxLines && endsWrapped(n)) ++n;
  return n;
}

// Puts one file line into the empty message line n, wrapped at 76 columns, and sets n to
// the last line of the wrapped text (at most maxLines). A line longer than one string
// goes in piece by piece, each appended to the end of the text so far; a piece never
// ends on a blank, which the wrap would trim and so join two words. False when memory
// or the line limit stopped it before the end of the line.
bool insertWrapped(std::string_view text, std::int32_t& n, std::int32_t maxLines) {
  std::int32_t column = 1;
  for (;;) {
    // The piece and the line it joins must fit one string, or the wrap would cut it.
    std::size_t size = std::min(text.size(), String255::capacity - static_cast<std::size_t>(column - 1));
    if (size < text.size()) {
      std::size_t cut = size;
      while (cut > 0 && text[cut - 1] == ' ') --cut;
      if (cut == 0) {
        // A run of blanks longer than a piece: one blank stands for it.
        const std::size_t word = text.find_first_not_of(' ');
        if (word == std::string_view::npos) return true;
        text.remove_prefix(word - 1);
        continue;
      }
      size = cut;
    }
    std::int32_t line = n;
    reflowFrom(column, line, String255(text.substr(0, size)));
    text.remove_prefix(size);
    n = lastOfParagraph(n, maxLines);
    if (text.empty()) return true;
    if (heapTotalFree() < IMPORT_MEMORY_RESERVE || n >= maxLines) return false;
    String255 last;
    LineEnd kind;
    fetchLine(n, last, kind);
    column = static_cast<std::int32_t>(last.length()) + 1;
    if (column > LINE_WIDTH + 1) return false;  // the wrap found no line for its overflow
  }
}

// The wrap trims the blanks a file line ends in; they go back on its last message line,
// as far as the line's width leaves room, so that a file is written back as it was read.
void keepTrailingBlanks(std::string_view fileLine, std::int32_t n) {
  const std::size_t lastText = fileLine.find_last_not_of(' ');
  std::size_t blanks = lastText == std::string_view::npos ? fileLine.size() : fileLine.size() - lastText - 1;
  if (blanks == 0) return;
  String255 text;
  LineEnd kind;
  fetchLine(n, text, kind);
  if (text.length() >= static_cast<std::size_t>(LINE_WIDTH)) return;
  blanks = std::min(blanks, static_cast<std::size_t>(LINE_WIDTH) - text.length());
  String255 padded = text;
  padRight(padded, static_cast<int>(text.length() + blanks));
  // Without the room for them the line stays as the wrap left it.
  if (!storeLine(padded, n, kind)) storeLine(text, n, kind);
}

}  // namespace

void noteFileError(DosError error) {
  if (fileState.pendingError == DOS_OK) fileState.pendingError = error;
}

std::string fileErrorText(DosError error) {
  if (error == DOS_FILE_NOT_FOUND) return "File not found";
  return "I/O error #" + std::to_string(static_cast<unsigned>(error));
}

bool reportFileError() {
  DosError error = fileState.pendingError;
  fileState.pendingError = DOS_OK;
  if (error == DOS_OK) return false;
  showMessageAndWait(fileErrorText(error));
  return true;
}

ImportReport importLines(DosTextReader& reader, std::int32_t& lineNumber, std::int32_t maxLines) {
  ImportReport report;
  bool noticeShown = false;
  std::string line;
  while (lineNumber <= maxLines && !report.tooLong && reader.error() == DOS_OK) {
    if (!reader.readLine(line, IMPORT_LINE_LIMIT)) break;
    ++report.linesRead;
    if (report.linesRead > IMPORT_NOTICE_AFTER && !noticeShown) {
      writeAt(1, 2, LOADING_NOTICE);
      noticeShown = true;
    }
    // A TAB that fills a single column leaves the length as it was: look for the byte.
    if (line.find(static_cast<char>(TAB)) != std::string::npos) {
      line = expandTabsUncut(line, IMPORT_TAB_SIZE);
      report.tabsExpanded = true;
    }
    for (char& c : line) {
      if (static_cast<std::uint8_t>(c) < 0x20) {
        c = ' ';
        report.controlsRemoved = true;
      }
    }
    std::int32_t at = lineNumber + 1;
    if (heapTotalFree() < IMPORT_MEMORY_RESERVE || at >= maxLines || !insertLine(at)) {
      report.tooLong = true;
      break;
    }
    lineNumber = at;
    if (!insertWrapped(line, lineNumber, maxLines) || line.size() >= IMPORT_LINE_LIMIT) {
      report.tooLong = true;
    } else {
      keepTrailingBlanks(line, lineNumber);
    }
  }
  return report;
}

void importFile(std::string_view fileName, std::int32_t& lineNumber, std::int32_t maxLines,
                bool wholeFile) {
  if (fileName.empty()) return;
  DosTextReader reader;
  if (wholeFile) reader.endMarkerOnlyLast();
  DosError opened = reader.open(fileName);
  if (!session.privileged && fileName != UPLOAD_FILE) {
    // Another caller's text, or none: nothing is said, nothing is inserted.
    String255 first;
    if (opened != DOS_OK || !reader.readLine(first) || !(first == session.callerName.view())) {
      reader.close();
      return;
    }
  } else {
    editor.showSoftEnds = true;
  }
  ImportReport report;
  if (opened != DOS_OK) {
    noteFileError(opened);
  } else {
    report = importLines(reader, lineNumber, maxLines);
    noteFileError(reader.error());
    noteFileError(reader.close());
  }
  if (wholeFile && fileState.pendingError == DOS_FILE_NOT_FOUND) {
    // The local file is new: the key after the notice is the text's first.
    fileState.pendingError = DOS_OK;
    showMessageAndPass(fileErrorText(DOS_FILE_NOT_FOUND));
    return;
  }
  if (reportFileError()) return;
  if (report.tooLong) showMessageAndWait(FILE_TOO_LONG);
  if (report.controlsRemoved) showMessageAndWait(CONTROLS_REMOVED);
  if (report.tabsExpanded) showMessageAndWait(TABS_EXPANDED);
}

std::string exportText() {
  std::string out;
  std::int32_t n = lineCount(messageStore);
  out.reserve(static_cast<std::size_t>(n) * 40);
  String255 text;
  LineEnd kind = hard;
  for (std::int32_t i = 1; i <= n; ++i) {
    fetchLine(i, text, kind);
    out.append(text.view());
    if (kind == hard) {
      out.append("\r\n");
    } else if (kind == soft) {
      out.append(" ");
    }
  }
  return out;
}

bool exportMessage(std::string_view fileName) {
  if (fileName.empty()) return false;
  if (session.privileged) {
    DosFile existing;
    if (dosOpen(fileName, DosOpenMode::Read, existing) == DOS_OK) {
      dosClose(existing);
      if (askQuestion(OVERWRITE_QUESTION, "YN") == 'N') return false;
    }
  }
  std::string data;
  if (!session.privileged) {
    data.append(session.callerName.view());
    data.append("\r\n");
  }
  data.append(exportText());
  noteFileError(dosReplaceFile(fileName, data));
  if (reportFileError()) return false;
  showBusyMessageAndPass(MESSAGE_STORED);
  return true;
}

bool fileAndSearchCommand(EditCommand command) {
  switch (command) {
    case CMD_FIND:
      if (promptInput(searchState.searchText, PROMPT_FIND)) findCommand();
      return false;
    case CMD_REPLACE:
      if (promptInput(searchState.searchText, PROMPT_REPLACE) &&
          promptInput(searchState.replaceText, PROMPT_WITH))
        replaceCommand();
      return false;
    default:
      break;
  }
  // Only a privileged user names a file; every other caller has PENLARK.TMP, so nothing
  // a caller types ever becomes a path.
  std::string_view readName = EXCHANGE_FILE;
  std::string_view writeName = EXCHANGE_FILE;
  if (session.privileged) {
    if (command == CMD_READ_FILE) {
      if (!promptInput(promptState.promptFileName, PROMPT_IN_FILE)) return false;
      readName = promptState.promptFileName.view();
    } else if (command == CMD_WRITE_FILE || command == CMD_SAVE_AS) {
      if (!promptInput(promptState.promptFileName, PROMPT_OUT_FILE)) return false;
      writeName = promptState.promptFileName.view();
    }
  }
  switch (command) {
    case CMD_READ_FILE: {
      // The file goes in before the cursor line, which keeps its text below it.
      std::int32_t line = editor.currentLine - 1;
      importFile(readName, line, MAX_LINES);
      editor.currentLine = std::min<std::int32_t>(line + 1, MAX_LINES);
      return false;
    }
    case CMD_WRITE_FILE:
      return exportMessage(writeName);
    case CMD_SAVE_AS:
      return session.privileged && exportMessage(writeName);
    default:
      return false;
  }
}

void forgetPromptTexts() {
  searchState = SearchState{};
  promptState = PromptState{};
}

void loadLocalFile() {
  promptState.promptFileName = session.localFileName;
  std::int32_t line = 0;
  importFile(session.localFileName.view(), line, MAX_LINES, true);
}

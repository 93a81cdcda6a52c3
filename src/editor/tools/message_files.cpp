#include "editor/tools/message_files.h"

#include <algorithm>

#include "editor/core/editor_state.h"
#include "editor/core/line_store.h"
#include "editor/core/text_helpers.h"
#include "editor/core/word_wrap.h"
#include "editor/session/session_state.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/status_line.h"
#include "editor/tools/prompt_input.h"
#include "editor/tools/search_replace.h"
#include "platform/heap.h"

FileState fileState;

namespace {

constexpr int OVERWRITE_CURSOR_COLUMN = 34;  // just after the overwrite question
constexpr std::uint8_t TAB = 0x09;

std::uint8_t upperCase(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool endsSoft(std::int32_t n) {
  String255 text;
  LineEnd kind = hard;
  fetchLine(n, text, kind);
  return kind == soft;
}

// Puts one file line into the empty message line n, wrapped at 76 columns; returns the
// last line of the wrapped text (at most maxLines).
std::int32_t insertWrapped(const String255& text, std::int32_t n, std::int32_t maxLines) {
  std::int32_t column = 1, line = n;
  reflowFrom(column, line, text);
  if (text.length() > static_cast<std::size_t>(LINE_WIDTH)) {
    while (n < maxLines && endsSoft(n)) ++n;
  }
  return n;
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
  String255 line;
  while (lineNumber <= maxLines && !report.tooLong && reader.error() == DOS_OK) {
    if (!reader.readLine(line)) break;
    ++report.linesRead;
    if (report.linesRead > IMPORT_NOTICE_AFTER && !noticeShown) {
      writeAt(1, 2, LOADING_NOTICE);
      noticeShown = true;
    }
    // A TAB that fills a single column leaves the length as it was: look for the byte.
    if (std::find(line.data, line.data + line.length(), TAB) != line.data + line.length()) {
      line = expandTabs(line, IMPORT_TAB_SIZE);
      report.tabsExpanded = true;
    }
    for (std::size_t i = 0; i < line.length(); ++i) {
      if (line.data[i] < 0x20) {
        line.data[i] = ' ';
        report.controlsRemoved = true;
      }
    }
    std::int32_t at = lineNumber + 1;
    if (heapTotalFree() < IMPORT_MEMORY_RESERVE || at >= maxLines || !insertLine(at)) {
      report.tooLong = true;
      break;
    }
    lineNumber = insertWrapped(line, at, maxLines);
  }
  return report;
}

void importFile(std::string_view fileName, std::int32_t& lineNumber, std::int32_t maxLines) {
  if (fileName.empty()) return;
  DosTextReader reader;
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
    out.append(kind == soft ? " " : "\r\n");
  }
  return out;
}

bool exportMessage(std::string_view fileName) {
  if (fileName.empty()) return false;
  if (session.privileged) {
    DosFile existing;
    if (dosOpen(fileName, DosOpenMode::Read, existing) == DOS_OK) {
      dosClose(existing);
      setCursorPosition(OVERWRITE_CURSOR_COLUMN, 2);
      std::uint8_t answer = 0;
      do {
        showMessage(OVERWRITE_QUESTION);
        answer = upperCase(readKey());
      } while (answer != 'Y' && answer != 'N');
      if (answer == 'N') return false;
    }
  }
  DosFile out;
  DosError created = dosCreate(fileName, out);
  if (created != DOS_OK) {
    noteFileError(created);
    reportFileError();
    return false;
  }
  std::string data;
  if (!session.privileged) {
    data.append(session.callerName.view());
    data.append("\r\n");
  }
  data.append(exportText());
  if (!data.empty()) noteFileError(dosWrite(out, data.data(), data.size()));
  noteFileError(dosClose(out));
  if (reportFileError()) return false;
  showMessageAndPass(MESSAGE_STORED);
  status.messageBusy = true;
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
  importFile(session.localFileName.view(), line, MAX_LINES);
}

#include "editor/loop/editor_loop.h"

#include "editor/editing/line_editor.h"
#include "editor/editing/message_view.h"
#include "editor/editing/undo_steps.h"
#include "editor/launch/sysop_programs.h"
#include "editor/launch/upload.h"
#include "editor/loop/bbs_files.h"
#include "editor/loop/caller_words.h"
#include "editor/loop/saving.h"
#include "editor/message/bbs_message.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/message/text_helpers.h"
#include "editor/message/word_wrap.h"
#include "editor/terminal/farewell.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/status_questions.h"
#include "editor/terminal/sysop_keys.h"
#include "editor/tools/help_viewer.h"
#include "editor/tools/macros.h"
#include "editor/tools/message_files.h"
#include "editor/tools/prompt_input.h"
#include "editor/tools/quote_window.h"
#include "editor/tools/spell_check.h"
#include "platform/heap.h"

namespace {

constexpr char CLEAR_QUESTION[] = "Clear message text ?(Y/N) ";
// Key byte of the CMD_END that follows CMD_TEXT_END: ^D, as the key map would give it.
constexpr std::uint8_t END_KEY = 4;

void showNoMemory() {
  clearStore(deletedLines);
  resetQuote();
  drawTextArea();
  showMessage(NO_MEMORY_TEXT);
}

void saveCommand(const UnstoredLine* unstored) {
  if (session.localFileMode) {
    // The local file is written through the file commands' save prompt. The program
    // ends once the text is in a file; a cancelled prompt, a refused overwrite or a
    // write error goes back to editing, so the text is not lost.
    if (fileAndSearchCommand(CMD_SAVE_AS)) fatalExit(ExitCode::saved, "");
    return;
  }
  saveAndExit(unstored);
}

void saveFromQuoteWindow() { saveAndExit(); }

// The subject the BBS gave, changed by the caller where the package reads it back; the
// title row shows the new one at once.
void changeSubjectCommand() {
  if (bbsMessage.style == BbsStyle::plain) return;
  String255 text(bbsMessage.subject);
  if (promptInput(text, PROMPT_SUBJECT, SUBJECT_MAX) && text.view() != bbsMessage.subject) {
    bbsMessage.subject = std::string(text.view());
    bbsMessage.subjectChanged = true;
    session.titleText = bbsHeaderText(bbsMessage, BBS_HEADER_WIDTH);
    setScreenText(2, 1, std::string(SCREEN_COLS - 1, ' '));
    setScreenText(2, 1, session.titleText.view());
  }
  restoreStatusLine();
}

// An upload is a file of the caller's, never the local file written back.
void importUpload(std::string_view fileName, std::int32_t& lineNumber, std::int32_t maxLines) {
  importFile(fileName, lineNumber, maxLines, false);
}

constexpr LeaveCommands LEAVE_FROM_QUOTE_WINDOW = {saveFromQuoteWindow, confirmAbort, sysopShell, runLocalEditor};

// Asks before emptying the message; true when the message was cleared.
bool clearTextPrompt() {
  bool cleared = askQuestion(CLEAR_QUESTION, "YN") == 'Y';
  if (cleared) newMessage();
  restoreStatusLine();
  return cleared;
}

// The line editor drops a line's trailing blanks. A line only looked at keeps its bytes
// as stored: a visit is no change of the message, so it neither makes an undo step nor
// ends what redo can do. False only for lack of memory.
bool storeEdited(const String255& text, std::int32_t n, LineEnd kind) {
  String255 held;
  LineEnd heldKind;
  fetchLine(n, held, heldKind);
  trimRight(held);
  if (heldKind == kind && held == text) return true;
  return storeLine(text, n, kind);
}

// The line under the line editor, which holds its edits until the editing ends.
struct WorkingLine {
  const String255* text = nullptr;
  std::int32_t number = 0;
  LineEnd kind = hard;
} working;

// Commands carried out even when the line could not be stored. True when the command
// belongs to this group; lineGone when the working line no longer stands where it was
// (deleted, or a new message), so it must not be stored again.
bool carryOutEvenUnstored(EditCommand command, bool stored, const UnstoredLine& working,
                          bool& lineGone) {
  lineGone = false;
  switch (command) {
    case CMD_DELETE_LINE:
      if (stored) {
        cutLine(editor.currentLine);
      } else {
        deleteLine(editor.currentLine);
      }
      lineGone = true;
      return true;
    case CMD_DISCARD_LINE:
      deleteLine(editor.currentLine);
      lineGone = true;
      return true;
    case CMD_CLEAR_TEXT:
      lineGone = clearTextPrompt();
      return true;
    case CMD_ABORT:
      confirmAbort();
      return true;
    case CMD_SAVE:
      saveCommand(stored ? nullptr : &working);
      return true;
    case CMD_TOGGLE_USER_KEYBOARD:
      toggleUserKeyboard();
      return true;
    case CMD_TOGGLE_PRIVILEGED:
      togglePrivileged();
      return true;
    case CMD_TOGGLE_MARKERS:
      editor.showSoftEnds = !editor.showSoftEnds;
      return true;
    case CMD_SHELL:
      sysopShell();
      return true;
    case CMD_HANGUP:
      callCutOff();
      fatalExit(ExitCode::limitOrSysop, "");
    case CMD_SYSOP_HELP:
      showSysopHelp();
      return true;
    default:
      return false;
  }
}

// Commands carried out once the line is stored. True when the command is not one of
// them and was put back for the next pass.
bool carryOutOnceStored(EditCommand command, std::uint8_t key) {
  switch (command) {
    case CMD_ENTER:
      if (editor.insertMode) {
        String255 text;
        LineEnd kind;
        fetchLine(editor.currentLine, text, kind);
        if (!splitLine(text, kind, editor.currentColumn, editor.currentLine)) break;
      }
      if (editor.currentLine < MAX_LINES) ++editor.currentLine;
      editor.currentColumn = 1;
      break;
    case CMD_CHARACTER: {
      String255 none;
      reflowFrom(editor.currentColumn, editor.currentLine, none);
      break;
    }
    case CMD_BACKSPACE:
      if (editor.currentLine > 1) {
        --editor.currentLine;
        String255 above;
        LineEnd kind;
        fetchLine(editor.currentLine, above, kind);
        editor.currentColumn = static_cast<std::int32_t>(above.length()) + 1;
        joinLines(editor.currentLine);
      }
      break;
    case CMD_DELETE_WORD:
      joinLines(editor.currentLine);
      break;
    case CMD_TEXT_END: {
      std::int32_t last = lineCount(messageStore);
      editor.currentLine = last < 1 ? 1 : last;
      pushBackCommand(CMD_END, END_KEY);
      break;
    }
    case CMD_RESTORE_LINE:
      restoreLine();
      break;
    case CMD_COPY_LINE:
      if (copyToDeleted(editor.currentLine) && editor.currentLine < MAX_LINES) ++editor.currentLine;
      break;
    case CMD_UNDELETE_LINE:
      undeleteLine(editor.currentLine);
      break;
    case CMD_SPLIT_LINE: {
      String255 text;
      LineEnd kind;
      fetchLine(editor.currentLine, text, kind);
      splitLine(text, kind, editor.currentColumn, editor.currentLine);
      break;
    }
    case CMD_QUOTE_WINDOW:
      quoteWindow(LEAVE_FROM_QUOTE_WINDOW);
      break;
    case CMD_UNDO:
    case CMD_REDO:
      undoCommand(command);
      break;
    case CMD_HELP:
      showHelp(0);
      break;
    case CMD_LOCAL_EDITOR:
      runLocalEditor();
      break;
    case CMD_CHANGE_SUBJECT:
      changeSubjectCommand();
      break;
    case CMD_UPLOAD_XMODEM:
    case CMD_UPLOAD_YMODEM:
    case CMD_UPLOAD_ZMODEM:
    case CMD_ZMODEM_AUTOSTART:
      uploadCommand(command, importUpload);
      break;
    case CMD_SPELL_CHECK:
      spellCheckCommand(sessionCallerWords());
      break;
    case CMD_FIND:
    case CMD_REPLACE:
    case CMD_READ_FILE:
    case CMD_WRITE_FILE:
      fileAndSearchCommand(command);
      break;
    default:
      pushBackCommand(command, key);
      return true;
  }
  return false;
}

}  // namespace

void newMessage() {
  openMacroFile();

  clearStore(messageStore);
  clearStore(deletedLines);

  editor.showSoftEnds = session.localFileMode;
  editor.savedLineText.clear();
  editor.savedLineNumber = -1;

  paintFrame();
  keyInput.uploadDetector = 0;
  resetColour();
  screen.restartScan = true;

  editor.insertMode = true;
  editor.topLine = 1;
  screen.timeFieldColour = COLOUR_STATUS;

  resetQuote();

  forgetPromptTexts();
  if (session.localFileMode) loadLocalFile();

  editor.currentColumn = 1;
  editor.currentLine = 1;
  drawTextArea();
  showMessage(HELP_PROMPT);
  screen.helpPromptShown = true;
}

void startAfterText() {
  const std::int32_t count = lineCount(messageStore);
  if (count == 0 || count >= MAX_LINES) return;
  editor.currentLine = count + 1;
  editor.currentColumn = 1;
  keepInView(editor.currentLine, editor.topLine, editor.textRows);
}

void editorPass() {
  setPositionMarker(0, 0);
  bool navigated = lineNavigator(scrollMessage, drawTextArea, TEXT_TOP_ROW, editor.currentColumn,
                                 MAX_LINES, editor.textRows, editor.currentLine, editor.topLine);
  if (peekPendingCommand() == CMD_TEXT_START) {
    editor.currentColumn = 1;
    dropPendingCommand();
  }

  String255 text;
  LineEnd kind;
  fetchLine(editor.currentLine, text, kind);
  editor.savedLineText = text;
  editor.savedLineNumber = editor.currentLine;
  editor.savedLineKind = kind;

  bool stored = true;
  bool edited;
  bool handled;
  EditCommand command;
  std::uint8_t key;
  do {
    if (!stored || heapLargestFree() < static_cast<std::size_t>(NO_MEMORY_RESERVE)) showNoMemory();
    working = WorkingLine{&text, editor.currentLine, kind};
    edited = lineEditor(text, editor.currentColumn, 1, editor.currentLine - editor.topLine + TEXT_TOP_ROW,
                        LINE_WIDTH, paintEditLine, storeWorkingLine);
    working = WorkingLine{};
    stored = storeEdited(text, editor.currentLine, kind);
    command = readCommand(key);
    bool lineGone;
    handled = carryOutEvenUnstored(command, stored, UnstoredLine{editor.currentLine, text, kind},
                                   lineGone);
    // A deleted line or a new message leaves nothing of the working line to store.
    if (lineGone) stored = true;
  } while (!stored);

  bool passedOn = !handled && carryOutOnceStored(command, key);
  bringIntoView(true);
  drawTextArea();
  // Only the command nobody took is dropped, not one queued while carrying it out (the
  // key that dismissed a tool's message, a follow-up command).
  if (!navigated && !edited && passedOn) dropPendingCommand();
}

void storeWorkingLine() {
  if (working.text) storeEdited(*working.text, working.number, working.kind);
}

void editorLoop() {
  for (;;) editorPass();
}

#include "editor/launch/sysop_programs.h"

#include <algorithm>
#include <string>

#include "editor/launch/program_runner.h"
#include "editor/message/bbs_message.h"
#include "editor/terminal/farewell.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/host_env.h"

namespace {

constexpr char SHELL_TITLE[] = "Penlark:  Sysop Jump to DOS Function";
constexpr char SHELL_HINT[] = "Type \"EXIT\" to Return to Penlark!";

constexpr char FALLBACK_INTERPRETER[] = "\\command.com";

// A text for the caller's row 2 that replaces all of it: the status fields and a longer
// text before it would otherwise show through after its end. The last column is left
// alone, so that no terminal wraps its cursor onto the text below.
std::string wholeRow(std::string_view text) {
  std::string row(text.substr(0, SCREEN_COLS - 1));
  row.resize(SCREEN_COLS - 1, ' ');
  return row;
}

// Straight to the caller, for a wait with no refresh; the cursor after the text, where
// the program run then starts its output on the sysop's terminal.
void sayOnRow2(std::string_view text) {
  writeAt(1, 2, wholeRow(text));
  moveCursor(static_cast<int>(std::min<std::size_t>(text.size(), SCREEN_COLS - 1)) + 1, 2);
}

bool namesMsgtmp(std::string_view word) {
  if (word.size() == 7 && word.back() == '.') word.remove_suffix(1);
  if (word.size() != 6) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if ((word[i] & ~0x20) != "MSGTMP"[i]) return false;
  return true;
}

}  // namespace

std::string hostFileWords(std::string_view arguments, std::string_view messageFile) {
  std::string out;
  std::size_t i = 0;
  while (i < arguments.size()) {
    std::size_t end = arguments.find(' ', i);
    if (end == std::string_view::npos) end = arguments.size();
    std::string_view word = arguments.substr(i, end - i);
    // The factory's MSGTMP stands for the file the BBS gave as the message.
    if (namesMsgtmp(word) && !messageFile.empty()) word = messageFile;
    if (word.size() > 1 && word.back() == '.' && word.find('.') == word.size() - 1 &&
        word.find('/') == std::string_view::npos)
      word.remove_suffix(1);
    out.append(word);
    if (end < arguments.size()) out.push_back(' ');
    i = end + 1;
  }
  return out;
}

namespace {

std::string messageHostFile() { return dosHostPath(bbsMessage.messageFile); }

}  // namespace

SysopPrograms sysopPrograms;

void sysopShell() {
  sayOnRow2(SHELL_WAIT_TEXT);
  saveLocalScreen();
  sendLocalPage(SHELL_TITLE, SHELL_HINT);
  std::string interpreter = environmentValue("COMSPEC");
  if (interpreter.empty()) interpreter = FALLBACK_INTERPRETER;
  runProgram(interpreter, "");  // whether it ran or not, the editing goes on
  restoreLocalScreen();
  showProgramNotStarted();  // the screen put back covered it
  setScreenText(1, 2, wholeRow(SHELL_RETURN_TEXT));
  status.messageBusy = true;
}

void runLocalEditor() {
  const std::string messageFile = messageHostFile();
  const std::int64_t before = dosFileTime(messageFile);
  // The caller waits with the screen as it is: row 2 says why, and reaches the caller
  // before the editor takes the terminal.
  sayOnRow2(LOCAL_EDITOR_TEXT);
  pushLink();
  consoleSuspend();
  runProgram(config.localEditorPath.view(), hostFileWords(config.localEditorCmdLine.view(), messageFile));
  consoleResume();
  if (programRunner.error != 0) return;  // the refresh puts row 2 back
  callCutOff();  // the caller's own text is kept as a draft, as when the sysop hangs up
  // Full-resolution stamps, -1 for no file: a save within the same second counts.
  const std::int64_t after = dosFileTime(messageFile);
  if (before != after) {
    callMessageSaved();
    fatalExit(ExitCode::saved, LOCAL_EDITOR_SAVED_TEXT);
  }
  const bool draft = sysopPrograms.draftKept && sysopPrograms.draftKept();
  fatalExit(ExitCode::notSaved, draft ? LOCAL_EDITOR_DRAFT_TEXT : LOCAL_EDITOR_NOT_SAVED_TEXT);
}

#include "editor/launch/sysop_programs.h"

#include <string>

#include "editor/launch/program_runner.h"
#include "editor/message/bbs_message.h"
#include "editor/terminal/farewell.h"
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

void sysopShell() {
  writeAt(1, 2, SHELL_WAIT_TEXT);
  saveLocalScreen();
  sendLocalPage(SHELL_TITLE, SHELL_HINT);
  std::string interpreter = environmentValue("COMSPEC");
  if (interpreter.empty()) interpreter = FALLBACK_INTERPRETER;
  runProgram(interpreter, "");  // whether it ran or not, the editing goes on
  restoreLocalScreen();
  showProgramNotStarted();  // the screen put back covered it
  setScreenText(1, 2, SHELL_RETURN_TEXT);
  status.messageBusy = true;
}

void runLocalEditor() {
  const std::string messageFile = messageHostFile();
  const std::int64_t before = dosFileTime(messageFile);
  consoleSuspend();
  runProgram(config.localEditorPath.view(), hostFileWords(config.localEditorCmdLine.view(), messageFile));
  consoleResume();
  if (programRunner.error != 0) return;
  callCutOff();  // the caller's own text is kept as a draft, as when the sysop hangs up
  // Full-resolution stamps, -1 for no file: a save within the same second counts.
  const std::int64_t after = dosFileTime(messageFile);
  if (before != after) callMessageSaved();
  fatalExit(before != after ? ExitCode::saved : ExitCode::notSaved, "");
}

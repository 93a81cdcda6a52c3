#include "editor/launch/upload.h"

#include <algorithm>
#include <string>

#include "editor/launch/program_runner.h"
#include "editor/launch/upload_rules.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/word_wrap.h"
#include "editor/terminal/link.h"
#include "editor/terminal/program_files.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/host_env.h"
#include "platform/run_program.h"

namespace {

struct Protocol {
  const PString<32>* program;
  const PString<32>* commandLine;
};

Protocol protocolOf(char letter) {
  switch (letter) {
    case 'X': return {&config.xmodemPath, &config.xmodemCmdLine};
    case 'Y': return {&config.ymodemPath, &config.ymodemCmdLine};
    default: return {&config.zmodemPath, &config.zmodemCmdLine};
  }
}

char letterOf(EditCommand command) {
  switch (command) {
    case CMD_UPLOAD_XMODEM: return 'X';
    case CMD_UPLOAD_YMODEM: return 'Y';
    default: return 'Z';
  }
}

// A transfer program named without a directory (plkrecv, shipped in share/penlark) is
// looked for where penlark's own files are; one not there is left to runProgram's search
// of the PATH.
std::string transferProgram(std::string_view configured) {
  String255 path;
  const bool bare = configured.find_first_of("/\\:") == std::string_view::npos;
  if (bare && findProgramFile(configured, path)) return std::string(path.view());
  return std::string(configured);
}

// The start sequence's two asterisks reached the message as typed text before the key
// map knew them for what they were.
void undoZmodemStart() {
  if (editor.currentLine - 1 == editor.priorLineNumber)
    storeLine(String255(editor.priorLineText), editor.priorLineNumber, hard);
  if (editor.insertMode)
    deleteLine(editor.currentLine);
  else
    restoreLine();
  if (editor.currentLine > 1) --editor.currentLine;
}

}  // namespace

void uploadCommand(EditCommand command, FileImporter importFile) {
  const bool autostart = command == CMD_ZMODEM_AUTOSTART;
  if (!uploadPermitted(autostart ? config.zmodemAutoUpload : config.uploadAllowed, session.privileged)) return;
  const char letter = letterOf(command);
  if (autostart)
    undoZmodemStart();
  else if (!confirmUpload(letter))
    return;
  runUpload(letter, importFile);
  drawTextArea();
  invalidateScreen();
  showProgramNotStarted();
}

bool confirmUpload(char letter) {
  std::string text = "<Enter> - start Xmodem Upload";
  text[16] = letter;
  setCursorPosition(33, 2);
  showMessage(text);
  std::uint8_t key = 0;
  const bool yes = readCommand(key) == CMD_ENTER;
  showHelpPrompt();
  return yes;
}

void runUpload(char letter, FileImporter importFile) {
  if (session.demoMode) return;
  keyInput.uploadDetector = 0;
  const Protocol protocol = protocolOf(letter);
  String255 commandLine = expandPlaceholders(protocol.commandLine->view(), UPLOAD_FILE,
                                             session.params.port, session.params.baudRate);
  commandLine.push_back(' ');
  dosDelete(UPLOAD_FILE);
  const bool lendPort = config.closeFossil != 0;
  if (lendPort) closeLink();
  consoleSuspend();
  runProgram(transferProgram(protocol.program->view()), commandLine.view(), ChildStdio::callerLink);
  consoleResume();
  if (lendPort) openLink(session.params.port, session.params.baudRate);
  endCallIfProgramEnded();
  // The caller was sending all along: the transfer is no time of inactivity. What the
  // caller's terminal sent after it (or what was left of the start or a cancel) is
  // protocol, not typing.
  sessionClock.lastKeyTime = clockSeconds();
  purgeCallerInput();
  // Nothing received, or a transfer that failed or was cut off (even with part of a
  // file there): nothing goes in, and no message says so.
  if (!dosFileExists(UPLOAD_FILE) || programRunner.error != 0 || dosExec.result != 0) return;
  --editor.currentLine;
  importFile(UPLOAD_FILE, editor.currentLine, MAX_LINES);
  editor.currentLine = std::max(1, editor.currentLine - 1);
}

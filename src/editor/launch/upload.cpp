#include "editor/launch/upload.h"

#include <algorithm>
#include <string>

#include "editor/launch/program_runner.h"
#include "editor/launch/upload_rules.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/word_wrap.h"
#include "editor/terminal/link.h"
#include "platform/program_files.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/status_questions.h"
#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/heap.h"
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

// Puts back what a Zmodem start typed into the message before the key map knew it for
// one: the two asterisks just before the cursor and, when lrzsz's sz sent them first,
// the "rz" and the line end its CR made. Only those characters go: what the caller
// typed on the line stays, and the cursor goes back to where the caller left it. What
// does not look as the start left it (a wrap moved it) is left alone.
void undoZmodemStart() {
  String255 text;
  LineEnd kind;
  fetchLine(editor.currentLine, text, kind);
  const std::size_t stars = static_cast<std::size_t>(editor.currentColumn) - 1;
  if (editor.currentColumn < 3 || stars > text.length() || text.view().substr(stars - 2, 2) != "**") return;
  std::string_view covered;  // what the asterisks were typed over
  if (!editor.insertMode && editor.savedLineNumber == editor.currentLine)
    covered = editor.savedLineText.view().substr(std::min(stars - 2, editor.savedLineText.length()), 2);
  text.erase(stars - 1, 2);
  text.insert(stars - 1, covered);
  editor.currentColumn -= 2;
  storeLine(text, editor.currentLine, kind);

  if (!keyInput.uploadAfterPreamble || editor.currentColumn != 1 || editor.currentLine < 2) return;
  String255 above;
  LineEnd aboveKind;
  fetchLine(editor.currentLine - 1, above, aboveKind);
  if (aboveKind != hard || !above.view().ends_with("rz")) return;
  above.truncate(above.length() - 2);
  const auto column = static_cast<std::int32_t>(above.length()) + 1;
  if (editor.insertMode) {
    // The CR split the caller's line at the cursor: join it again.
    above.append(text);
    storeLine(above, editor.currentLine - 1, kind);
    deleteLine(editor.currentLine);
  } else {
    storeLine(above, editor.currentLine - 1, hard);
  }
  --editor.currentLine;
  editor.currentColumn = column;
}

// What a receiver left, when it must not go in at all: too large for the message (the
// receiver is outside the editor and may have no limit of its own).
bool receivedTooLarge() {
  DosFile file;
  if (dosOpen(UPLOAD_FILE, DosOpenMode::Read, file) != DOS_OK) return false;  // the import says why
  std::int64_t size = 0;
  const bool known = dosFileSize(file, size) == DOS_OK;
  dosClose(file);
  return known && !uploadFits(size, heapTotalFree());
}

// A caller whose terminal speaks UTF-8 sends a text prepared in UTF-8: it goes in in the
// code page, as that caller's typing does. Anything else goes in byte for byte.
void recodeCallersUtf8() {
  DosFile file;
  if (!linkSpeaksUtf8() || dosOpen(UPLOAD_FILE, DosOpenMode::Read, file) != DOS_OK) return;
  std::string bytes;
  char buffer[16384];
  std::size_t got = 0;
  DosError error;
  while ((error = dosRead(file, buffer, sizeof buffer, got)) == DOS_OK && got > 0) bytes.append(buffer, got);
  dosClose(file);
  // Only the whole file is recoded; one that could not be read goes to the import as
  // it is, which reports the error.
  if (error == DOS_OK && isUtf8Text(bytes)) dosReplaceFile(UPLOAD_FILE, uploadTextToCodePage(bytes, config.highChars != 0));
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
  runProgram(findTransferProgram(protocol.program->view()), commandLine.view(), ChildStdio::callerLink);
  consoleResume();
  if (lendPort) openLink(session.params.port, session.params.baudRate);
  endCallIfProgramEnded();
  // The caller was sending all along: the transfer is no time of inactivity. What the
  // caller's terminal sent after it (or what was left of the start or a cancel) is
  // protocol, not typing.
  sessionClock.lastKeyTime = clockSeconds();
  purgeCallerInput();
  // Nothing received, or a transfer that failed or was cut off (even with part of a
  // file there): nothing goes in, and no message says so. The file is the caller's
  // text and is of no use once taken in (or refused): it does not stay in the node.
  if (!dosFileExists(UPLOAD_FILE)) return;
  if (programRunner.error != 0 || dosExec.result != 0) {
    dosDelete(UPLOAD_FILE);
    return;
  }
  if (receivedTooLarge()) {
    dosDelete(UPLOAD_FILE);
    showMessageAndWait(FILE_TOO_LONG);
    return;
  }
  recodeCallersUtf8();
  --editor.currentLine;
  importFile(UPLOAD_FILE, editor.currentLine, MAX_LINES);
  editor.currentLine = std::max(1, editor.currentLine - 1);
  dosDelete(UPLOAD_FILE);
}

#include "editor/loop/startup.h"

#include "config/config_file.h"
#include "editor/launch/direct_launcher.h"
#include "editor/launch/program_runner.h"
#include "editor/launch/swap_launcher.h"
#include "editor/launch/sysop_programs.h"
#include "editor/loop/bbs_files.h"
#include "editor/loop/caller_identity.h"
#include "editor/loop/command_line.h"
#include "editor/loop/draft_keeper.h"
#include "editor/loop/draft_store.h"
#include "editor/loop/drop_file.h"
#include "editor/loop/editor_loop.h"
#include "editor/loop/exit_handler.h"
#include "editor/message/edit_history.h"
#include "editor/message/line_store.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/terminal_type.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fault.h"
#include "platform/fault_log.h"
#include "platform/caller_line.h"
#include "platform/heap.h"
#include "platform/host_env.h"
#include "platform/program_exit.h"
#include "platform/program_files.h"

namespace {

void trimTrailingBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Waits for one key at the local keyboard; an extended key (0 and a scan code) counts
// as one. Without a keyboard there is nobody to wait for.
void waitForLocalKey() {
  if (consoleInputDescriptor() < 0) return;
  if (consoleReadKey() == 0) consoleReadKey();
}

void startDemo() {
  sendLocalString(PROGRAM_NAME);
  sendLocalString(" - demo mode.\r\nPress any key.");
  waitForLocalKey();
  applyDemoValues(session);
}

// A miswired BBS is noticed: the sysop's terminal and PENLARK.ERR say which device
// would not open and why, and the session goes on without the caller's line (the
// notice is shown again on the sysop's row once the screen is painted).
std::string reportPortFailure() {
  const std::string& why = lineOpenFailure();
  std::string text = "Penlark : The caller's port could not be opened";
  text += why.empty() ? "." : ": " + why;
  sendLocalString(text);
  sendLocalNewLine();
  appendFaultLogLine(text);
  return text;
}

// What the BBS's drop file and the link told start-up, for the steps after the link.
struct SessionStart {
  std::string callerName;   // empty: the system log names the caller
  std::string problem;      // a drop file was there but is ignored, and why
  std::string portFailure;  // the caller's port would not open, and why
  std::string notice;       // anything else the sysop should know of the BBS's files
};

// A drop file fills in what the command line leaves out, and names the line. One that
// names another caller than this call's information file does is an earlier call's:
// nothing of it counts.
SessionStart readDropFile(const DoorOptions& options, bool telnet, const BbsMessage& found, ModeChoice& choice,
                          DropFileLine& line) {
  SessionStart start;
  if (choice.mode == SessionMode::LocalFile) return start;
  DropFileInfo info;
  if (loadDropFile(info, start.problem, options.dropFile) != DropFileResult::Read) return start;
  const std::string otherCaller = dropFileOfAnotherCaller(info, found);
  if (!otherCaller.empty()) {
    start.problem = info.file + " ignored: " + otherCaller;
    appendFaultLogLine("Penlark : " + start.problem);
    return start;
  }
  line = applyDropFile(info, options.positional.size(), choice, telnet);
  start.callerName = info.callerName;
  return start;
}

[[noreturn]] void optionFault(const std::string& problem) {
  localFatalExit(ExitCode::notSaved, "Penlark : " + problem + " (penlark --help lists the options)");
}

// The caller's line: the socket the options name, else the drop file's; a door started
// by options alone, with no line named, has its caller on standard input and output.
void chooseLine(const DoorOptions& options, bool telnet, const ModeChoice& choice, DropFileLine line) {
  bool fromCommandLine = false;
  if (options.socket >= 0) {
    line.device = (telnet ? "telnet:fd:" : "fd:") + std::to_string(options.socket);
    fromCommandLine = true;
  } else if (line.device.empty() && options.given && options.positional.empty()) {
    line.device = "stdio";
  }
  lineSetDropFileLink(choice.params.port, line.device, line.charset, fromCommandLine);
}

// The caller's terminal as the package reports it; the screen is 80 x 24 whatever it says.
std::string terminalSizeNotice(const DoorOptions& options) {
  const bool narrow = options.cols > 0 && options.cols < SCREEN_COLS;
  const bool short_ = options.rows > 0 && options.rows < SCREEN_ROWS;
  if (!narrow && !short_) return {};
  return "Penlark : The caller's terminal is " + std::to_string(options.cols > 0 ? options.cols : SCREEN_COLS) + " x " +
         std::to_string(options.rows > 0 ? options.rows : SCREEN_ROWS) + ", smaller than the 80 x 24 screen.";
}

// Configuration, command line, drop file, mode, console flags and the link.
SessionStart setUpSession(const std::vector<std::string>& args) {
  screen.sentCells = 0;
  session.demoMode = false;
  session.localFileMode = false;

  DoorOptions options;
  std::string problem;
  if (!parseDoorOptions(args, options, problem)) optionFault(problem);
  if (!options.nodeDir.empty() && dosSetCurrentDirectory(options.nodeDir) != DOS_OK)
    optionFault("the node directory " + options.nodeDir + " cannot be entered");
  if (!options.nodeDir.empty()) findErrorLog();
  bool telnet = true;
  if (!telnetWanted(options.telnet, environmentValue("PLKTELNET"), telnet, problem)) optionFault(problem);

  loadConfiguration();

  ModeChoice choice = chooseMode(options.positional);
  if (choice.fileNameTooLong)
    localFatalExit(ExitCode::notSaved, "File name too long: at most 32 characters.");
  // The information file comes first: the drop file is judged by the caller it names.
  BbsMessage found;
  const std::string filesNotice =
      choice.mode == SessionMode::LocalFile ? std::string() : findBbsFiles(options.messageFile, found);
  DropFileLine line;
  SessionStart start = readDropFile(options, telnet, found, choice, line);
  applyDoorOptions(options, choice);
  if (choice.mode != SessionMode::LocalFile) chooseLine(options, telnet, choice, line);
  if (choice.mode == SessionMode::Caller) {
    bbsMessage = found;
    start.notice = filesNotice.empty() ? terminalSizeNotice(options) : filesNotice;
  }
  applyModeChoice(choice, session);
  keyInput.callerDel = parseBackspaceSetting(environmentValue("PLKBACKSPACE"));
  if (session.demoMode) startDemo();

  bool local = config.localDisplay || session.demoMode || session.localFileMode;
  session.localKeyboard = local;
  session.localEcho = local;

  // The terminal is chosen before the line opens: one the sysop named is not asked.
  chooseTerminalType(environmentValue("PLKTERM"));
  if (session.params.baudRate != 0) {
    session.linkOpen = openLink(session.params.port, session.params.baudRate);
    session.remoteInput = session.linkOpen;
    session.remoteOutput = session.linkOpen;
    if (!session.linkOpen) {
      start.portFailure = reportPortFailure();
      // Where the caller is, is then not known: a terminal that may be the caller's own
      // gets no sysop's screen and keys, and the call ends.
      LinePlace place = linePlace(session.params.port - 1);
      place.opened = false;
      if (!consoleStaysSysops(place)) endSession(ExitCode::notSaved);
    }
  }
  // Nobody could type: no caller's link and no local keyboard. End rather than wait
  // for the time limit with a session no one can reach.
  if (!session.linkOpen && !session.localKeyboard)
    localFatalExit(ExitCode::notSaved, session.params.baudRate == 0
                          ? "Penlark : No caller (speed 0) and the local display is off: nobody could type."
                          : start.portFailure);

  screen.helpPromptShown = false;
  status.messageBusy = false;
  return start;
}

}  // namespace

PString<80> buildTitleText(const ConfigRecord& record) {
  std::string board(record.bbsName.view());
  board.push_back(' ');
  board.append(record.netAddress.view());
  trimTrailingBlanks(board);
  PString<80> title(TITLE_PREFIX);
  title.append(board);
  return title;
}

namespace {

// The caller is only disconnected; the sysop finds why in PENLARK.ERR as well as on the
// terminal the door was started from.
[[noreturn]] void configurationFault(const char* message, const std::string& detail) {
  appendFaultLogLine(std::string("Penlark : ") + message + detail);
  localFatalExit(ExitCode::notSaved, message);
}

}  // namespace

void loadConfiguration() {
  String255 path;
  if (!findProgramFile(CONFIG_FILE_NAME, path)) configurationFault("Configuration file not found. Run PLKINST.", "");
  ConfigRecord record = makeDefaultConfig();
  ConfigReadResult read = readConfigFile(path.view(), record);
  if (!editorAcceptsConfig(read, record)) {
    std::string detail = " (" + std::string(path.view());
    detail += read.error != DOS_OK ? ": error " + std::to_string(read.error) + ")" : ")";
    configurationFault("Bad configuration file. Run PLKINST.", detail);
  }
  useConfig(record);
}

namespace {

// Start-up and the editing session; every way out of it is an end of the session.
[[noreturn]] void startAndEdit(const std::vector<std::string>& args) {
  // The stores come first: everything after may allocate lines.
  heapInit(heapSizeFromEnvironment());
  initLineStores();

  // The video mode is the console's own (colour or monochrome). The swapping launcher's
  // exit handler goes in before the fault logger's, so it runs after it.
  consoleOpen();
  sessionClock.lastKeyTime = clockSeconds();
  initSwapLauncher();
  initDirectLauncher();

  installFaultHandlers();
  installErrorLogHandler();
  swapLauncher.logLine = appendFaultLogLine;  // a failed swap is the sysop's to know

  SessionStart start = setUpSession(args);
  bindRunProgram(config.swapDrive);
  session.titleText = buildTitleText(config);

  if (start.callerName.empty()) {
    readCallerName();
  } else {
    session.callerName = start.callerName;
  }
  // Neither the drop file nor the system log names the caller: the message-information
  // file does (unless the message goes out anonymously).
  if (session.callerName.view() == UNKNOWN_CALLER && !bbsMessage.from.empty() && !bbsMessage.anonymous)
    session.callerName = bbsMessage.from;
  readPrivileged();
  startSessionClock();
  showBanner();
  if (bbsMessage.style != BbsStyle::plain)
    session.titleText = bbsHeaderText(bbsMessage, BBS_HEADER_WIDTH);

  keepDraftsOfCutOffCalls();
  sysopPrograms.draftKept = [] { return callerFilesKept() && draftWaiting(session.callerName.view()); };
  writeResultEdOnLocalSaves();
  newMessage();
  if (bbsMessage.style != BbsStyle::plain) {
    std::string loadProblem = loadStartingText(bbsMessage);
    if (start.notice.empty()) start.notice = loadProblem;
    startAfterText();
    drawTextArea();
  }
  if (!start.portFailure.empty()) {
    showSysopNotice(start.portFailure);
  } else if (!start.problem.empty()) {
    showSysopNotice(start.problem);
  } else if (!start.notice.empty()) {
    showSysopNotice(start.notice);
  }
  offerDraft();
  startHistory();
  // Nobody calling: the sysop may have the local editor take the message at once.
  if (session.params.baudRate == 0 && config.autoLoadLocalEditor && !session.demoMode) runLocalEditor();
  editorLoop();
}

}  // namespace

int runPenlark(const std::vector<std::string>& args) {
  return runToExit([&]() -> int { startAndEdit(args); });
}

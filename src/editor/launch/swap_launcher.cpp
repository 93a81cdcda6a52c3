#include "editor/launch/swap_launcher.h"

#include <cctype>
#include <string>

#include "editor/launch/drive_kind.h"
#include "editor/launch/program_runner.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/status_line.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/exit_chain.h"
#include "platform/expanded_memory.h"
#include "platform/fault.h"
#include "platform/run_program.h"
#include "platform/swap_image.h"

SwapLauncherState swapLauncher;

namespace {

constexpr std::size_t PROGRAM_CHARS = 63;
constexpr std::size_t ARGUMENT_CHARS = 126;
constexpr char SWAPPING_OUT[] = "Swapping out...";
constexpr char ERASE_OUT[] = "\r               \r";
constexpr char SWAPPING_IN[] = "\r\nSwapping in...";
constexpr char ERASE_IN[] = "\r              \r";

SwapLauncherState& sl = swapLauncher;

void notice(const char* text) {
  if (sl.showSwapMessages) consoleWriteText(text);
}

bool prepareExpandedMemory() {
  ExpandedMemory& ems = expandedMemory();
  if (!ems.present() || !ems.pageFrame()) return false;
  constexpr auto PAGE = static_cast<std::int64_t>(EMS_PAGE_SIZE);
  std::int64_t pages = (sl.bytesToSwap + PAGE - 1) / PAGE;
  if (pages > 0xFFFF || !ems.allocatePages(static_cast<std::uint16_t>(pages), sl.emsHandle)) return false;
  sl.emsInUse = true;
  sl.showSwapMessages = false;
  return true;
}

std::string reasonOf(DosError err) {
  switch (err) {
    case DOS_PATH_NOT_FOUND: return "no such directory";
    case DOS_ACCESS_DENIED: return "access denied";
    case DOS_SHARING_VIOLATION: return "in use by another node";
    case DOS_WRITE_FAULT: return "disk full";
    case DOS_READ_FAULT: return "read error";
    default: return "DOS error " + std::to_string(static_cast<int>(err));
  }
}

bool refuse(std::string text) {
  sl.problem = std::move(text);
  return false;
}

bool prepareSwapFile(std::string_view name) {
  const std::string file = "swap file " + std::string(name);
  if (name.size() < 2 || name[1] != ':') return refuse(file + ": no drive");  // always on a drive
  const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  const std::string where = std::string(1, drive) + ":";
  const int kind = classifyDrive(drive);
  if (kind == DRIVE_INVALID) return refuse(file + ": no drive " + where);
  if (isFloppyDrive(kind)) return refuse(file + ": drive " + where + " is a floppy disk");
  if (driveInformation(drive).freeBytes <= static_cast<std::uint64_t>(sl.bytesToSwap))
    return refuse(file + ": too little room on drive " + where);
  sl.swapFileName = name;
  const DosError err = swapFileCreate(sl.swapFile, name);
  if (err != DOS_OK) return refuse(file + " not created: " + reasonOf(err));
  sl.swapFileInUse = true;
  return true;
}

// Row 25 until the next key, and the sysop's log. The runner shows it again over a
// screen put back after the program.
void report(const std::string& problem, std::string_view program) {
  std::string text = "Penlark : " + problem + "; " + std::string(program) + " not run.";
  programRunner.notStarted = text;
  showSysopNotice(text);
  if (sl.logLine) sl.logLine(text);
}

// The editor's memory did not come back whole. What did is in place and the rest reads
// as zero, so the message's lines that were read back are still there to keep, and
// the line store holds nothing that points outside the heap.
[[noreturn]] void imageLost(std::string_view program) {
  std::string text = "Penlark : " + (sl.emsInUse ? std::string("expanded memory") : "swap file " + sl.swapFileName) +
                     " lost the editor's memory while " + std::string(program) +
                     " ran; what came back of the message is kept as a named caller's draft.";
  if (sl.logLine) sl.logLine(text);
  endTerminationHold();
  callCutOff();
  endSession(ExitCode::notSaved);  // the exit chain deletes the swap file
}

void removeSwapFileAtSignal() { swapFileRemoveAtSignal(sl.swapFile); }

// The BBS ended the door while the image was out: with the image back, the message
// goes to the draft and the swap file away before the signal ends the editor.
void takeHeldSignal() {
  const int sig = endTerminationHold();
  if (!sig) return;
  callCutOff();
  releaseSwap();
  endByTerminationSignal(sig);
}

int swapCore(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  const std::size_t bytes = static_cast<std::size_t>(sl.bytesToSwap);
  if (bytes == 0) {  // nothing to copy out or back
    runChildProgram(program.substr(0, PROGRAM_CHARS), arguments.substr(0, ARGUMENT_CHARS), stdio);
    return dosExec.error;
  }
  holdTerminationSignals(removeSwapFileAtSignal);
  notice(SWAPPING_OUT);
  bool out = sl.emsInUse        ? swapImageOutToExpanded(expandedMemory(), sl.emsHandle, bytes)
             : sl.swapFileInUse ? swapImageOutToFile(sl.swapFile, bytes)
                                : false;
  notice(ERASE_OUT);
  if (!out) {
    sl.problem = sl.emsInUse ? std::string("expanded memory failed")
                             : "swap file " + sl.swapFileName + " not written: " + reasonOf(sl.swapFile.lastError);
    takeHeldSignal();
    return SWAP_COPY_FAILED;
  }
  // A signal that came during the copy leaves nothing to start.
  if (!terminationSignalHeld())
    runChildProgram(program.substr(0, PROGRAM_CHARS), arguments.substr(0, ARGUMENT_CHARS), stdio);
  int result = dosExec.error;
  notice(SWAPPING_IN);
  bool back = sl.emsInUse ? swapImageInFromExpanded(expandedMemory(), sl.emsHandle, bytes)
                          : swapImageInFromFile(sl.swapFile, bytes);
  if (!back) imageLost(program);
  notice(ERASE_IN);
  takeHeldSignal();
  return result;
}

void releaseAtExit(ExitKind kind) {
  if (kind == ExitKind::Fault)
    swapFileRemoveAtSignal(sl.swapFile);  // async-signal-safe; the end closes the file
  else
    releaseSwap();
}

}  // namespace

bool prepareSwap(std::string_view swapFileName) {
  sl.problem.clear();
  if (sl.emsInUse || sl.swapFileInUse) return refuse("a swap is still held");
  sl.bytesToSwap = static_cast<std::int64_t>(swapImageBytes());
  if (sl.bytesToSwap == 0) return true;  // an empty heap: the program can have it all
  return prepareExpandedMemory() || prepareSwapFile(swapFileName);
}

void releaseSwap() {
  if (sl.emsInUse) {
    expandedMemory().releasePages(sl.emsHandle);
    sl.emsInUse = false;
  } else if (sl.swapFileInUse) {
    swapFileRelease(sl.swapFile);
    sl.swapFileInUse = false;
  }
}

int swapExec(std::string_view commandText, std::string_view swapFileName, ChildStdio stdio) {
  // Copies: the texts may live in the image that goes out.
  const std::string command(commandText.substr(0, 255));
  const std::string fileName(swapFileName.substr(0, 79));
  std::size_t blank = command.find(' ');
  std::string program = command.substr(0, blank);
  std::string arguments = blank == std::string::npos ? std::string() : command.substr(blank);
  if (!prepareSwap(fileName)) {
    report(sl.problem, program);
    return SWAP_NOT_PREPARED;
  }
  int result = swapCore(program, arguments, stdio);
  releaseSwap();
  if (result == SWAP_COPY_FAILED) report(sl.problem, program);
  return result;
}

void initSwapLauncher() {
  sl.emsInUse = sl.swapFileInUse = false;
  sl.bytesToSwap = 0;
  programRunner.swapper = swapExec;
  installExitHandler(releaseAtExit);
}

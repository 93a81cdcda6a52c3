#include "editor/launch/swap_launcher.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "editor/launch/drive_kind.h"
#include "editor/launch/program_runner.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/exit_chain.h"
#include "platform/expanded_memory.h"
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
  std::int64_t pages = (sl.bytesToSwap + EMS_PAGE_SIZE - 1) / EMS_PAGE_SIZE;
  if (pages > 0xFFFF || !ems.allocatePages(static_cast<std::uint16_t>(pages), sl.emsHandle)) return false;
  sl.emsInUse = true;
  sl.showSwapMessages = false;
  return true;
}

bool prepareSwapFile(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;  // the swap file is always on a drive
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (isFloppyDrive(classifyDrive(drive))) return false;
  if (driveInformation(drive).freeBytes <= static_cast<std::uint64_t>(sl.bytesToSwap)) return false;
  if (swapFileCreate(sl.swapFile, name) != DOS_OK) return false;
  sl.swapFileInUse = true;
  return true;
}

// The editor's memory is gone: nothing of it may run any more, not even the exit
// handlers. The terminal and the line still go back as they were found.
[[noreturn]] void imageLost() {
  consoleRestoreTerminal();
  _exit(1);
}

int swapCore(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  const std::size_t bytes = static_cast<std::size_t>(sl.bytesToSwap);
  notice(SWAPPING_OUT);
  bool out = sl.emsInUse        ? swapImageOutToExpanded(expandedMemory(), sl.emsHandle, bytes)
             : sl.swapFileInUse ? swapImageOutToFile(sl.swapFile, bytes)
                                : false;
  notice(ERASE_OUT);
  if (!out) return SWAP_COPY_FAILED;
  runChildProgram(program.substr(0, PROGRAM_CHARS), arguments.substr(0, ARGUMENT_CHARS), stdio);
  int result = dosExec.error;
  notice(SWAPPING_IN);
  bool back = sl.emsInUse ? swapImageInFromExpanded(expandedMemory(), sl.emsHandle, bytes)
                          : swapImageInFromFile(sl.swapFile, bytes);
  if (!back) imageLost();
  notice(ERASE_IN);
  return result;
}

// Async-signal-safe on the fault path: close, stat and unlink only.
void releaseAtExit(ExitKind) { releaseSwap(); }

}  // namespace

bool prepareSwap(std::string_view swapFileName) {
  if (sl.emsInUse || sl.swapFileInUse) return false;
  sl.bytesToSwap = static_cast<std::int64_t>(swapImageBytes());
  if (sl.bytesToSwap <= 0) return false;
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
  if (!prepareSwap(fileName)) return SWAP_NOT_PREPARED;
  std::size_t blank = command.find(' ');
  std::string program = command.substr(0, blank);
  std::string arguments = blank == std::string::npos ? std::string() : command.substr(blank);
  int result = swapCore(program, arguments, stdio);
  releaseSwap();
  return result;
}

void initSwapLauncher() {
  sl.emsInUse = sl.swapFileInUse = false;
  sl.bytesToSwap = 0;
  programRunner.swapper = swapExec;
  installExitHandler(releaseAtExit);
}

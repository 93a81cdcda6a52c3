// Runs another program with the editor's heap image swapped out: into expanded memory
// when there is a manager, else into the swap file on the swap drive, its pages given
// back to the system while the program runs, and copied back afterwards. Two nodes
// that swap to the same drive never share an image: a swap file that another live
// node holds refuses the swap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/launch/program_runner.h"
#include "platform/child_program.h"
#include "platform/swap_file.h"

struct SwapLauncherState {
  bool emsInUse = false;
  bool swapFileInUse = false;
  std::uint16_t emsHandle = 0;
  SwapFile swapFile;
  std::string swapFileName;  // its DOS name, for the sysop
  std::int64_t bytesToSwap = 0;
  // Cleared for good by the first swap to expanded memory, which is quick enough to
  // need no notice.
  bool showSwapMessages = true;
  // Why the last swap could not be made, in words for the sysop; empty when it was.
  std::string problem;
  // The sysop's log, which the loop owns: every swap that fails, and the image lost,
  // get a line there (as on the sysop's row 25). None: the row alone.
  void (*logLine)(std::string_view line) = nullptr;
};
extern SwapLauncherState swapLauncher;

// 0 when the program ran, 1 or -5 when it did not (the sysop is told why), else the
// DOS error of the load. commandText is the program's path (cut to 63 characters), one
// blank and its arguments (cut to 126). An empty image needs no swap: the program just
// runs. A heap image that cannot be read back whole ends the editor with exit code 1,
// after what was read back is kept as the caller's draft and the loss is logged. A
// termination signal while the image is out waits for it to come back: the draft is
// kept and the swap file deleted before the signal ends the editor.
int swapExec(std::string_view commandText, std::string_view swapFileName, ChildStdio stdio);

// False, with problem set, when neither expanded memory nor the file can take the
// image. True with nothing held for an empty image.
bool prepareSwap(std::string_view swapFileName);
// Frees the expanded memory pages, or deletes the swap file.
void releaseSwap();

// Makes runProgram use this launcher when a swap drive is set, and releases a swap
// still held when the editor ends in between.
void initSwapLauncher();

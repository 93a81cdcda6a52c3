// Runs another program with the editor's heap image swapped out: into expanded memory
// when there is a manager, else into the swap file on the swap drive, its pages given
// back to the system while the program runs, and copied back afterwards. Two nodes
// that swap to the same drive never share an image: a swap file that another live
// node holds refuses the swap.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/child_program.h"
#include "platform/swap_file.h"

constexpr int SWAP_COPY_FAILED = 1;    // the image could not be copied out; nothing ran
constexpr int SWAP_NOT_PREPARED = -5;  // neither expanded memory nor a swap file

struct SwapLauncherState {
  bool emsInUse = false;
  bool swapFileInUse = false;
  std::uint16_t emsHandle = 0;
  SwapFile swapFile;
  std::int64_t bytesToSwap = 0;
  // Cleared for good by the first swap to expanded memory, which is quick enough to
  // need no notice.
  bool showSwapMessages = true;
};
extern SwapLauncherState swapLauncher;

// 0 when the program ran, 1 or -5 when it did not, else the DOS error of the load.
// commandText is the program's path (cut to 63 characters), one blank and its
// arguments (cut to 126). A heap image that cannot be read back ends the editor at
// once with exit code 1.
int swapExec(std::string_view commandText, std::string_view swapFileName, ChildStdio stdio);

bool prepareSwap(std::string_view swapFileName);
// Frees the expanded memory pages, or deletes the swap file.
void releaseSwap();

// Makes runProgram use this launcher when a swap drive is set, and releases a swap
// still held when the editor ends in between.
void initSwapLauncher();

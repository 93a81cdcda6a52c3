// The editor's memory image while another program runs: the used part of the heap
// arena, copied out to expanded memory or to the swap file and back. Once it is out,
// its pages go back to the system; copying it back brings them in again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/expanded_memory.h"
#include "platform/swap_file.h"

constexpr std::size_t SWAP_FILE_BLOCK = 32768;

// The bytes a swap takes out now.
std::size_t swapImageBytes();

// False when the copy failed: the image then stays where it is, untouched.
bool swapImageOutToFile(SwapFile& file, std::size_t bytes);
bool swapImageOutToExpanded(ExpandedMemory& ems, std::uint16_t handle, std::size_t bytes);
// False when the image could not be read back whole: the editor's memory is lost.
bool swapImageInFromFile(SwapFile& file, std::size_t bytes);
bool swapImageInFromExpanded(ExpandedMemory& ems, std::uint16_t handle, std::size_t bytes);

// The editor's heap: one contiguous arena allocated in 16-byte units, with the free
// list kept inside the freed blocks, so "largest free block" and "total free" are
// exact and nothing lies above the heap top. Size from PLKHEAP (bytes), else 4 MiB.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t HEAP_UNIT = 16;
constexpr std::size_t HEAP_DEFAULT_SIZE = 4u << 20;

// Sets the arena up (done once at start-up, and by tests with a small size). Any
// earlier arena and everything in it is dropped.
void heapInit(std::size_t bytes);
// The arena size from PLKHEAP, or the default when unset or not a positive number.
std::size_t heapSizeFromEnvironment();

// Rounded up to whole units; nullptr when no free block is large enough (never ends
// the program). A size of 0 returns nullptr.
void* heapAlloc(std::size_t bytes);
// bytes must be the size given to heapAlloc; neighbouring free blocks are merged.
void heapFree(void* block, std::size_t bytes);

std::size_t heapLargestFree();
std::size_t heapTotalFree();

// The used part, from the arena's start to the heap top (what a swap copies out).
std::uint8_t* heapBase();
std::size_t heapUsedBytes();
// The arena's whole size: the heap end.
std::size_t heapArenaBytes();
// Gives the used part's pages back to the system while its image is kept elsewhere
// (the swap); they read as zero until the image is copied back. Nothing is freed.
void heapReleasePages();

#include "platform/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/host_env.h"

namespace {

// A freed block carries its own list node, so the free list costs no memory of its
// own; the smallest block (one unit) is just large enough for it.
struct FreeBlock {
  FreeBlock* next;
  std::size_t bytes;
};
static_assert(sizeof(FreeBlock) <= HEAP_UNIT, "a free-list node must fit in one unit");

struct HeapState {
  std::uint8_t* arena = nullptr;
  std::size_t size = 0;       // usable bytes, whole units
  std::size_t mapped = 0;     // bytes of the mapping (whole pages)
  std::size_t top = 0;        // offset of the heap top; nothing is allocated above it
  FreeBlock* freeList = nullptr;  // below the top, ordered by address, never adjacent
  std::size_t listBytes = 0;      // sum of the free list
  std::size_t listLargest = 0;    // largest block of the list, when listLargestKnown
  bool listLargestKnown = true;
  bool initialised = false;
};

HeapState heap;

std::size_t roundUp(std::size_t bytes) { return (bytes + HEAP_UNIT - 1) & ~(HEAP_UNIT - 1); }

std::size_t topRoom() { return heap.size - heap.top; }

// Only the allocation that used up the largest block forgets it; frees only ever raise
// it, so the list is walked again only after such an allocation.
std::size_t listLargest() {
  if (!heap.listLargestKnown) {
    std::size_t largest = 0;
    for (FreeBlock* b = heap.freeList; b; b = b->next) largest = std::max(largest, b->bytes);
    heap.listLargest = largest;
    heap.listLargestKnown = true;
  }
  return heap.listLargest;
}

void forgetIfLargest(std::size_t bytes) {
  if (heap.listLargestKnown && bytes >= heap.listLargest) heap.listLargestKnown = false;
}

void ensureArena() {
  if (!heap.initialised) heapInit(heapSizeFromEnvironment());
}

}  // namespace

void heapInit(std::size_t bytes) {
  if (heap.arena) munmap(heap.arena, heap.mapped);
  heap = HeapState{};
  heap.initialised = true;
  bytes &= ~(HEAP_UNIT - 1);
  if (bytes == 0) return;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t mapped = (bytes + page - 1) / page * page;
  // Reserved, not committed: untouched pages of a large arena cost nothing.
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) {
    // A mistyped PLKHEAP the system cannot reserve leaves the editor its usual heap
    // rather than none.
    if (bytes > HEAP_DEFAULT_SIZE) heapInit(HEAP_DEFAULT_SIZE);
    return;
  }
  heap.arena = static_cast<std::uint8_t*>(p);
  heap.mapped = mapped;
  heap.size = bytes;
}

std::size_t heapSizeFromEnvironment() {
  const std::string value = environmentValue("PLKHEAP");
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return HEAP_DEFAULT_SIZE;
  errno = 0;
  const unsigned long long n = std::strtoull(value.c_str(), nullptr, 10);
  if (errno != 0 || n == 0) return HEAP_DEFAULT_SIZE;
  return static_cast<std::size_t>(n);
}

void* heapAlloc(std::size_t bytes) {
  ensureArena();
  if (bytes == 0 || bytes > heap.size) return nullptr;
  const std::size_t n = roundUp(bytes);

  // First fit along the list; a larger block gives up its tail so its node stays put.
  FreeBlock** link = &heap.freeList;
  for (FreeBlock* b = heap.freeList; b; link = &b->next, b = b->next) {
    if (b->bytes < n) continue;
    forgetIfLargest(b->bytes);
    heap.listBytes -= n;
    if (b->bytes == n) {
      *link = b->next;
      return b;
    }
    b->bytes -= n;
    return reinterpret_cast<std::uint8_t*>(b) + b->bytes;
  }

  if (topRoom() < n) return nullptr;
  void* p = heap.arena + heap.top;
  heap.top += n;
  return p;
}

void heapFree(void* block, std::size_t bytes) {
  if (!block || bytes == 0) return;
  auto* p = static_cast<std::uint8_t*>(block);
  const std::size_t n = roundUp(bytes);
  // A pointer that is not one of ours must not corrupt the list.
  if (p < heap.arena || p + n > heap.arena + heap.top ||
      (static_cast<std::size_t>(p - heap.arena) & (HEAP_UNIT - 1)) != 0)
    return;

  // link ends up pointing at the slot for the new block, prevLink at the one for prev.
  FreeBlock** link = &heap.freeList;
  FreeBlock** prevLink = nullptr;
  FreeBlock* prev = nullptr;
  while (*link && reinterpret_cast<std::uint8_t*>(*link) < p) {
    prevLink = link;
    prev = *link;
    link = &prev->next;
  }
  FreeBlock* next = *link;

  auto* b = reinterpret_cast<FreeBlock*>(p);
  b->bytes = n;
  b->next = next;
  if (next && p + n == reinterpret_cast<std::uint8_t*>(next)) {
    b->bytes += next->bytes;
    b->next = next->next;
  }
  if (prev && reinterpret_cast<std::uint8_t*>(prev) + prev->bytes == p) {
    prev->bytes += b->bytes;
    prev->next = b->next;
    b = prev;
    link = prevLink;
  } else {
    *link = b;
  }
  heap.listBytes += n;

  // A free block that reaches the top is no block at all: the top comes down to it.
  // It is the last of the list, since nothing free lies above it.
  auto* start = reinterpret_cast<std::uint8_t*>(b);
  if (start + b->bytes == heap.arena + heap.top) {
    *link = nullptr;
    heap.listBytes -= b->bytes;
    forgetIfLargest(b->bytes);
    heap.top = static_cast<std::size_t>(start - heap.arena);
    return;
  }
  if (heap.listLargestKnown) heap.listLargest = std::max(heap.listLargest, b->bytes);
}

std::size_t heapLargestFree() {
  ensureArena();
  return std::max(listLargest(), topRoom());
}

std::size_t heapTotalFree() {
  ensureArena();
  return heap.listBytes + topRoom();
}

std::uint8_t* heapBase() {
  ensureArena();
  return heap.arena;
}

std::size_t heapUsedBytes() { return heap.top; }

std::size_t heapArenaBytes() {
  ensureArena();
  return heap.size;
}

void heapReleasePages() {
  if (!heap.arena || heap.top == 0) return;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  madvise(heap.arena, (heap.top + page - 1) / page * page, MADV_DONTNEED);
}

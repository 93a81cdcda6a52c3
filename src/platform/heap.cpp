#include "platform/heap.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_env.h"

namespace {

// A free block holds its own list entry: its size in units and the offset (in units)
// of the next free block, address-ordered; NONE ends the list.
struct FreeBlock {
  std::size_t units;
  std::size_t next;
};
static_assert(sizeof(FreeBlock) <= HEAP_UNIT);

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

struct HeapState {
  std::uint8_t* base = nullptr;
  std::size_t totalUnits = 0;
  std::size_t topUnit = 0;  // everything from here to the end is free and not listed
  std::size_t firstFree = NONE;
  std::size_t listedFreeUnits = 0;
};
HeapState heap;

FreeBlock* blockAt(std::size_t unit) { return reinterpret_cast<FreeBlock*>(heap.base + unit * HEAP_UNIT); }

std::size_t unitsFor(std::size_t bytes) { return (bytes + HEAP_UNIT - 1) / HEAP_UNIT; }

void ensureHeap() {
  if (!heap.base) heapInit(heapSizeFromEnvironment());
}

}  // namespace

void heapInit(std::size_t bytes) {
  if (heap.base) std::free(heap.base);
  heap = HeapState{};
  std::size_t units = bytes / HEAP_UNIT;
  if (units == 0) units = 1;
  heap.base = static_cast<std::uint8_t*>(std::aligned_alloc(HEAP_UNIT, units * HEAP_UNIT));
  heap.totalUnits = heap.base ? units : 0;
}

std::size_t heapSizeFromEnvironment() {
  const std::string v = environmentValue("PLKHEAP");
  if (v.empty()) return HEAP_DEFAULT_SIZE;
  char* end = nullptr;
  unsigned long long n = std::strtoull(v.c_str(), &end, 10);
  if (end == v.c_str() || *end != '\0' || n == 0 || n > (1ull << 32)) return HEAP_DEFAULT_SIZE;
  return static_cast<std::size_t>(n);
}

void* heapAlloc(std::size_t bytes) {
  ensureHeap();
  if (bytes == 0) return nullptr;
  const std::size_t want = unitsFor(bytes);
  // First fit in the free list keeps the top low.
  std::size_t prev = NONE;
  for (std::size_t cur = heap.firstFree; cur != NONE; prev = cur, cur = blockAt(cur)->next) {
    FreeBlock* b = blockAt(cur);
    if (b->units < want) continue;
    std::size_t next = b->next;
    if (b->units > want) {
      std::size_t rest = cur + want;
      blockAt(rest)->units = b->units - want;
      blockAt(rest)->next = next;
      next = rest;
    }
    if (prev == NONE) heap.firstFree = next;
    else blockAt(prev)->next = next;
    heap.listedFreeUnits -= want;
    return heap.base + cur * HEAP_UNIT;
  }
  if (heap.totalUnits - heap.topUnit < want) return nullptr;
  void* p = heap.base + heap.topUnit * HEAP_UNIT;
  heap.topUnit += want;
  return p;
}

void heapFree(void* block, std::size_t bytes) {
  if (!block || bytes == 0) return;
  const std::size_t units = unitsFor(bytes);
  const std::size_t at = (static_cast<std::uint8_t*>(block) - heap.base) / HEAP_UNIT;
  // Find the neighbours in address order (and the one before, in case we merge down).
  std::size_t beforePrev = NONE, prev = NONE, next = heap.firstFree;
  while (next != NONE && next < at) {
    beforePrev = prev;
    prev = next;
    next = blockAt(next)->next;
  }
  FreeBlock* b = blockAt(at);
  b->units = units;
  b->next = next;
  heap.listedFreeUnits += units;
  if (next != NONE && at + units == next) {
    b->units += blockAt(next)->units;
    b->next = blockAt(next)->next;
  }
  std::size_t merged = at, mergedPred = prev;
  if (prev == NONE) {
    heap.firstFree = at;
  } else if (prev + blockAt(prev)->units == at) {
    blockAt(prev)->units += b->units;
    blockAt(prev)->next = b->next;
    merged = prev;
    mergedPred = beforePrev;
  } else {
    blockAt(prev)->next = at;
  }
  // A free block just below the top is given back to the top, so the used part of the
  // arena (what a swap copies out) stays as small as the allocations allow. Only the
  // block just freed can reach the top: any other would have merged with it.
  FreeBlock* m = blockAt(merged);
  if (m->next == NONE && merged + m->units == heap.topUnit) {
    heap.topUnit = merged;
    heap.listedFreeUnits -= m->units;
    if (mergedPred == NONE) heap.firstFree = NONE;
    else blockAt(mergedPred)->next = NONE;
  }
}

std::size_t heapLargestFree() {
  ensureHeap();
  std::size_t best = heap.totalUnits - heap.topUnit;
  for (std::size_t cur = heap.firstFree; cur != NONE; cur = blockAt(cur)->next)
    if (blockAt(cur)->units > best) best = blockAt(cur)->units;
  return best * HEAP_UNIT;
}

bool heapHasBlockOf(std::size_t bytes) {
  ensureHeap();
  const std::size_t want = unitsFor(bytes);
  if (heap.totalUnits - heap.topUnit >= want) return true;
  for (std::size_t cur = heap.firstFree; cur != NONE; cur = blockAt(cur)->next)
    if (blockAt(cur)->units >= want) return true;
  return false;
}

std::size_t heapTotalFree() {
  ensureHeap();
  return (heap.listedFreeUnits + heap.totalUnits - heap.topUnit) * HEAP_UNIT;
}

std::uint8_t* heapBase() {
  ensureHeap();
  return heap.base;
}

std::size_t heapUsedBytes() {
  ensureHeap();
  return heap.topUnit * HEAP_UNIT;
}

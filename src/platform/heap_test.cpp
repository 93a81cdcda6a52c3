/*
 * Checks the arena allocator through its public functions, mostly on arenas small enough for
 * offsets to be worked out by hand. The tests share one global heap, so a test that allocates
 * first calls heapInit, which drops whatever the previous one left. Traced cases cover rounding,
 * first fit, merging and the falling top; a random run then compares the same figures with an
 * independent map of units.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Puts a default-sized arena back after each test, so that later code in the same process does not
// inherit a tiny or full heap.
struct HeapTest : ::testing::Test {
  void TearDown() override { heapInit(HEAP_DEFAULT_SIZE); }
};

TEST_F(HeapTest, RoundsToUnitsAndCountsExactly) {
  heapInit(1024);
  EXPECT_EQ(heapTotalFree(), 1024u);
  EXPECT_EQ(heapLargestFree(), 1024u);
  EXPECT_EQ(heapAlloc(0), nullptr);
  void* a = heapAlloc(1);
  void* b = heapAlloc(17);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(heapTotalFree(), 1024u - 16 - 32);
  EXPECT_EQ(heapUsedBytes(), 48u);
  EXPECT_EQ(static_cast<std::uint8_t*>(a), heapBase());
  EXPECT_EQ(static_cast<std::uint8_t*>(b), heapBase() + 16);
  // Freeing from the top down leaves no list: b brings the top from 48 to 16, then a ends at 16
  // and brings it to 0.
  heapFree(b, 17);
  heapFree(a, 1);
  EXPECT_EQ(heapTotalFree(), 1024u);
  EXPECT_EQ(heapUsedBytes(), 0u);
}

TEST_F(HeapTest, ExhaustionFailsWithoutHarmAndRecovers) {
  heapInit(256);
  std::vector<void*> blocks;
  while (void* p = heapAlloc(32)) blocks.push_back(p);
  EXPECT_EQ(blocks.size(), 8u);
  EXPECT_EQ(heapLargestFree(), 0u);
  EXPECT_EQ(heapAlloc(1), nullptr);
  // Larger than the whole arena, so it is refused before the size is rounded or the list is
  // walked.
  EXPECT_EQ(heapAlloc(1u << 30), nullptr);
  // Freed in address order, the first seven blocks grow into one list entry of 224 bytes; the
  // eighth joins it, reaches the top and brings it down to 0.
  for (void* p : blocks) heapFree(p, 32);
  EXPECT_EQ(heapLargestFree(), 256u);
  EXPECT_EQ(heapUsedBytes(), 0u);
}

TEST_F(HeapTest, HolesMergeAndTheTopComesDown) {
  heapInit(256);
  std::uint8_t* b[8];
  for (auto& p : b) p = static_cast<std::uint8_t*>(heapAlloc(32));
  heapFree(b[1], 32);
  heapFree(b[3], 32);
  heapFree(b[5], 32);
  EXPECT_EQ(heapTotalFree(), 96u);
  EXPECT_EQ(heapLargestFree(), 32u);  // fragmented: three single holes
  heapFree(b[2], 32);  // joins the holes on both sides
  EXPECT_EQ(heapLargestFree(), 96u);
  // First fit takes the hole, not the top.
  EXPECT_EQ(static_cast<std::uint8_t*>(heapAlloc(96)), b[1]);
  // The exact fit used up the largest block, so this call has to walk the list again and finds
  // only b[5].
  EXPECT_EQ(heapLargestFree(), 32u);

  // Merges with b[5] into 64 bytes at offset 160, but b[7] is still in use above it, so the top
  // stays.
  heapFree(b[6], 32);
  EXPECT_EQ(heapUsedBytes(), 256u);
  heapFree(b[7], 32);  // the top block: takes the free block below it along
  EXPECT_EQ(heapUsedBytes(), 160u);
  // This now comes from the room above the top, 256 - 160, not from a listed block.
  EXPECT_EQ(heapLargestFree(), 96u);
  EXPECT_EQ(heapTotalFree(), 96u);  // nothing left in the list
}

TEST_F(HeapTest, ForeignPointersAreIgnored) {
  heapInit(256);
  void* a = heapAlloc(16);
  int local = 0;
  heapFree(&local, 16);
  // The shifted block would end at offset 19, beyond the top at 16, so the range test already
  // turns it away.
  heapFree(static_cast<std::uint8_t*>(a) + 3, 16);
  heapFree(heapBase() + 64, 16);  // above the top
  EXPECT_EQ(heapTotalFree(), 240u);
}

// Random traffic against a map of used units: no two blocks overlap, and the exact
// answers equal the free units and the longest free run.
TEST_F(HeapTest, RandomTrafficMatchesAUnitMap) {
  constexpr std::size_t units = 512;
  heapInit(units * HEAP_UNIT);
  std::vector<bool> used(units, false);
  struct Live { std::uint8_t* p; std::size_t bytes; };
  std::vector<Live> live;
  // A fixed seed repeats the same traffic in every run, so a reported step number can be
  // reproduced.
  std::mt19937 rng(7);
  for (int step = 0; step < 20000; ++step) {
    if (live.empty() || rng() % 3 != 0) {
      std::size_t bytes = 1 + rng() % 200;
      auto* p = static_cast<std::uint8_t*>(heapAlloc(bytes));
      std::size_t n = (bytes + 15) / 16;
      if (!p) {
        // A refusal is right only when no free run could hold the rounded size.
        ASSERT_LT(heapLargestFree(), n * 16);
        continue;
      }
      std::size_t first = static_cast<std::size_t>(p - heapBase()) / 16;
      ASSERT_LE(first + n, units);
      for (std::size_t u = first; u < first + n; ++u) {
        ASSERT_FALSE(used[u]) << "overlap at step " << step;
        used[u] = true;
      }
      // Overwrites any list node left in the block; if the heap still counted this memory as free,
      // the damaged list would upset the totals checked below.
      std::memset(p, 0xAB, bytes);
      live.push_back({p, bytes});
    } else {
      std::size_t i = rng() % live.size();
      std::size_t first = static_cast<std::size_t>(live[i].p - heapBase()) / 16;
      for (std::size_t u = first; u < first + (live[i].bytes + 15) / 16; ++u) used[u] = false;
      heapFree(live[i].p, live[i].bytes);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Free units above the last used one count as a run too, because heapLargestFree also
    // considers the room above the top.
    std::size_t freeUnits = 0, run = 0, longest = 0, topUnit = 0;
    for (std::size_t u = 0; u < units; ++u) {
      if (used[u]) {
        run = 0;
        topUnit = u + 1;
      } else {
        ++freeUnits;
        longest = std::max(longest, ++run);
      }
    }
    ASSERT_EQ(heapTotalFree(), freeUnits * 16) << "step " << step;
    ASSERT_EQ(heapLargestFree(), longest * 16) << "step " << step;
    ASSERT_EQ(heapUsedBytes(), topUnit * 16) << "step " << step;
  }
}

TEST_F(HeapTest, SizeFromEnvironment) {
  struct Case { const char* value; std::size_t expected; };
  const Case cases[] = {
      {nullptr, HEAP_DEFAULT_SIZE}, {"65536", 65536}, {"0", HEAP_DEFAULT_SIZE},
      {"-5", HEAP_DEFAULT_SIZE},    {"12k", HEAP_DEFAULT_SIZE}, {"", HEAP_DEFAULT_SIZE},
  };
  for (const Case& c : cases) {
    if (c.value) setenv("PLKHEAP", c.value, 1);
    else unsetenv("PLKHEAP");
    // "-5" and "12k" fail the digits-only test, while "0" is parsed first and then rejected.
    EXPECT_EQ(heapSizeFromEnvironment(), c.expected) << (c.value ? c.value : "(unset)");
  }
  unsetenv("PLKHEAP");
}

TEST_F(HeapTest, ReleasedPagesReadAsZeroUntilCopiedBack) {
  heapInit(1 << 16);
  auto* p = static_cast<std::uint8_t*>(heapAlloc(8000));
  std::memset(p, 0x5A, 8000);
  // The copy has to be taken before the release, which discards the contents.
  std::vector<std::uint8_t> image(heapBase(), heapBase() + heapUsedBytes());
  heapReleasePages();
  EXPECT_EQ(p[0], 0);
  std::memcpy(heapBase(), image.data(), image.size());
  EXPECT_EQ(p[7999], 0x5A);
  EXPECT_EQ(heapTotalFree(), (1u << 16) - 8000);
}

}  // namespace

// Needs no fixture, since the fallback itself leaves an arena of the default size.
TEST(HeapFallback, AnArenaTheSystemCannotReserveFallsBackToTheDefault) {
  heapInit(std::size_t(1) << 62);
  EXPECT_EQ(heapTotalFree(), HEAP_DEFAULT_SIZE);
  EXPECT_NE(heapAlloc(16), nullptr);
}

#include "platform/heap.h"

#include <gtest/gtest.h>

TEST(Heap, AllocatesInUnitsAndMergesFreedNeighbours) {
  heapInit(16 * 10);
  EXPECT_EQ(heapTotalFree(), 160u);
  void* a = heapAlloc(1);   // one unit
  void* b = heapAlloc(17);  // two units
  void* c = heapAlloc(16);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(heapUsedBytes(), 64u);
  EXPECT_EQ(heapTotalFree(), 96u);
  // A hole in the middle counts towards the total but not the largest block.
  heapFree(b, 17);
  EXPECT_EQ(heapTotalFree(), 128u);
  EXPECT_EQ(heapLargestFree(), 96u);
  // Freeing its neighbour merges them; the first fit then reuses the hole.
  heapFree(a, 1);
  void* d = heapAlloc(48);
  EXPECT_EQ(d, a);
  // Freeing the top block lowers the top over every free block below it.
  heapFree(c, 16);
  heapFree(d, 48);
  EXPECT_EQ(heapUsedBytes(), 0u);
  EXPECT_EQ(heapLargestFree(), 160u);
}

TEST(Heap, ExhaustionReturnsNullWithoutEndingTheProgram) {
  heapInit(64);
  EXPECT_NE(heapAlloc(64), nullptr);
  EXPECT_EQ(heapAlloc(1), nullptr);
  EXPECT_EQ(heapLargestFree(), 0u);
  EXPECT_FALSE(heapHasBlockOf(16));
  EXPECT_EQ(heapAlloc(0), nullptr);
}

TEST(Heap, FragmentedFreeSpaceIsNotOneBlock) {
  heapInit(16 * 6);
  void* p[6];
  for (auto& q : p) q = heapAlloc(16);
  heapFree(p[0], 16);
  heapFree(p[2], 16);
  heapFree(p[4], 16);
  EXPECT_EQ(heapTotalFree(), 48u);
  EXPECT_EQ(heapLargestFree(), 16u);
  EXPECT_FALSE(heapHasBlockOf(32));
  EXPECT_EQ(heapAlloc(32), nullptr);
  heapFree(p[1], 16);
  EXPECT_EQ(heapLargestFree(), 48u);
  EXPECT_NE(heapAlloc(48), nullptr);
}

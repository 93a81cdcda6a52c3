/*
 * Sends a patterned heap out through each medium and back, comparing a checksum taken before with
 * one taken after. In between, the heap must read as zero, which shows that the pages were really
 * given up and that the final match cannot come from leftover bytes. Failures are provoked on both
 * routes, and the last test covers the choice of expanded memory service.
 */
#include "platform/swap_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/expanded_memory_test_support.h"
#include "platform/heap.h"
#include "platform/temp_dir.h"

namespace {

// Each byte is mixed into the running sum before the multiplication, so the order of the bytes
// counts as well as their values. The unsigned arithmetic wraps by design.
std::uint32_t checksum(const std::uint8_t* p, std::size_t n) {
  std::uint32_t sum = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) sum = (sum ^ p[i]) * 16777619u;
  return sum;
}

// A heap whose used part is a few pages and blocks, in a pattern no page repeats.
struct SwapImageTest : ::testing::Test {
  void SetUp() override {
    heapInit(1 << 20);
    for (int i = 0; i < 5; ++i) {
      // The blocks grow from 30000 to 34444 bytes, 161110 in all, and are not freed singly:
      // TearDown sets up the heap anew.
      auto* p = static_cast<std::uint8_t*>(heapAlloc(30000 + i * 1111));
      for (std::size_t j = 0; j < 30000u + i * 1111; ++j) p[j] = static_cast<std::uint8_t>(j * 31 + i);
    }
    // Taken once, after the last allocation, so that the copies out and back and both checksums
    // cover the same range.
    bytes = swapImageBytes();
    before = checksum(heapBase(), bytes);
  }
  void TearDown() override { heapInit(HEAP_DEFAULT_SIZE); }
  bool imageReadsAsZero() {
    for (std::size_t i = 0; i < bytes; ++i)
      if (heapBase()[i] != 0) return false;
    return true;
  }
  std::size_t bytes = 0;
  std::uint32_t before = 0;
};

TEST_F(SwapImageTest, ThroughTheSwapFileOutAndBack) {
  TempDir dir;
  ASSERT_GT(bytes, 2 * SWAP_FILE_BLOCK);  // several blocks and a short last one
  SwapFile file;
  ASSERT_EQ(DOS_OK, swapFileCreate(file, "PENLARK.SWP"));
  ASSERT_TRUE(swapImageOutToFile(file, bytes));
  EXPECT_TRUE(imageReadsAsZero());  // the pages went back to the system
  struct stat st;
  ASSERT_EQ(0, stat("PENLARK.SWP", &st));
  EXPECT_EQ(bytes, static_cast<std::size_t>(st.st_size));
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  ASSERT_TRUE(swapImageInFromFile(file, bytes));
  EXPECT_EQ(before, checksum(heapBase(), bytes));
  swapFileRelease(file);
  EXPECT_NE(0, stat("PENLARK.SWP", &st));
}

TEST_F(SwapImageTest, ThroughExpandedMemoryOutAndBack) {
  TestExpandedMemory ems;
  std::uint16_t handle = 0;
  // Rounds up, so a last part smaller than a page still gets a page of its own.
  ASSERT_TRUE(ems.allocatePages(static_cast<std::uint16_t>((bytes + EMS_PAGE_SIZE - 1) / EMS_PAGE_SIZE), handle));
  ASSERT_TRUE(swapImageOutToExpanded(ems, handle, bytes));
  EXPECT_FALSE(ems.mapSaved);  // the page map is put back
  EXPECT_TRUE(imageReadsAsZero());
  ASSERT_TRUE(swapImageInFromExpanded(ems, handle, bytes));
  EXPECT_EQ(before, checksum(heapBase(), bytes));
}

TEST_F(SwapImageTest, AFailedCopyOutLeavesTheImageInPlace) {
  TestExpandedMemory ems;
  std::uint16_t handle = 0;
  ASSERT_TRUE(ems.allocatePages(100, handle));
  // Makes a mapPage call fail, so the copy leaves by its early return, which has to restore the
  // page map first.
  ems.failMapAt = 2;
  EXPECT_FALSE(swapImageOutToExpanded(ems, handle, bytes));
  EXPECT_FALSE(ems.mapSaved);
  EXPECT_EQ(before, checksum(heapBase(), bytes));

  TempDir dir;
  SwapFile file;
  ASSERT_EQ(DOS_OK, swapFileCreate(file, "PENLARK.SWP"));
  // A copy of the struct without its descriptor makes the rewind fail before a byte is moved,
  // while file keeps the real descriptor for the steps below.
  SwapFile closed = file;
  closed.fd = -1;
  EXPECT_FALSE(swapImageOutToFile(closed, bytes));
  EXPECT_EQ(before, checksum(heapBase(), bytes));
  // A file cut short while the image was out cannot bring it back whole.
  ASSERT_TRUE(swapImageOutToFile(file, bytes));
  // The rewind still works on the shortened file; it is a read crossing the new end that comes
  // back short and fails the copy.
  ASSERT_EQ(0, ftruncate(file.fd, static_cast<off_t>(bytes / 2)));
  EXPECT_FALSE(swapImageInFromFile(file, bytes));
  swapFileRelease(file);
}

TEST(ExpandedMemoryService, TheHostHasNone) {
  EXPECT_FALSE(expandedMemory().present());
  EXPECT_EQ(nullptr, expandedMemory().pageFrame());
  std::uint16_t handle = 0;
  EXPECT_FALSE(expandedMemory().allocatePages(1, handle));
  TestExpandedMemory ems;
  setExpandedMemory(&ems);
  EXPECT_TRUE(expandedMemory().present());
  // The service holds a pointer to a local object, so it must be reset before ems goes out of
  // scope.
  setExpandedMemory(nullptr);
  EXPECT_FALSE(expandedMemory().present());
}

}  // namespace

#include "editor/core/line_store.h"

#include <gtest/gtest.h>

#include "platform/heap.h"

namespace {

class LineStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(1 << 20); }
  void reset(std::size_t heapBytes) {
    heapInit(heapBytes);
    initLineStores();
    editor = EditorState{};
  }
  static String255 numbered(int i) { return String255("line " + std::to_string(i)); }
  void fill(LineStore& s, int n) {
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(storeText(s, i, numbered(i)));
  }
  static int blocks(const LineStore& s) {
    int n = 1;
    for (const LineBlock* b = s.next; b; b = b->next) ++n;
    return n;
  }
};

TEST_F(LineStoreTest, StoringBeyondTheChainGrowsIt) {
  ASSERT_TRUE(storeText(messageStore, 100, String255("x")));
  EXPECT_EQ(blocks(messageStore), 3);
  EXPECT_EQ(lineCount(messageStore), 100);
  EXPECT_TRUE(fetchText(messageStore, 99).empty());
  EXPECT_TRUE(fetchText(messageStore, 5000).empty());
  // Emptying the last line lowers the count to the previous non-empty one.
  ASSERT_TRUE(storeText(messageStore, 7, String255("y")));
  ASSERT_TRUE(storeText(messageStore, 100, String255("")));
  EXPECT_EQ(lineCount(messageStore), 7);
}

TEST_F(LineStoreTest, InsertAndDeleteCarryLinesAcrossBlockBoundaries) {
  fill(messageStore, 40);
  ASSERT_TRUE(insertEmpty(messageStore, 1));
  EXPECT_EQ(blocks(messageStore), 2);
  EXPECT_TRUE(fetchText(messageStore, 1).empty());
  EXPECT_EQ(fetchText(messageStore, 41).str(), "line 40");
  EXPECT_EQ(lineCount(messageStore), 41);

  clearStore(messageStore);
  fill(messageStore, 45);
  deleteAt(messageStore, 1);
  EXPECT_EQ(fetchText(messageStore, 40).str(), "line 41");
  EXPECT_EQ(fetchText(messageStore, 44).str(), "line 45");
  EXPECT_EQ(lineCount(messageStore), 44);
  EXPECT_EQ(blocks(messageStore), 2);  // the second block stays, with 4 lines

  // Deep in the chain, the order survives a round trip.
  clearStore(messageStore);
  fill(messageStore, 200);
  ASSERT_TRUE(insertEmpty(messageStore, 81));
  deleteAt(messageStore, 120);
  for (int i = 1; i <= 201; ++i) {
    std::string want = i < 81    ? numbered(i).str()
                       : i == 81 ? ""
                       : i < 120 ? numbered(i - 1).str()
                       : i <= 200 ? numbered(i).str()
                                  : "";
    EXPECT_EQ(fetchText(messageStore, i).str(), want) << i;
  }
}

TEST_F(LineStoreTest, LinesTakeSixteenByteSizeClasses) {
  const std::size_t before = heapTotalFree();
  ASSERT_TRUE(storeLine(String255(std::string(14, 'a')), 1, hard));  // 15 bytes with the end
  EXPECT_EQ(before - heapTotalFree(), 16u);
  ASSERT_TRUE(storeLine(String255(std::string(15, 'a')), 1, hard));  // 16 bytes with the end
  EXPECT_EQ(before - heapTotalFree(), 32u);
  ASSERT_TRUE(storeLine(String255(""), 1, hard));
  EXPECT_EQ(before - heapTotalFree(), 0u);
}

TEST_F(LineStoreTest, ExhaustedHeapFailsCleanly) {
  reset(64);
  ASSERT_TRUE(storeText(messageStore, 1, String255(std::string(40, 'a'))));  // 48 bytes
  // Too big for what is left: the slot is emptied and the store says so.
  EXPECT_FALSE(storeText(messageStore, 2, String255(std::string(40, 'b'))));
  EXPECT_TRUE(fetchText(messageStore, 2).empty());
  // The same size class is rewritten in place, whatever is left.
  EXPECT_TRUE(storeText(messageStore, 1, String255(std::string(35, 'c'))));
  EXPECT_EQ(fetchText(messageStore, 1).str(), std::string(35, 'c'));
  // No room for the block a pushed-off line needs: nothing changes.
  reset(40 * 16);  // room for 40 short lines and no further block
  fill(messageStore, 40);
  EXPECT_FALSE(insertEmpty(messageStore, 1));
  EXPECT_EQ(fetchText(messageStore, 1).str(), "line 1");
  EXPECT_EQ(fetchText(messageStore, 40).str(), "line 40");
}

TEST_F(LineStoreTest, MessageLinesKeepTheirLineEnd) {
  ASSERT_TRUE(storeLine(String255("Hello"), 1, soft));
  ASSERT_TRUE(storeLine(String255("world"), 2, hard));
  String255 t;
  LineEnd k;
  fetchLine(1, t, k);
  EXPECT_EQ(t.str(), "Hello");
  EXPECT_EQ(k, soft);
  EXPECT_EQ(peekText(messageStore, 1), std::string_view("Hello\x01", 6));
  setLineEnd(1, hard);
  fetchLine(1, t, k);
  EXPECT_EQ(k, hard);
  // An empty line has no end byte and reads back hard.
  setLineEnd(3, soft);
  fetchLine(3, t, k);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(k, hard);
  // Inserting makes the line above end its paragraph.
  setLineEnd(1, soft);
  ASSERT_TRUE(insertLine(2));
  fetchLine(1, t, k);
  EXPECT_EQ(k, hard);
}

TEST_F(LineStoreTest, DeletedLinesKeepTheNewest29) {
  for (int i = 1; i <= 30; ++i) {
    ASSERT_TRUE(storeLine(numbered(i), 1, hard));
    ASSERT_TRUE(copyToDeleted(1));
  }
  EXPECT_EQ(lineCount(deletedLines), 29);
  EXPECT_EQ(fetchText(deletedLines, 1).str(), "line 30");
  EXPECT_EQ(fetchText(deletedLines, 29).str(), "line 2");
}

TEST_F(LineStoreTest, CutAndUndeleteAnEmptyLine) {
  ASSERT_TRUE(storeLine(String255("keep"), 1, hard));
  ASSERT_TRUE(copyToDeleted(1));
  ASSERT_TRUE(storeLine(String255(""), 1, hard));
  editor.savedLineText = "was";
  editor.savedLineNumber = 1;
  cutLine(1);  // an empty entry on top of "keep"
  EXPECT_EQ(editor.priorLineText.str(), "was");
  EXPECT_EQ(editor.savedLineNumber, -1);
  EXPECT_EQ(editor.currentColumn, 1);
  EXPECT_TRUE(fetchText(deletedLines, 1).empty());
  EXPECT_TRUE(undeleteLine(3));  // the empty entry comes back as an empty line
  EXPECT_TRUE(fetchText(messageStore, 3).empty());
  EXPECT_EQ(fetchText(deletedLines, 1).str(), "keep");
  EXPECT_TRUE(undeleteLine(1));
  EXPECT_EQ(fetchText(messageStore, 1).str(), std::string("keep") + char(hard));
  // Only empty entries left: nothing is undeleted.
  ASSERT_TRUE(storeLine(String255(""), 1, hard));
  copyToDeleted(1);
  deleteAt(deletedLines, 2);
  EXPECT_FALSE(undeleteLine(1));
}

}  // namespace

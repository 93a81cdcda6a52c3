/*
 * Checks the line stores through what their lines read back as and through the exact number of
 * heap bytes each operation takes or returns. Heap, stores and editor state are global, so one
 * fixture rebuilds them around every test, and the tests about running out of memory call its
 * reset again with an arena sized to the last byte. The first tests cover the block chain, by
 * fixed cases and by random edits against a vector; the next ones cover the message operations,
 * with their line ends, and the deleted lines. Two parameterised suites then apply one change to a
 * small fixed message and compare the observer's calls, or the quoted marks, with a table.
 */
#include "editor/message/line_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/test_case_name.h"

namespace {

// What one chained block costs: the heap hands out units of 16 bytes, so the size is rounded up.
// With 8-byte pointers a block is 8 + 40 * 8 = 328 bytes and counts as 336.
const std::size_t BLOCK_BYTES = (sizeof(LineBlock) + 15) / 16 * 16;

// Resetting after the test as well as before it matters because some tests shrink the arena:
// without it the small heap and the lines in it would outlive the test.
struct LineStoreTest : ::testing::Test {
  void SetUp() override { reset(HEAP_DEFAULT_SIZE); }
  void TearDown() override { reset(HEAP_DEFAULT_SIZE); }

  // The heap comes first: initLineStores only nulls the slots and frees nothing, which is right
  // once the old arena is gone. Clearing the stores after heapInit instead would hand the new heap
  // pointers from the old one.
  static void reset(std::size_t heapBytes) {
    heapInit(heapBytes);
    initLineStores();
    editor = EditorState{};
  }

  // Bytes as stored, so a message line written by storeLine shows its end byte here too. Empty
  // lines inside the store are listed; those after the last non-empty line are not, since
  // lineCount stops there.
  static std::vector<std::string> contents(const LineStore& store) {
    std::vector<std::string> lines;
    for (std::int32_t n = 1; n <= lineCount(store); ++n) lines.push_back(fetchText(store, n).str());
    return lines;
  }

  // The message's texts, without their LineEnd bytes.
  static std::vector<std::string> message() {
    std::vector<std::string> lines;
    String255 text;
    LineEnd kind;
    for (std::int32_t n = 1; n <= lineCount(messageStore); ++n) {
      fetchLine(n, text, kind);
      lines.push_back(text.str());
    }
    return lines;
  }

  // An ASSERT that fails in a helper like this returns from the helper alone; the test that called
  // it still runs on, with its failure recorded.
  static void fillMessage(int count) {
    for (int n = 1; n <= count; ++n) ASSERT_TRUE(storeLine(String255("L" + std::to_string(n)), n, hard));
  }

  // Stores the bare text with no end byte, so lines made here are to be read with fetchText or
  // contents: fetchLine would take the last digit of "L12" for the line's end and return "L1".
  static void fill(LineStore& store, int count, const char* prefix = "L") {
    for (int n = 1; n <= count; ++n) ASSERT_TRUE(storeText(store, n, prefix + std::to_string(n)));
  }
};

TEST_F(LineStoreTest, StoringFarOutGrowsTheChain) {
  const std::size_t before = heapTotalFree();
  ASSERT_TRUE(storeText(quoteStore, 100, "far"));
  EXPECT_EQ(heapTotalFree(), before - 2 * BLOCK_BYTES - 16);
  EXPECT_EQ(lineCount(quoteStore), 100);
  for (std::int32_t n = 1; n < 100; ++n) ASSERT_TRUE(fetchText(quoteStore, n).empty()) << n;
  EXPECT_EQ(fetchText(quoteStore, 100).str(), "far");
  // Reading past the chain must not grow it: lookups for reading stop at the last block, and the
  // missing line reads as empty.
  EXPECT_TRUE(peekText(quoteStore, 5000).empty());

  ASSERT_TRUE(storeText(quoteStore, 7, "near"));
  ASSERT_TRUE(storeText(quoteStore, 100, ""));
  EXPECT_EQ(lineCount(quoteStore), 7);

  clearStore(quoteStore);
  EXPECT_EQ(lineCount(quoteStore), 0);
  EXPECT_EQ(heapTotalFree(), before);
  EXPECT_EQ(heapUsedBytes(), 0u);
}

TEST_F(LineStoreTest, InsertingPushesTheLastLineIntoANewBlock) {
  fill(messageStore, 40);
  const std::size_t before = heapTotalFree();
  ASSERT_TRUE(insertEmpty(messageStore, 1));
  // Forty lines fill the block inside the store, so the shift has nowhere to put L40 until a
  // second block exists. The lines themselves move as pointers, which is why the block is the
  // whole cost.
  EXPECT_EQ(heapTotalFree(), before - BLOCK_BYTES);
  EXPECT_EQ(lineCount(messageStore), 41);
  EXPECT_TRUE(fetchText(messageStore, 1).empty());
  EXPECT_EQ(fetchText(messageStore, 2).str(), "L1");
  EXPECT_EQ(fetchText(messageStore, 41).str(), "L40");
}

TEST_F(LineStoreTest, DeletingPullsTheNextBlocksFirstLineBack) {
  fill(messageStore, 45);
  const std::size_t before = heapTotalFree();
  deleteAt(messageStore, 1);
  EXPECT_EQ(lineCount(messageStore), 44);
  EXPECT_EQ(fetchText(messageStore, 40).str(), "L41");
  EXPECT_EQ(fetchText(messageStore, 44).str(), "L45");
  EXPECT_TRUE(fetchText(messageStore, 45).empty());
  // Only the line's 16 bytes come back: the second block stays allocated.
  EXPECT_EQ(heapTotalFree(), before + 16);
  deleteAt(messageStore, 500);  // past the chain: nothing happens
  EXPECT_EQ(lineCount(messageStore), 44);
}

// Random edits around the block boundaries against a plain vector of lines.
TEST_F(LineStoreTest, RandomEditsMatchAVectorModel) {
  // The model holds no trailing empty lines, matching lineCount, which ends at the last non-empty
  // one. The generator's seed is fixed, so a failing step number can be reached again.
  std::vector<std::string> model;
  std::mt19937 rng(11);
  // Grows the model with empty lines up to n, as storing far out does in the store. Storing an
  // empty text may leave empties at its end, which the trimming after the switch removes.
  auto at = [&](std::size_t n) -> std::string& {
    if (model.size() < n) model.resize(n);
    return model[n - 1];
  };
  for (int step = 0; step < 6000; ++step) {
    const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 170);
    switch (rng() % 7) {
      case 0: case 1: case 2: {
        std::string text = (rng() % 5 == 0) ? "" : std::string(rng() % 60, static_cast<char>('a' + step % 26));
        ASSERT_TRUE(storeText(deletedLines, n, text));
        at(n) = text;
        break;
      }
      case 3: case 4:
        ASSERT_TRUE(insertEmpty(deletedLines, n));
        // An empty line opened past the end changes nothing that can be read, so the model skips
        // it, even where the store adds a block for it.
        if (static_cast<std::size_t>(n) <= model.size()) model.insert(model.begin() + (n - 1), "");
        break;
      case 5:
        deleteAt(deletedLines, n);
        if (static_cast<std::size_t>(n) <= model.size()) model.erase(model.begin() + (n - 1));
        break;
      default:
        // Clearing is kept rare, about one step in 350, so the store has time to fill up between
        // clears.
        if (rng() % 50 == 0) {
          clearStore(deletedLines);
          model.clear();
        }
    }
    while (!model.empty() && model.back().empty()) model.pop_back();
    ASSERT_EQ(lineCount(deletedLines), static_cast<std::int32_t>(model.size())) << "step " << step;
    // Backwards too, so lookups that start before the remembered block are exercised.
    for (std::int32_t k = static_cast<std::int32_t>(model.size()); k >= 1; k -= 1 + static_cast<std::int32_t>(rng() % 30))
      ASSERT_EQ(fetchText(deletedLines, k).str(), model[k - 1]) << "step " << step << " line " << k;
  }
  ASSERT_EQ(contents(deletedLines), model);
}

TEST_F(LineStoreTest, LinesTakeSixteenByteSizeClasses) {
  struct Case { std::size_t length; std::size_t bytes; };
  // The lengths sit on both sides of each class edge: 15 OR 15 is 15, giving 16 bytes, while 16 OR
  // 15 is 31, giving 32. 255 is the longest text the length byte can hold.
  const Case cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 48}, {200, 208}, {255, 256}};
  for (const Case& c : cases) {
    const std::size_t before = heapTotalFree();
    ASSERT_TRUE(storeText(quoteStore, 1, std::string(c.length, 'x')));
    EXPECT_EQ(before - heapTotalFree(), c.bytes) << c.length;
    clearStore(quoteStore);
  }
  // A message line carries one more byte, its LineEnd.
  std::size_t before = heapTotalFree();
  ASSERT_TRUE(storeLine(String255(std::string(14, 'x')), 1, hard));
  EXPECT_EQ(before - heapTotalFree(), 16u);
  ASSERT_TRUE(storeLine(String255(std::string(15, 'x')), 2, hard));
  EXPECT_EQ(before - heapTotalFree(), 48u);
  // Within its class a line is rewritten in place; growing out of it reallocates.
  const std::uint8_t* place = reinterpret_cast<const std::uint8_t*>(peekText(messageStore, 1).data());
  ASSERT_TRUE(storeLine(String255("short"), 1, soft));
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(peekText(messageStore, 1).data()), place);
  ASSERT_TRUE(storeLine(String255(std::string(40, 'y')), 1, soft));
  EXPECT_EQ(before - heapTotalFree(), 48u + 32u);
}

TEST_F(LineStoreTest, ExhaustedHeapFailsCleanly) {
  // Room for exactly 40 one-unit lines and nothing else.
  reset(40 * 16);
  fill(messageStore, 40);
  EXPECT_EQ(heapLargestFree(), 0u);
  const std::vector<std::string> full = contents(messageStore);

  EXPECT_FALSE(insertEmpty(messageStore, 1));
  EXPECT_FALSE(insertEmpty(messageStore, 41));
  EXPECT_FALSE(storeText(messageStore, 41, "x"));
  EXPECT_EQ(contents(messageStore), full);

  // A line that outgrows its class is lost and reads back empty; the others stay.
  EXPECT_FALSE(storeText(messageStore, 5, std::string(20, 'z')));
  EXPECT_TRUE(fetchText(messageStore, 5).empty());
  EXPECT_EQ(fetchText(messageStore, 6).str(), "L6");
  // Its 16 bytes came back; a line that fits them stores again.
  EXPECT_TRUE(storeText(messageStore, 5, "again"));
  // With nothing free, a rewrite within the same class still succeeds.
  EXPECT_EQ(heapTotalFree(), 0u);
  EXPECT_TRUE(storeText(messageStore, 7, "seven!"));
  EXPECT_EQ(fetchText(messageStore, 7).str(), "seven!");
  EXPECT_TRUE(storeText(messageStore, 8, ""));  // empty text needs nothing
}

TEST_F(LineStoreTest, MessageLinesKeepTheirEnds) {
  ASSERT_TRUE(storeLine(String255("wrapped"), 1, soft));
  ASSERT_TRUE(storeLine(String255("para"), 2, hard));
  ASSERT_TRUE(storeLine(String255(""), 3, soft));
  ASSERT_TRUE(storeLine(String255("brok"), 4, forced));
  // The raw bytes are the text followed by soft, which is 1. The length is given explicitly to
  // count that byte.
  EXPECT_EQ(peekText(messageStore, 1), std::string_view("wrapped\x01", 8));

  String255 text;
  LineEnd kind;
  struct Case { std::int32_t n; const char* text; LineEnd kind; };
  for (const Case& c : {Case{1, "wrapped", soft}, Case{2, "para", hard}, Case{3, "", hard}, Case{4, "brok", forced},
                      Case{99, "", hard}}) {
    kind = c.kind == hard ? soft : hard;
    fetchLine(c.n, text, kind);
    EXPECT_EQ(text.str(), c.text) << c.n;
    EXPECT_EQ(kind, c.kind) << c.n;
  }

  setLineEnd(2, soft);
  setLineEnd(3, soft);  // empty: stays empty
  fetchLine(2, text, kind);
  EXPECT_EQ(kind, soft);
  EXPECT_EQ(lineCount(messageStore), 4);

  // A full 255-byte text keeps its end; the text gives up its last byte.
  ASSERT_TRUE(storeLine(String255(std::string(255, 'q')), 5, soft));
  fetchLine(5, text, kind);
  EXPECT_EQ(text.length(), 254u);
  EXPECT_EQ(kind, soft);
}

TEST_F(LineStoreTest, InsertLineHardensTheLineAboveEvenWhenItFails) {
  ASSERT_TRUE(storeLine(String255("one"), 1, soft));
  ASSERT_TRUE(insertLine(2));
  String255 text;
  LineEnd kind;
  fetchLine(1, text, kind);
  EXPECT_EQ(kind, hard);

  reset(40 * 16);
  for (int n = 1; n <= 40; ++n) ASSERT_TRUE(storeLine(String255("w"), n, soft));
  EXPECT_FALSE(insertLine(10));
  fetchLine(9, text, kind);
  EXPECT_EQ(kind, hard);
  fetchLine(10, text, kind);
  EXPECT_EQ(text.str(), "w");
  EXPECT_EQ(kind, soft);
}

TEST_F(LineStoreTest, DeleteLineForgetsTheSavedLine) {
  fillMessage(3);
  editor.currentColumn = 30;
  editor.savedLineText = "L2 as entered";
  editor.savedLineNumber = 2;
  deleteLine(2);
  EXPECT_EQ(editor.currentColumn, 1);
  EXPECT_EQ(editor.savedLineNumber, -1);
  EXPECT_EQ(message(), (std::vector<std::string>{"L1", "L3"}));
}

TEST_F(LineStoreTest, DeletingAParagraphsLastLineEndsTheParagraphAbove) {
  ASSERT_TRUE(storeLine(String255("wrapped"), 1, soft));
  ASSERT_TRUE(storeLine(String255("last"), 2, hard));
  ASSERT_TRUE(storeLine(String255("next paragraph"), 3, hard));
  deleteLine(2);
  String255 t;
  LineEnd k;
  fetchLine(1, t, k);
  EXPECT_EQ(k, hard);
  // A wrapped line in the middle leaves the paragraph as it was.
  ASSERT_TRUE(storeLine(String255("one"), 1, soft));
  ASSERT_TRUE(storeLine(String255("two"), 2, soft));
  ASSERT_TRUE(storeLine(String255("three"), 3, hard));
  deleteLine(2);
  fetchLine(1, t, k);
  EXPECT_EQ(k, soft);
}

TEST_F(LineStoreTest, DeletedLinesKeepTheNewest29) {
  for (int n = 1; n <= 30; ++n) ASSERT_TRUE(storeLine(String255("cut " + std::to_string(n)), n, soft));
  // Each copy goes in at entry 1 and entry 30 is then deleted, so the thirtieth copy pushes out
  // "cut 1" and "cut 2" becomes the oldest.
  for (int n = 1; n <= 30; ++n) ASSERT_TRUE(copyToDeleted(n));
  EXPECT_EQ(lineCount(deletedLines), DELETED_LINES_KEPT);
  EXPECT_EQ(fetchText(deletedLines, 1).str(), "cut 30");  // without its LineEnd
  EXPECT_EQ(fetchText(deletedLines, 29).str(), "cut 2");
  EXPECT_EQ(lineCount(messageStore), 30);  // copying leaves the message alone
}

TEST_F(LineStoreTest, CutAndUndeleteRoundTrip) {
  fillMessage(4);
  editor.savedLineNumber = 2;
  cutLine(2);
  EXPECT_EQ(message(), (std::vector<std::string>{"L1", "L3", "L4"}));
  EXPECT_EQ(editor.savedLineNumber, -1);
  ASSERT_TRUE(undeleteLine(3));
  EXPECT_EQ(message(), (std::vector<std::string>{"L1", "L3", "L2", "L4"}));
  EXPECT_EQ(lineCount(deletedLines), 0);
  // Taking the entry back emptied the deleted lines, so this call must return before it opens a
  // line: the message still has four.
  EXPECT_FALSE(undeleteLine(1));
  EXPECT_EQ(lineCount(messageStore), 4);
}

TEST_F(LineStoreTest, EmptyDeletedEntriesUndeleteOnlyBeforeAnOlderLine) {
  ASSERT_TRUE(storeLine(String255("kept"), 1, hard));
  cutLine(1);
  ASSERT_TRUE(storeLine(String255("a"), 1, hard));
  ASSERT_TRUE(storeLine(String255("b"), 3, hard));
  cutLine(2);  // the empty line between them
  // The empty entry counts only because "kept" lies below it: the count is the number of the last
  // non-empty entry, here 2.
  EXPECT_EQ(lineCount(deletedLines), 2);
  EXPECT_TRUE(fetchText(deletedLines, 1).empty());

  EXPECT_TRUE(undeleteLine(2));  // the empty entry comes back as an empty line
  EXPECT_EQ(message(), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(fetchText(deletedLines, 1).str(), "kept");

  clearStore(deletedLines);
  cutLine(2);  // only an empty entry now
  // With no older text below it, the empty entry leaves a count of 0, which looks the same as
  // having nothing to undelete.
  EXPECT_FALSE(undeleteLine(2));
  EXPECT_EQ(message(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LineStoreTest, UndeleteThatCannotOpenALineOverwritesNothing) {
  // Room for 41 lines of 16 bytes: forty message lines and the one deleted copy. That leaves
  // nothing for the block that opening a line in a full first block needs.
  reset(41 * 16);
  ASSERT_TRUE(storeLine(String255("precious"), 1, hard));
  ASSERT_TRUE(copyToDeleted(1));
  for (int n = 2; n <= 40; ++n) ASSERT_TRUE(storeLine(String255("m"), n, hard));
  ASSERT_EQ(heapLargestFree(), 0u);
  EXPECT_FALSE(undeleteLine(5));
  EXPECT_EQ(message()[4], "m");
  EXPECT_EQ(lineCount(messageStore), 40);
  // The entry is removed only after its text is back in the message, so a failed undelete can be
  // tried again.
  EXPECT_EQ(fetchText(deletedLines, 1).str(), "precious");
}

}  // namespace

namespace {

// What the message store told its observer, one entry a call.
struct Told : LineStoreObserver {
  std::vector<std::string> calls;
  void lineChanging(std::int32_t n, std::string_view held) override {
    calls.push_back("held " + std::to_string(n) + " " + std::string(held));
  }
  void lineInserted(std::int32_t n) override { calls.push_back("inserted " + std::to_string(n)); }
  void lineDeleting(std::int32_t n, std::string_view held) override {
    calls.push_back("deleting " + std::to_string(n) + " " + std::string(held));
  }
  void storeClearing(const LineStore& store) override {
    // The count is still the full one here, because the observer is called before any line is
    // released.
    calls.push_back("clearing " + std::to_string(lineCount(store)));
  }
};

struct ObservedCase {
  const char* name;
  void (*change)();
  std::vector<std::string> told;
};

class LineStoreObserved : public LineStoreTest, public ::testing::WithParamInterface<ObservedCase> {};

TEST_P(LineStoreObserved, TellsEachChangeBeforeItIsMadeAndNothingElse) {
  ASSERT_TRUE(storeText(messageStore, 1, "one"));
  ASSERT_TRUE(storeText(messageStore, 2, "two"));
  Told told;
  // Attached only after the two lines are stored, so the setup leaves no entries in the calls.
  messageStore.observer = &told;
  GetParam().change();
  // Compared before the clear below, which adds a call of its own whenever lines remain.
  EXPECT_EQ(told.calls, GetParam().told);
  clearStore(messageStore);
  EXPECT_EQ(messageStore.observer, &told) << "a clear keeps the observer";
  // The observer survives clears and also the fixture's reset, so it must be detached before the
  // local it points to goes away; otherwise the next test's first change would call a dead object.
  messageStore.observer = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LineStoreObserved,
    ::testing::Values(
        ObservedCase{"NewText", [] { storeText(messageStore, 2, "TWO"); }, {"held 2 two"}},
        ObservedCase{"SameText", [] { storeText(messageStore, 2, "two"); }, {}},
        ObservedCase{"TextPastTheEnd", [] { storeText(messageStore, 5, "five"); }, {"held 5 "}},
        ObservedCase{"EmptyPastTheEnd", [] { storeText(messageStore, 500, ""); }, {}},
        ObservedCase{"Insert", [] { insertEmpty(messageStore, 2); }, {"inserted 2"}},
        ObservedCase{"InsertPastTheEnd", [] { insertEmpty(messageStore, 3); }, {}},
        ObservedCase{"Delete", [] { deleteAt(messageStore, 1); }, {"deleting 1 one"}},
        ObservedCase{"DeletePastTheEnd", [] { deleteAt(messageStore, 3); }, {}},
        ObservedCase{"LineEnd", [] { setLineEnd(1, soft); }, {"held 1 one"}},
        // A message line's last byte is its end: line 1's is the 'e' of "one".
        ObservedCase{"SameLineEnd", [] { setLineEnd(1, static_cast<LineEnd>('e')); }, {}},
        ObservedCase{"Clear", [] { clearStore(messageStore); }, {"clearing 2"}},
        ObservedCase{"AnotherStore", [] { storeText(deletedLines, 1, "x"); clearStore(quoteStore); }, {}}),
    [](const ::testing::TestParamInfo<ObservedCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A quoted line "quoted text" (hard) at line 2 between two of the caller's, then one
// change; which of the lines are quoted after it.
struct MarkCase {
  const char* name;
  void (*change)();
  std::vector<bool> quoted;
};

class QuotedMark : public LineStoreTest, public ::testing::WithParamInterface<MarkCase> {
 protected:
  // The base SetUp must run first: it gives the empty stores these three lines go into.
  void SetUp() override {
    LineStoreTest::SetUp();
    ASSERT_TRUE(storeLine(String255("mine"), 1, hard));
    ASSERT_TRUE(storeQuotedLine(String255("quoted text"), 2, hard));
    ASSERT_TRUE(storeLine(String255("also mine"), 3, hard));
  }
};

TEST_P(QuotedMark, StaysWithTheQuotedTextUntilTheCallerChangesIt) {
  GetParam().change();
  std::vector<bool> quoted;
  for (std::int32_t n = 1; n <= lineCount(messageStore); ++n) quoted.push_back(lineQuoted(n));
  EXPECT_EQ(quoted, GetParam().quoted);
}

// Moving the line or changing its end keeps the mark, since it travels in the stored bytes.
// "quoted" loses it although it is a prefix of the held text, because what is left over, " text",
// is more than blanks; "quoted textx" loses it because it is longer than what is held.
INSTANTIATE_TEST_SUITE_P(
    Changes, QuotedMark,
    ::testing::Values(
        MarkCase{"Nothing", [] {}, {false, true, false}},
        MarkCase{"StoredAgainUnchanged", [] { storeLine(String255("quoted text"), 2, hard); }, {false, true, false}},
        MarkCase{"ItsEndChanges", [] { setLineEnd(2, soft); }, {false, true, false}},
        MarkCase{"ALineInsertedAbove", [] { insertLine(1); }, {false, false, true, false}},
        MarkCase{"TheLineAboveDeleted", [] { deleteLine(1); }, {true, false}},
        MarkCase{"TheCallerTypesInIt", [] { storeLine(String255("quoted textx"), 2, hard); }, {false, false, false}},
        MarkCase{"TheCallerShortensIt", [] { storeLine(String255("quoted"), 2, hard); }, {false, false, false}},
        MarkCase{"AnotherTextStoredOverIt", [] { storeLine(String255("mine"), 2, hard); }, {false, false, false}}),
    CaseName{});

TEST_F(LineStoreTest, TheQuotedMarkNeverReachesTheTextOrTheLineEnd) {
  for (LineEnd kind : {hard, soft, forced}) {
    ASSERT_TRUE(storeQuotedLine(String255("quoted"), 1, kind));
    String255 text;
    LineEnd read = hard;
    fetchLine(1, text, read);
    EXPECT_EQ(text.str(), "quoted");
    EXPECT_EQ(read, kind);
    // Checked on the raw bytes as well: soft with the mark is stored as 0x11, and lineEndOf must
    // take 0x10 off to find 1 again.
    EXPECT_EQ(lineEndOf(peekText(messageStore, 1)), kind);
    EXPECT_TRUE(lineQuoted(1));
  }
  // The line editor's copy has its trailing blanks dropped: still the quoted text.
  ASSERT_TRUE(storeQuotedLine(String255("quoted  "), 1, hard));
  // After "quoted" only two blanks remain, so it matches; after "quote" the "d" remains, so it
  // does not.
  EXPECT_TRUE(holdsQuotedText(1, String255("quoted")));
  EXPECT_FALSE(holdsQuotedText(1, String255("quote")));
  // An empty quoted line has no end byte to carry a mark.
  ASSERT_TRUE(storeQuotedLine(String255(""), 1, hard));
  EXPECT_FALSE(lineQuoted(1));
}

}  // namespace

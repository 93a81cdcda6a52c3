/*
 * Checks the bytes a message is saved as and what a save leaves on disk. The format tests put
 * lines into the line store with storeLine and compare the string formatMessage returns; the file
 * tests run writeBbsMessageFile in a temporary directory and read the results back. Both kinds
 * share one SetUp that rebuilds the heap and the stores, so a test can number its lines from 1
 * without meeting those of an earlier test.
 */
#include "editor/loop/saving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/message/bbs_message.h"
#include "editor/message/line_store.h"
#include "platform/file_size_limit.h"
#include "platform/heap.h"
#include "platform/temp_dir.h"

namespace {

struct Line {
  std::string text;
  LineEnd kind;
};

struct FormatCase {
  const char* name;
  std::vector<Line> lines;
  std::string bytes;
};

// The TEST_F tests below use this fixture too, but must not call GetParam, which has a value only
// in TEST_P tests.
class FormatTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    heapInit(HEAP_DEFAULT_SIZE);
    initLineStores();
  }
};

TEST_P(FormatTest, WritesTheBbsFormat) {
  const auto& lines = GetParam().lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(storeLine(String255(lines[i].text), static_cast<std::int32_t>(i + 1), lines[i].kind));
  }
  EXPECT_EQ(formatMessage(), GetParam().bytes);
}

// In the expected bytes, the character after \x8D must not be a hex digit, or the escape would
// swallow it; s, w and r end it. Where "b  " comes out as "b ", its own blanks were trimmed and
// the one left belongs to the trailer.
INSTANTIATE_TEST_SUITE_P(
    Messages, FormatTest,
    ::testing::Values(
        FormatCase{"TwoParagraphs", {{"Hello", hard}, {"world", hard}}, "Hello\r\nworld \r\n \r\n"},
        FormatCase{"WrappedParagraph", {{"first half", soft}, {"second", hard}}, "first half \x8Dsecond \r\n \r\n"},
        FormatCase{"EmptyLinesInsideKeptAfterDropped",
                   {{"a", hard}, {"", hard}, {"b  ", hard}, {"", hard}, {"", hard}, {"", hard}},
                   "a\r\n\r\nb \r\n \r\n"},
        // No blank inside a cut word: a BBS joining its soft ends gets the word whole.
        FormatCase{"WordBrokenAtTheWidth", {{std::string(76, 'w'), forced}, {"ww", hard}},
                   std::string(76, 'w') + "\x8Dww \r\n \r\n"},
        FormatCase{"CutWordAfterAWrapAtABlank",
                   {{"see", soft}, {std::string(76, 'u'), forced}, {"rl end", hard}},
                   "see \x8D" + std::string(76, 'u') + "\x8Drl end \r\n \r\n"},
        FormatCase{"LastLineSoftHasNoTerminator", {{"x", hard}, {"y", soft}}, "x\r\ny \r\n \r\n"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(FormatTest, TheLineTheHeapCouldNotTakeIsSavedInItsPlace) {
  storeLine(String255("kept"), 1, hard);
  storeLine(String255("stale"), 2, hard);
  // Number 2 is within the two stored lines, so the count stays 2 and this text replaces "stale".
  UnstoredLine typed{2, String255("typed last"), hard};
  EXPECT_EQ(formatMessage(&typed), "kept\r\ntyped last \r\n \r\n");
  // Beyond the stored lines, as when the store gave up the slot.
  UnstoredLine below{4, String255("four"), hard};
  EXPECT_EQ(formatMessage(&below), "kept\r\nstale\r\n\r\nfour \r\n \r\n");
}

// WWIV's message base and a UTF-8 file take every line with CR LF, however it wrapped.
TEST_F(FormatTest, EveryLineEndsWithCrLfWhereWrappedLinesAreNotMarked) {
  storeLine(String255("see"), 1, soft);
  storeLine(String255(std::string(76, 'u')), 2, forced);
  storeLine(String255("rl"), 3, hard);
  const std::string lines = "see\r\n" + std::string(76, 'u') + "\r\nrl";
  BbsMessage wwiv;
  wwiv.style = BbsStyle::wwiv;
  // Without the trailer the last line gets its own CR LF; the UTF-8 form below keeps the trailer,
  // which follows "rl" directly.
  EXPECT_EQ(formatMessage(nullptr, messageFormatFor(wwiv)), lines + "\r\n");
  BbsMessage utf8;
  utf8.utf8File = true;
  EXPECT_EQ(formatMessage(nullptr, messageFormatFor(utf8)), lines + " \r\n \r\n");
}

class MessageFileTest : public FormatTest {
 protected:
  // Saved as the door saves a plain BBS's message, under the given name.
  static DosError save(std::string name) {
    BbsMessage plain;
    plain.messageFile = std::move(name);
    return writeBbsMessageFile(plain);
  }
  TempDir dir;
};

TEST_F(MessageFileTest, ReplacesAnExistingMessageFile) {
  // The old text is longer than the new, so leftover bytes would show if the file were overwritten
  // in place.
  TempDir::write("MSGTMP", "the replied message, much longer than the new one\r\n");
  storeLine(String255("new"), 1, hard);
  EXPECT_EQ(save(MESSAGE_FILE), DOS_OK);
  EXPECT_EQ(TempDir::read("MSGTMP"), "new \r\n \r\n");
}

TEST_F(MessageFileTest, FailuresAreReported) {
  storeLine(String255("text"), 1, hard);
  std::filesystem::create_directory("MSGTMP");
  EXPECT_EQ(save(MESSAGE_FILE), DOS_ACCESS_DENIED);
  EXPECT_EQ(save("/dev/full"), DOS_ACCESS_DENIED);  // a device is no message file
}

TEST_F(MessageFileTest, AFailedSaveLeavesTheRepliedMessageWhole) {
  const std::string replied = "the replied message\r\n";
  TempDir::write("MSGTMP", replied);
  // 40 lines of 70 bytes, 39 CR LF pairs and the 6-byte trailer make 2884 bytes, well over the
  // limit of 1024.
  for (int i = 1; i <= 40; ++i) storeLine(String255(std::string(70, 'x')), i, hard);
  {
    FileSizeLimit limit(1024);
    EXPECT_EQ(save(MESSAGE_FILE), DOS_WRITE_FAULT);
  }
  EXPECT_EQ(TempDir::read("MSGTMP"), replied);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "no temporary file left";
}

// Synchronet reads RESULT.ED after either editor type, from the node directory even when
// the message file is in its temp directory; WWIV takes one with every message.
TEST_F(MessageFileTest, ResultEdInTheNodeDirectoryWhenTheBbsWantsTheSubject) {
  std::filesystem::create_directory("temp");
  storeLine(String255("text"), 1, hard);
  struct Case {
    BbsStyle style;
    bool subjectChanged;
    bool written;
  };
  for (Case c : {Case{BbsStyle::quickBbs, true, true}, Case{BbsStyle::quickBbs, false, false},
                 Case{BbsStyle::wwiv, false, true}, Case{BbsStyle::plain, true, false}}) {
    // Otherwise the file from the first case would still be there for the second, which expects
    // none.
    std::filesystem::remove("RESULT.ED");
    BbsMessage m;
    m.style = c.style;
    m.subjectChanged = c.subjectChanged;
    m.subject = "Subject set with Ctrl-K T";
    m.messageFile = "temp/INPUT.MSG";
    ASSERT_EQ(writeBbsMessageFile(m), DOS_OK);
    EXPECT_EQ(TempDir::read("RESULT.ED"), c.written ? "0\r\nSubject set with Ctrl-K T\r\nPenlark 1.20\r\n" : "")
        << static_cast<int>(c.style) << " " << c.subjectChanged;
    EXPECT_FALSE(std::filesystem::exists("temp/RESULT.ED"));
  }
}

}  // namespace

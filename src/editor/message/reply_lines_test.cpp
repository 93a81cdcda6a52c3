/*
 * Checks how one file line of a replied message becomes screen lines. A table at width 10 fixes
 * where the breaks fall, and a long paragraph at width 76 shows that the pieces put together give
 * the text back.
 */
#include "editor/message/reply_lines.h"

#include <gtest/gtest.h>

#include "platform/test_case_name.h"

namespace {

using Lines = std::vector<std::string>;

struct ReplyCase {
  const char* name;
  std::string line;
  Lines shown;
};

class ReplyLineTable : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyLineTable, SoftEndsAndLongParagraphsBecomeLines) {
  EXPECT_EQ(replyLines(GetParam().line, 10), GetParam().shown);
}

// "aaaaa bbbb " has 11 characters and still stands on one line, as the blank after the last word
// is not counted. In " abcdefghijkl" a break at the leading blank would leave a line without a
// word, so the cut comes after 10 characters. "four" is a literal of its own because its f would
// be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyLineTable,
    ::testing::Values(ReplyCase{"short line", "hello", {"hello"}},
                      ReplyCase{"empty line", "", {""}},
                      ReplyCase{"soft ends keep the blank", "one two \x8Dthree \x8D" "four", {"one two ", "three ", "four"}},
                      ReplyCase{"soft end at the end", "one \x8D", {"one "}},
                      ReplyCase{"8Dh without a blank is a character", "caf\x8D", {"caf\x8D"}},
                      ReplyCase{"long paragraph wraps at words", "aaa bbb ccc ddd eee", {"aaa bbb ", "ccc ddd ", "eee"}},
                      ReplyCase{"exactly the width", "aaaaa bbbb", {"aaaaa bbbb"}},
                      ReplyCase{"the width and a blank", "aaaaa bbbb cc", {"aaaaa bbbb ", "cc"}},
                      ReplyCase{"long word is cut", "abcdefghijklmno", {"abcdefghij", "klmno"}},
                      ReplyCase{"leading blank then a long word", " abcdefghijkl", {" abcdefghi", "jkl"}},
                      ReplyCase{"long piece before a soft end", "aaa bbb ccc \x8Dz", {"aaa bbb ", "ccc ", "z"}}),
    CaseName{});

TEST(ReplyLines, QuotingLosesNothingButTheSoftEndBytes) {
  std::string paragraph;
  for (int i = 0; i < 60; ++i) paragraph += "word" + std::to_string(i) + (i % 9 == 8 ? " \x8D" : " ");
  std::string joined, expected;
  for (const std::string& l : replyLines(paragraph, 76)) {
    // Without its closing blank a line must fit in 76, so 77 characters with the blank are
    // allowed.
    EXPECT_LE(l.size() - (l.back() == ' ' ? 1 : 0), 76u);
    joined += l;
  }
  // Only the 8Dh bytes are left out; the blank before them must still be there.
  for (char c : paragraph)
    if (c != '\x8D') expected += c;
  EXPECT_EQ(joined, expected);
}

}  // namespace

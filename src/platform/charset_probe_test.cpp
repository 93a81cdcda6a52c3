/*
 * Strings are fed to the scanner byte by byte, and the tests compare what it recognised with what
 * it handed on as typed text. The table covers complete answers, look-alikes, cut-off starts and
 * keys mixed in between. Separate tests check how the reported column is read and which bytes the
 * question is made of.
 */
#include "platform/charset_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

const std::string CTERM = "\x1b[=67;84;101;114;109;1.316c";

struct AnswerCase {
  const char* name;
  std::string in;
  bool found;  // the cursor's report
  // Compared only in rows where a report is expected; elsewhere the 0 is just a filler.
  int column;
  bool cterm;
  std::string passOn;
};

class ProbeAnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ProbeAnswerTable, FindsTheAnswersAndPassesTheRestOn) {
  const AnswerCase& c = GetParam();
  ProbeAnswerScanner s;
  std::string passOn;
  for (char b : c.in) probeAnswerByte(s, static_cast<std::uint8_t>(b), passOn);
  // Rows that stop in mid-answer depend on this: "\x1b[1;" is still held after its last byte,
  // since a digit could follow, and would otherwise be absent from passOn.
  probeAnswerFlush(s, passOn);
  EXPECT_EQ(s.found, c.found);
  if (c.found) {
    EXPECT_EQ(s.column, c.column);
  }
  EXPECT_EQ(s.cterm, c.cterm);
  EXPECT_EQ(passOn, c.passOn);
}

// In the row too long to hold, ESC [ ? and 37 digits fill the 40 bytes of pending; the 38th digit
// releases them all, and the remaining bytes, the c included, go straight through.
INSTANTIATE_TEST_SUITE_P(
    Replies, ProbeAnswerTable,
    ::testing::Values(AnswerCase{"utf-8 terminal", "\x1b[5;2R", true, 2, false, ""},
                      AnswerCase{"8-bit terminal", "\x1b[24;3R", true, 3, false, ""},
                      AnswerCase{"keys around it", "ab\x1b[1;2Rcd", true, 2, false, "abcd"},
                      AnswerCase{"a cursor key is no report", "\x1b[A", false, 0, false, "\x1b[A"},
                      AnswerCase{"escape escape", "\x1b\x1b[1;2R", true, 2, false, "\x1b"},
                      AnswerCase{"no separator", "\x1b[12R", false, 0, false, "\x1b[12R"},
                      AnswerCase{"cut off", "\x1b[1;", false, 0, false, "\x1b[1;"},
                      AnswerCase{"only the first report", "\x1b[1;2R\x1b[1;3R", true, 2, false, "\x1b[1;3R"},
                      AnswerCase{"cterm, then the report", CTERM + "\x1b[1;3R", true, 3, true, ""},
                      AnswerCase{"cterm without a version", "\x1b[=67;84;101;114;109c", false, 0, true, ""},
                      AnswerCase{"cterm between keys", "x" + CTERM + "y", false, 0, true, "xy"},
                      AnswerCase{"xterm", "\x1b[?1;2c\x1b[1;2R", true, 2, false, ""},
                      AnswerCase{"secondary attributes", "\x1b[>0;276;0c", false, 0, false, ""},
                      AnswerCase{"another = answer", "\x1b[=67;84;101;114;108;1c", false, 0, false, ""},
                      AnswerCase{"cterm's codes running on", "\x1b[=67;84;101;114;1090c", false, 0, false, ""},
                      AnswerCase{"the question echoed back", "\x1b[c\x1b[6n", false, 0, false, "\x1b[c\x1b[6n"},
                      AnswerCase{"cut off cterm", "\x1b[=67;84;10", false, 0, false, "\x1b[=67;84;10"},
                      AnswerCase{"garbage in an answer", "\x1b[=67;8x4c", false, 0, false, "\x1b[=67;8x4c"},
                      AnswerCase{"an answer too long to hold", "\x1b[?" + std::string(60, '1') + "c", false, 0,
                                 false, "\x1b[?" + std::string(60, '1') + "c"}),
    CaseName{});

TEST(ProbeAnswer, OneColumnMeansUtf8) {
  ProbeAnswerScanner s;
  std::string rest;
  EXPECT_FALSE(probeAnswerMeansUtf8(s));  // no answer: 8-bit
  for (char b : std::string("\x1b[7;2R")) probeAnswerByte(s, b, rest);
  EXPECT_TRUE(probeAnswerMeansUtf8(s));
  // The reset is needed: once found is set the scanner passes everything on, so the second report
  // would end up in rest and column would stay 2.
  s = {};
  for (char b : std::string("\x1b[7;3R")) probeAnswerByte(s, b, rest);
  EXPECT_FALSE(probeAnswerMeansUtf8(s));
}

TEST(ProbeAnswer, TheQuestionAsksWhatIsWanted) {
  EXPECT_EQ(probeQuestion(true, true), "\x1b[c\r\xC3\xA9\x1b[6n");
  EXPECT_EQ(probeQuestion(true, false), "\r\xC3\xA9\x1b[6n");
  // Without the charset part there is no carriage return and no character to draw, but the cursor
  // is still asked for.
  EXPECT_EQ(probeQuestion(false, true), "\x1b[c\x1b[6n");
}

}  // namespace

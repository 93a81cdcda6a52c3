#include "platform/charset_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

struct ReportCase {
  const char* name;
  std::string in;
  bool found;
  int column;
  std::string passOn;
};

class CursorReportTable : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CursorReportTable, FindsTheReportAndPassesTheRestOn) {
  const ReportCase& c = GetParam();
  CursorReportScanner s;
  std::string passOn;
  for (char b : c.in) cursorReportByte(s, static_cast<std::uint8_t>(b), passOn);
  cursorReportFlush(s, passOn);
  EXPECT_EQ(s.found, c.found);
  if (c.found) {
    EXPECT_EQ(s.column, c.column);
  }
  EXPECT_EQ(passOn, c.passOn);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CursorReportTable,
    ::testing::Values(ReportCase{"utf-8 terminal", "\x1b[5;2R", true, 2, ""},
                      ReportCase{"8-bit terminal", "\x1b[24;3R", true, 3, ""},
                      ReportCase{"keys around it", "ab\x1b[1;2Rcd", true, 2, "abcd"},
                      ReportCase{"a cursor key is no report", "\x1b[A", false, 0, "\x1b[A"},
                      ReportCase{"escape escape", "\x1b\x1b[1;2R", true, 2, "\x1b"},
                      ReportCase{"no separator", "\x1b[12R", false, 0, "\x1b[12R"},
                      ReportCase{"cut off", "\x1b[1;", false, 0, "\x1b[1;"},
                      ReportCase{"only the first report", "\x1b[1;2R\x1b[1;3R", true, 2, "\x1b[1;3R"}),
    CaseName{});

TEST(CharsetProbe, OneColumnMeansUtf8) {
  CursorReportScanner s;
  std::string rest;
  EXPECT_FALSE(cursorReportMeansUtf8(s));  // no answer: 8-bit
  for (char b : std::string("\x1b[7;2R")) cursorReportByte(s, b, rest);
  EXPECT_TRUE(cursorReportMeansUtf8(s));
  s = {};
  for (char b : std::string("\x1b[7;3R")) cursorReportByte(s, b, rest);
  EXPECT_FALSE(cursorReportMeansUtf8(s));
}

}  // namespace

/*
 * Checks the upload rules by calling them directly with plain values, so no terminal, transfer
 * program or file is needed. Placeholder expansion runs as a parameterized suite with one test per
 * case; the other rules go through local tables or single expectations.
 */
#include "editor/launch/upload_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

struct PlaceholderCase {
  const char* name;
  std::string commandLine;
  std::string want;
};

class Placeholders : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(Placeholders, GiveTheFileNameAndTheSessionsNumbersOnly) {
  const PlaceholderCase& c = GetParam();
  EXPECT_EQ(c.want, expandPlaceholders(c.commandLine, "PENLARK.DSZ", 1, 2400).str());
}

// In Adjacent, *P turns the line into "1*S" and the scan then meets the second asterisk at
// position 2. In CutAt255, 250 characters leave room for only five of the file name.
INSTANTIATE_TEST_SUITE_P(
    Upload, Placeholders,
    ::testing::Values(
        PlaceholderCase{"FactoryZmodem", "port *P speed *S rz *F", "port 1 speed 2400 rz PENLARK.DSZ"},
        PlaceholderCase{"FileNameLast", "rz *F", "rz PENLARK.DSZ"},
        PlaceholderCase{"EitherCase", "*f *s *p", "PENLARK.DSZ 2400 1"},
        PlaceholderCase{"OthersStay", "-t *T *t *x *", "-t *T *t *x *"},
        PlaceholderCase{"DoubledAsterisk", "**F", "*PENLARK.DSZ"},
        PlaceholderCase{"Adjacent", "*P*S", "12400"},
        PlaceholderCase{"Empty", "", ""},
        PlaceholderCase{"CutAt255", std::string(250, 'x') + "*F", std::string(250, 'x') + "PENLA"}),
    CaseName());

TEST(UploadPermission, EveryonePrivilegedOrNobody) {
  struct Case {
    std::uint8_t permission;
    bool privileged;
    bool want;
  } cases[] = {{0, false, true}, {0, true, true}, {1, false, false}, {1, true, true},
               {2, false, false}, {2, true, false}, {255, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.want, uploadPermitted(c.permission, c.privileged)) << int(c.permission) << c.privileged;
}

TEST(UploadSize, NoMoreThanTheMessageOrTheHeapCanHold) {
  // 76 characters and a CR LF make 78 bytes a line, 1,560,000 in all. Written as numbers, so that
  // a change to MAX_LINES or LINE_WIDTH shows up here. The 4 MiB heaps below are larger, which
  // leaves the message limit to decide.
  constexpr std::int64_t MESSAGE = 20000 * 78;
  EXPECT_TRUE(uploadFits(0, 0));
  EXPECT_TRUE(uploadFits(MESSAGE, 4u << 20));
  EXPECT_FALSE(uploadFits(MESSAGE + 1, 4u << 20));
  EXPECT_FALSE(uploadFits(22 << 20, 64u << 20));
  EXPECT_TRUE(uploadFits(1000, 1000));
  EXPECT_FALSE(uploadFits(1001, 1000));
}

// In the code page frame, C9 is a valid two-byte lead but CD is no continuation. The last literal
// is split because the hex escape would otherwise take in the b.
TEST(UploadText, OnlyWellFormedUtf8BeyondAsciiIsACallersUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    bool want;
  } cases[] = {
      {"accented letter", "Caf\xC3\xA9\r\n", true},
      {"box drawing and emoji", "\xE2\x94\x80 \xF0\x9F\x98\x80", true},
      {"plain ascii needs nothing", "plain text\r\n", false},
      {"code page 437 letter", "Caf\x82\r\n", false},
      {"code page 437 frame", "\xC9\xCD\xCD\xBB", false},
      {"cut short at the end", "Caf\xC3", false},
      {"overlong", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond unicode", "\xF4\x90\x80\x80", false},
      {"stray continuation", "a\x80" "b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, isUtf8Text(c.bytes)) << c.name;
}

TEST(UploadText, BecomesTheCodePageAsTypedTextDoes) {
  EXPECT_EQ("Caf\x82 \xC4\xCD \x98\r\n", uploadTextToCodePage("Caf\xC3\xA9 \xE2\x94\x80\xE2\x95\x90 \xC3\xBF\r\n"));
  // The four bytes are one character, so a single question mark comes out.
  EXPECT_EQ("?x", uploadTextToCodePage("\xF0\x9F\x98\x80x"));  // not in the code page
  EXPECT_EQ("\x82t\x82", uploadTextToCodePage("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ("a bientot - EUR", uploadTextToCodePage("\xC3\xA0 bient\xC3\xB4t \xE2\x80\x94 \xE2\x82\xAC", false));
}

}  // namespace

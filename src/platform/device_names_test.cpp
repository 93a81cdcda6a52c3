/*
 * Checks the parser of descriptor names with a table of good and bad texts, and the port settings
 * by changing the process environment step by step. The environment is shared by the whole
 * process, so the second test clears its variables at the start and again at the end.
 */
#include "platform/device_names.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/test_case_name.h"

namespace {

struct DescriptorCase {
  const char* name;
  const char* text;
  bool valid;
  int fd;
};

class DescriptorNameTable : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorNameTable, ParsesOnlyDigitsAfterTheMark) {
  const DescriptorCase& c = GetParam();
  int fd = -1;
  EXPECT_EQ(c.valid, parseDescriptorName(c.text, fd));
  if (c.valid) {
    // A refused name promises nothing about fd, so the 0 in those rows is only a filler.
    EXPECT_EQ(c.fd, fd);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, DescriptorNameTable,
                         ::testing::Values(DescriptorCase{"one digit", "fd:3", true, 3},
                                           DescriptorCase{"nine digits", "fd:123456789", true, 123456789},
                                           DescriptorCase{"ten digits", "fd:1234567890", false, 0},
                                           DescriptorCase{"no digits", "fd:", false, 0},
                                           DescriptorCase{"sign", "fd:-1", false, 0},
                                           DescriptorCase{"trailing letter", "fd:12a", false, 0},
                                           DescriptorCase{"a path", "/dev/ttyS0", false, 0},
                                           DescriptorCase{"upper case", "FD:3", false, 0}),
                         CaseName());

TEST(PortSettings, ReadByNumberAndScannedForStdio) {
  unsetenv("PLKPORT1");
  unsetenv("PLKPORT12");
  EXPECT_EQ(nullptr, portSetting(1));
  setenv("PLKPORT12", "fd:7", 1);
  ASSERT_NE(nullptr, portSetting(12));
  EXPECT_STREQ("fd:7", portSetting(12));
  EXPECT_FALSE(anyPortOnStdio());
  setenv("PLKPORT", "stdio", 1);  // no port number: not a port's setting
  // The value must match as a whole: "stdiox" begins with "stdio" but does not count.
  setenv("PLKPORT1", "stdiox", 1);
  EXPECT_FALSE(anyPortOnStdio());
  setenv("PLKPORT1", "telnet:fd:0", 1);
  EXPECT_FALSE(anyPortOnStdio());
  setenv("PLKPORT1", "telnet:stdio", 1);
  EXPECT_TRUE(anyPortOnStdio());
  setenv("PLKPORT1", "stdiox", 1);
  // With port 1 still on a value that does not count, only port 12 can give true, which shows that
  // the scan goes past a number of two digits.
  setenv("PLKPORT12", "stdio", 1);
  EXPECT_TRUE(anyPortOnStdio());
  unsetenv("PLKPORT");
  unsetenv("PLKPORT1");
  unsetenv("PLKPORT12");
}

}  // namespace

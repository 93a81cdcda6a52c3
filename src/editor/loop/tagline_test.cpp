/*
 * Checks which line pickTagline chooses, and that a list without a usable line gives an empty
 * string.
 */
#include "editor/loop/tagline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Taglines, PickOneOfTheListsLines) {
  EXPECT_EQ(pickTagline("", 3), "");
  EXPECT_EQ(pickTagline("one\r\n\r\ntwo  \r\n", 0), "one");
  // The empty line is not counted: 3 % 2 is index 1.
  EXPECT_EQ(pickTagline("one\r\n\r\ntwo  \r\n", 3), "two");
  EXPECT_EQ(pickTagline("\x01\x02"s, 0), "");
}

}  // namespace

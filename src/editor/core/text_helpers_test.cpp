/*
 * Checks the search, tab, trimming, padding and comparison helpers against fixed inputs. The
 * searches take raw byte pointers and lengths, so two small wrappers let a table of string
 * literals drive them. The last test carries one string from step to step, so its checks depend on
 * their order.
 */
#include "editor/core/text_helpers.h"

#include <gtest/gtest.h>

namespace {
int fwd(std::string_view buf, std::string_view pat) {
  return searchForward(reinterpret_cast<const std::uint8_t*>(buf.data()), int(buf.size()),
                       reinterpret_cast<const std::uint8_t*>(pat.data()), int(pat.size()));
}
int back(std::string_view buf, std::string_view pat) {
  return searchBackward(reinterpret_cast<const std::uint8_t*>(buf.data()), int(buf.size()),
                        reinterpret_cast<const std::uint8_t*>(pat.data()), int(pat.size()));
}
}  // namespace

TEST(TextHelpers, SearchesIgnoreOnlyTheCaseOfAsciiLetters) {
  // Offsets are 0-based and -1 means no match: the path's backslashes sit at 2 and 6, so each
  // direction finds a different one.
  struct Case { const char* buf; const char* pat; int forward; int backward; } cases[] = {
      {"Hi BOB", "bob", 3, 3},
      {"C:\\BBS\\X.EXE", "\\", 2, 6},
      {"abcabc", "ABC", 0, 3},
      {"\x82t\xe9", "\x82T\xc9", -1, -1},  // accented letters are not folded
      {"[x]", "{X}", -1, -1},              // nor are the bytes 32 apart from letters
      {"ab", "abc", -1, -1},
      {"abc", "", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fwd(c.buf, c.pat), c.forward) << c.buf << " / " << c.pat;
    EXPECT_EQ(back(c.buf, c.pat), c.backward) << c.buf << " / " << c.pat;
  }
}

TEST(TextHelpers, ExpandTabsStopsAtTheStringLimit) {
  EXPECT_EQ(expandTabs(String255("a\tb"), 8).str(), "a       b");
  EXPECT_EQ(expandTabs(String255("\t"), 8).str(), "        ");
  EXPECT_EQ(expandTabs(String255("abcdefgh\tx"), 8).str(), "abcdefgh        x");
  EXPECT_EQ(expandTabs(String255("a\tb"), 0).str(), "");
  // A tab whose stop would be 256 ends the copy; text before it stays.
  std::string long250(250, 'x');
  EXPECT_EQ(expandTabs(String255(long250 + "\tyz"), 8).str(), long250);
  // Text after a tab is cut at 255 characters.
  EXPECT_EQ(expandTabs(String255(std::string(240, 'x') + "\t" + std::string(14, 'y')), 8).length(), 255u);
}

TEST(TextHelpers, TrimPadAlignAndRest) {
  PString<40> s("  abc  ");
  trimBoth(s);
  EXPECT_EQ(s.str(), "abc");
  padRight(s, 5);
  EXPECT_EQ(s.str(), "abc  ");
  trimRight(s);
  alignRight(s, 6);
  EXPECT_EQ(s.str(), "   abc");
  EXPECT_EQ(restFrom(s, 4).str(), "abc");
  // Columns are 1-based: 0 and 7, one past the six characters, both give an empty rest.
  EXPECT_EQ(restFrom(s, 0).str(), "");
  EXPECT_EQ(restFrom(s, 7).str(), "");
  EXPECT_TRUE(charInSet('y', "YyNn"));
  EXPECT_FALSE(charInSet('x', "YyNn"));
  const std::uint8_t a[] = {1, 2}, b[] = {1, 3};
  EXPECT_TRUE(sameBytes(a, b, 1));
  EXPECT_FALSE(sameBytes(a, b, 2));
  // A count of zero is not a match, even for an array compared with itself.
  EXPECT_FALSE(sameBytes(a, a, 0));
}

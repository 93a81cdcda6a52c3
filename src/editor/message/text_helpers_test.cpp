/*
 * Checks the text helpers with small tables of input and expected result, using fixed-capacity
 * strings where the capacity matters. The cases keep to the edges: empty text, positions just
 * outside the string, bytes that look like letter pairs but are not, and tab stops around the
 * 255-character limit.
 */
#include "editor/message/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextHelpers, TrimPadAlign) {
  struct Case { const char* in; const char* right; const char* left; const char* both; };
  const Case cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  a b  ", "  a b", "a b  ", "a b"},
      {"x", "x", "x", "x"},
      {"\tx ", "\tx", "\tx ", "\tx"},  // only blanks are trimmed
  };
  for (const Case& c : cases) {
    // Three copies are needed because the trim functions change the string they are given.
    String255 r(c.in), l(c.in), b(c.in);
    trimRight(r);
    trimLeft(l);
    trimBoth(b);
    EXPECT_EQ(r.str(), c.right) << '"' << c.in << '"';
    EXPECT_EQ(l.str(), c.left) << '"' << c.in << '"';
    EXPECT_EQ(b.str(), c.both) << '"' << c.in << '"';
  }

  struct Width { const char* in; int width; const char* padded; const char* aligned; };
  // A width at or below the length leaves the text as it is; neither function cuts "abcdef" down
  // to 3.
  const Width widths[] = {
      {"ab", 5, "ab   ", "   ab"}, {"abcdef", 3, "abcdef", "abcdef"}, {"", 2, "  ", "  "}, {"ab", 0, "ab", "ab"},
  };
  for (const Width& w : widths) {
    PString<10> p(w.in), a(w.in);
    padRight(p, w.width);
    alignRight(a, w.width);
    EXPECT_EQ(p.str(), w.padded) << w.in << ' ' << w.width;
    EXPECT_EQ(a.str(), w.aligned) << w.in << ' ' << w.width;
  }
  // Never past the capacity.
  PString<4> small("ab");
  padRight(small, 9);
  EXPECT_EQ(small.str(), "ab  ");
  small = "ab";
  // The width of 9 is lowered to the capacity of 4, so two blanks go in front and both letters
  // stay. Without that, the text would be pushed out of the string.
  alignRight(small, 9);
  EXPECT_EQ(small.str(), "  ab");
}

// Position 5 is the last letter and 6 is one past the end, which gives an empty string just as 0
// and negative positions do.
TEST(TextHelpers, RestFrom) {
  struct Case { std::int32_t pos; const char* rest; };
  for (const Case& c : {Case{0, ""}, Case{1, "hello"}, Case{3, "llo"}, Case{5, "o"}, Case{6, ""}, Case{-2, ""}})
    EXPECT_EQ(restFrom(String255("hello"), c.pos).str(), c.rest) << c.pos;
}

// Passes the bytes as unsigned with explicit lengths, so an empty pattern reaches searchForward as
// length 0.
int forward(const std::string& buffer, const std::string& pattern) {
  return searchForward(reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<int>(buffer.size()),
                       reinterpret_cast<const std::uint8_t*>(pattern.data()), static_cast<int>(pattern.size()));
}

// '@' and '`' differ by 32, as do '[' and '{', just like a capital and its small letter. Folding
// by that bit alone would make them equal; only a-z may be changed.
TEST(TextHelpers, SearchesFoldOnlyAsciiLetters) {
  struct Case { std::string buffer, pattern; int first; };
  const Case cases[] = {
      {"Hi BOB", "bob", 3},
      {"C:\\BBS\\X.EXE", "\\", 2},
      {"abcabc", "ABC", 0},
      {"aaa", "aa", 0},
      {"abc", "abc", 0},
      {"abc", "abcd", -1},   // longer than the buffer
      {"abc", "", -1},       // empty pattern
      {"", "", -1},
      {"x@y", "`", -1},      // '@' and '`' are not a letter pair
      {"[z]", "{", -1},      // nor are '[' and '{'
      {"\x81\x9A", "\x9A", 1},  // u-umlaut and its capital stay different
      {"\x81", "\x9A", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forward(c.buffer, c.pattern), c.first) << c.buffer << " / " << c.pattern;
}

TEST(TextHelpers, TrimmedAndCaseBlindCompare) {
  EXPECT_EQ(trimmed("  John Doe  "), "John Doe");
  EXPECT_EQ(trimmed("\tJohn\t"), "\tJohn\t");  // the message's text knows no TAB as blank
  EXPECT_EQ(trimmed(" \tJohn \t", BLANKS_AND_TABS), "John");
  EXPECT_EQ(trimmed("   "), "");
  EXPECT_TRUE(equalsIgnoringCase("Anonymous", "aNONYMOUS"));
  EXPECT_FALSE(equalsIgnoringCase("All", "Alle"));
  EXPECT_FALSE(equalsIgnoringCase("\x81", "\x9A"));  // u-umlaut has no case here
}

// In "a\t\tb" with size 4 the first TAB goes from column 1 to 4 and the second from 4 to 8, which
// makes seven blanks. Size 0 has no stops and gives an empty string.
TEST(TextHelpers, ExpandTabs) {
  struct Case { std::string in; int tabSize; std::string out; };
  const Case cases[] = {
      {"a\tb", 8, "a" + std::string(7, ' ') + "b"},
      {"\tb", 8, std::string(8, ' ') + "b"},
      {"12345678\tx", 8, "12345678" + std::string(8, ' ') + "x"},  // a TAB always moves on
      {"a\t\tb", 4, "a" + std::string(7, ' ') + "b"},
      {"a\tb", 1, "a b"},
      {"a\tb", 0, ""},
      {"no tabs", 8, "no tabs"},
  };
  for (const Case& c : cases) EXPECT_EQ(expandTabs(String255(c.in), c.tabSize).str(), c.out) << c.in;

  // Near the limit: a stop of 255 is taken, a stop of 256 ends the copy at the TAB.
  EXPECT_EQ(expandTabs(String255(std::string(250, 'x') + "\ty"), 5).str(), std::string(250, 'x') + "     ");
  // After 250 characters the next stop is (250 / 8 + 1) * 8 = 256, past the limit, so the copy
  // ends and the "y" is dropped too. With size 5 the stop is 255, which just fits but leaves no
  // room for the "y".
  EXPECT_EQ(expandTabs(String255(std::string(250, 'x') + "\ty"), 8).str(), std::string(250, 'x'));
  // Plain text that outgrows 255 after an expansion is cut there.
  const String255 grown = expandTabs(String255("\t" + std::string(250, 'z')), 8);
  // 8 blanks and 250 letters would make 258 characters, so the last three letters are lost.
  EXPECT_EQ(grown.length(), 255u);
  EXPECT_EQ(grown.str(), std::string(8, ' ') + std::string(247, 'z'));
}

}  // namespace
